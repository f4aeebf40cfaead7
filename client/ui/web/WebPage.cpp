#include "client/ui/web/WebPage.h"

#include <utility>

#include "platform/Shell.h"
#include "uilib/core/UiBackend.h"

namespace {

WebPageOpener& Opener() {
    static WebPageOpener opener;
    return opener;
}

}  // namespace

bool OpenUrlInBrowser(const std::string& address) {
    UI_THREAD_ONLY();
    if (Opener()) {
        return Opener()(address);
    }
    return ShellOpen(address);
}

WebPageOpener SetWebPageOpener(WebPageOpener opener) {
    UI_THREAD_ONLY();
    return std::exchange(Opener(), std::move(opener));
}
