/*
 * Runs the client from the single-instance claim to exit. RunClientProgram claims the gate, opens
 * the desktop backend, then brings up the paint manager, the log, the activation window, libcurl
 * and the cloud manager. Next it runs the modal sign-in window and, when JudgeSignInResult allows,
 * the main frame and its message loop. Each window registers with SetActivationWindows while it
 * runs and clears the registration afterwards. TearDownServices ends the services before the gate
 * is released and the activation window destroyed.
 */
#include "client/ui/entry/ClientProgram.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>

#include "Modules/UserModule.h"
#include "client/CloudManager.h"
#include "client/ShellFileOpener.h"
#include "client/ui/entry/CenterOnScreen.h"
#include "client/ui/entry/InstanceActivation.h"
#include "client/ui/entry/StartupDecision.h"
#include "client/ui/login/LoginWnd.h"
#include "client/ui/mainframe/MainFrame.h"
#include "common/Log.h"
#include "engine/access/TotalTaskManagerAccess.h"
#include "platform/SingleInstance.h"
#include "uilib/UiLib.h"
#include "uilib/backend/BackendFactory.h"

namespace {

constexpr UINT kSignInStyle = 0x96C80000;     // popup, visible, caption, system menu
constexpr UINT kMainFrameStyle = 0x10CF0000;  // overlapped window, visible

UINT RunSignInWindow() {
    const auto login = std::make_unique<CLoginWnd>();  // the window is gone when ShowModal returns
    login->Create(0, L"DerizIvareLoginWnd", kSignInStyle, 0);
    // Only the sign-in slot is filled: there is no main frame yet.
    SetActivationWindows(0, login->GetHWND());
    login->CenterWindow();
    // Runs after CenterWindow, so the window ends at the screen's centre.
    CenterOnScreen(login.get());
    const UINT result = login->ShowModal();
    // Cleared before the main frame registers, so a later start never targets the closed sign-in
    // window.
    SetActivationWindows(0, 0);
    return result;
}

void RunMainFrame() {
    auto* frame = new CMainFrame;  // frees itself at its final message
    frame->Create(0, L"DerizIvareWnd", kMainFrameStyle, 0);
    // The sign-in slot is 0 because that window no longer exists.
    SetActivationWindows(frame->GetHWND(), 0);
    frame->SetWindowResizeable(false);
    frame->CenterWindow();
    frame->ShowWindow(true, true);
    CenterOnScreen(frame);
    // Blocks until the message loop ends; only then is the registration cleared.
    UiLib::RunMessageLoop();
    SetActivationWindows(0, 0);
}

void TearDownServices() {
    delete g_pCloudManager;
    // Nulled so that later checks of the pointer, such as in PostListing, see that there is no
    // cloud manager.
    g_pCloudManager = nullptr;
    // The engine and the session talk to the network: both end before libcurl does.
    DestroyTotalTaskManager();
    CUserModule::GetInstance()->Shutdown();
    curl_global_cleanup();
}

}  // namespace

int RunClientProgram() {
    CSingleInstance gate(SingleInstanceOptions{"Orvane_Cloud"});
    // Only kRunning goes on; the other claims end here, before any service or window exists.
    switch (gate.Claim("activate")) {
        case InstanceClaim::kRunning:
            break;
        case InstanceClaim::kForwarded:
        case InstanceClaim::kRefused:
            return 0;
        case InstanceClaim::kFailed:
            std::fprintf(stderr, "Orvane_Cloud: %s\n", gate.LastError().c_str());
            return 1;
    }
    // Held until the function returns, so the backend outlives every window and the tear-down.
    std::unique_ptr<UiLib::IUiBackend> backend = UiLib::CreateUiBackend(UiLib::UiBackendKind::Gtk);
    if (backend == nullptr) {
        std::fprintf(stderr, "Orvane_Cloud: cannot open the desktop display (is DISPLAY set?)\n");
        return 1;
    }
    UiLib::CPaintManagerUI::SetInstance();
    InitCloudLog();
    // Needs the paint manager set up above, because it creates a hidden window.
    ConnectInstanceActivation(gate);
    curl_global_init(CURL_GLOBAL_ALL);
    g_pCloudManager = new CCloudManager(std::make_unique<CShellFileOpener>());

    const UINT result = RunSignInWindow();
    // Read after ShowModal returned, so it reflects what the sign-in left in the session.
    const bool hasToken = !CUserModule::GetInstance()->GetUserInfo().accessToken.empty();
    if (JudgeSignInResult(result, hasToken) == StartupOutcome::ShowMainFrame) {
        RunMainFrame();
    }
    TearDownServices();
    DisconnectInstanceActivation(gate);
    return 0;
}
