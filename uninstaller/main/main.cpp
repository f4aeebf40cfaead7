// OrvaneUnLoad: the uninstaller. Shows the wizard on the desktop, or, started with
// kFinalRemovalArgument by the uninstaller itself, removes the install folder after the uninstaller
// has ended.
#include <cstdio>
#include <cstring>

#include "uilib/backend/BackendFactory.h"
#include "uilib/builder/EmbeddedSkinZip.h"
#include "uninstaller/ClickThrough.h"
#include "uninstaller/FinalRemoval.h"
#include "uninstaller/UnSetupWnd.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kFinalRemovalArgument) == 0) {
        return RunFinalRemoval();
    }
    ClickThrough clickThrough = ClickThroughFromEnvironment();
    std::unique_ptr<UiLib::IUiBackend> backend = UiLib::CreateUiBackend(
        clickThrough == ClickThrough::None ? UiLib::UiBackendKind::Gtk : UiLib::UiBackendKind::Headless);
    if (backend == nullptr) {
        std::fprintf(stderr, "OrvaneUnLoad: no display to show the uninstaller on (is DISPLAY set?)\n");
        return 1;
    }
    UiLib::CPaintManagerUI::SetInstance();
    UiLib::CPaintManagerUI::SetResourceZip(UiLib::EmbeddedSkinZip(), UiLib::EmbeddedSkinZipSize());
    HWND wizard = ShowUnSetupWnd(MakeUninstallContext());
    if (clickThrough != ClickThrough::None) {
        RunClickThrough(static_cast<UiLib::CHeadlessBackend&>(*backend), wizard, clickThrough);
    } else {
        UiLib::CPaintManagerUI::MessageLoop();
    }
    return 0;
}
