/*
 * Takes one start of the shell from claiming the single instance, through the message loop, to
 * teardown. RunDownloaderShell claims the instance and builds the toolkit. CDownloaderShell then
 * routes the own request and every forwarded one to one CDonwloadDealer, and after the loop the
 * program tears down in a fixed order.
 */
#include "downloader/ShellProgram.h"

#include <curl/curl.h>

#include <cstdio>

#include "common/TextConvert.h"
#include "common/Trace.h"
#include "downloader/DownloadDealer.h"
#include "downloader/PreRequestThread.h"
#include "engine/access/TotalTaskManagerAccess.h"
#include "uilib/UiLib.h"
#include "uilib/backend/BackendFactory.h"
#include "uilib/builder/EmbeddedSkinZip.h"
#include "uilib/core/MessageQueue.h"

namespace {

SingleInstanceOptions ShellInstanceOptions() {
    SingleInstanceOptions options;
    options.programKey = kShellProgramKey;
    options.maxMessageBytes = kMaxRequestBytes;
    return options;
}

}  // namespace

CDownloaderShell::CDownloaderShell() : m_gate(ShellInstanceOptions()) {}

CDownloaderShell::~CDownloaderShell() {
    Stop();
}

InstanceClaim CDownloaderShell::Claim(const std::string& request) {
    InstanceClaim claim = m_gate.Claim(request);
    // Only a failed claim is traced, with the gate's own error text.
    if (claim == InstanceClaim::kFailed) {
        OutputDebugFormat("[ERROR] OrvaneDownloaderShell: %s", m_gate.LastError().c_str());
    }
    return claim;
}

void CDownloaderShell::HandleRequests(const std::string& request) {
    UI_THREAD_ONLY();
    m_dealer = std::make_shared<CDonwloadDealer>();
    auto uiQueue = UiLib::CMessageQueue::Current();
    // The receiver holds only a weak reference, so a request forwarded after Stop finds no handler
    // and is dropped.
    std::weak_ptr<CDonwloadDealer> dealer = m_dealer;
    m_gate.SetReceiver([uiQueue, dealer](std::string forwarded) {
        // The text is converted and queued at once; DealTask runs later on the user-interface
        // thread whose queue HandleRequests captured.
        uiQueue->PostTask([dealer, text = StringToWString(forwarded)] {
            if (auto handler = dealer.lock()) {
                handler->DealTask(text);
            }
        });
    });
    m_dealer->DealTask(StringToWString(request));
}

void CDownloaderShell::Stop() {
    m_gate.Release();
    m_dealer.reset();
}

int RunDownloaderShell(int argc, char** argv) {
    // Without an argument the request is empty and is still claimed and handled.
    const std::string request = argc > 1 ? argv[1] : "";
    CDownloaderShell shell;
    switch (shell.Claim(request)) {
        case InstanceClaim::kRunning:
            break;
        case InstanceClaim::kFailed:
            return 1;
        case InstanceClaim::kForwarded:
        case InstanceClaim::kRefused:
            // A start that forwarded its request or was refused has nothing left to do and ends
            // with 0.
            return 0;
    }
    auto backend = UiLib::CreateUiBackend(UiLib::UiBackendKind::Gtk);
    if (!backend) {
        std::fprintf(stderr, "OrvaneDownloaderShell: no display to show its windows on\n");
        return 1;
    }
    // libcurl is set up only in the running copy, after the display check, and cleaned up last,
    // once no pre-request thread or download still uses it.
    curl_global_init(CURL_GLOBAL_ALL);
    UiLib::CPaintManagerUI::SetInstance();
    UiLib::CPaintManagerUI::SetResourceZip(UiLib::EmbeddedSkinZip(), UiLib::EmbeddedSkinZipSize());
    shell.HandleRequests(request);
    UiLib::RunMessageLoop();
    shell.Stop();
    // One more turn hands the closed windows' last requests to the display, so they leave the screen
    // now and not when the downloads have ended.
    UiLib::PumpPendingMessages();
    JoinAbandonedPreRequests();
    DestroyTotalTaskManager();  // waits for running downloads
    curl_global_cleanup();
    return 0;
}
