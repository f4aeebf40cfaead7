/*
 * Keeps the installed icon source in one file-scope pointer.
 */
#include "client/ui/game/GameIconSource.h"

#include "uilib/core/UiBackend.h"

namespace {

IGameIconSource* g_source = nullptr;

}  // namespace

IGameIconSource* GetGameIconSource() {
    return g_source;
}

void SetGameIconSource(IGameIconSource* source) {
    UI_THREAD_ONLY();
    g_source = source;
}
