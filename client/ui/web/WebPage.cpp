/*
 * Opens web addresses through an opener held in one function-local static that tests can replace,
 * falling back to the platform shell while none is set.
 */
#include "client/ui/web/WebPage.h"

#include <utility>

#include "common/Log.h"
#include "common/ServiceSettings.h"
#include "platform/Shell.h"
#include "uilib/core/UiBackend.h"

namespace {

WebPageOpener& Opener() {
    static WebPageOpener opener;
    return opener;
}

}  // namespace

std::string WebDriveSitePage(const std::string& path) {
    const auto settings = GetServiceSettings();
    return settings != nullptr ? settings->webDriveSite + path : std::string();
}

bool OpenUrlInBrowser(const std::string& address) {
    UI_THREAD_ONLY();
    if (address.empty()) {
        return false;
    }
    // An empty opener falls back to ShellOpen, so resetting with an empty function restores the
    // browser.
    const bool opened = Opener() ? Opener()(address) : ShellOpen(address);
    if (!opened) {
        CLOUD_LOG << "[WARNING]No browser could be started for a web page.";
    }
    return opened;
}

WebPageOpener SetWebPageOpener(WebPageOpener opener) {
    UI_THREAD_ONLY();
    return std::exchange(Opener(), std::move(opener));
}
