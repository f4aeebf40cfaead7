#include "client/ui/game/GameIconSource.h"

#include "common/Md5.h"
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

std::string GameIconCacheName(const std::string& address) {
    return GetMD5String(address);
}
