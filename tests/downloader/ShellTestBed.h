#pragma once
// The fixture of the download shell's headless tests: the fake service (its content route serves the
// files the pre-request and the downloads ask for), a private home with its runtime folder, the headless
// backend with the shell's own skins from the zip linked into the test, and the trace lines of the run.
// A real nginx is started on demand.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "downloader/FileInfoRequest.h"
#include "downloader/NewTaskWnd.h"
#include "tests/support/NginxServer.h"
#include "tests/support/ServiceTestBed.h"
#include "tests/support/routes/ContentRoutes.h"
#include "uilib/backend/headless/HeadlessBackend.h"

namespace shelltest {

// The Base64 (RFC 4648, with padding) of the bytes.
std::string Base64Encode(const std::string& bytes);

// The encoded request the shell takes: lead-in, address, "-path=" folder, "-name=" name.
std::string EncodeRequest(const std::string& address, const std::string& folder, const std::string& name);

class ShellTestBed : public ServiceTestBed {
protected:
    void SetUp() override;
    void TearDown() override;

    // Serves the bytes at the path of the fake service and returns its address.
    std::string ServeContent(const std::string& path, const std::string& bytes);
    // A real nginx serving a folder of its own; the address of a file written there.
    std::string ServeOnNginx(const std::string& name, const std::string& bytes,
                             const std::string& location = "/postable/");

    // A reply that comes only after 20 s (a server that does not answer in time).
    static ScriptedReply SilentReply();
    // Time limits of 2 s for the pre-requests of a test that waits for one to run out (the fixture keeps
    // the program's limits, which a loaded machine needs).
    static void UseShortPreRequestLimits();

    // Runs the loop (and waits in real time between runs) until done() holds; false after the deadline.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds deadline = std::chrono::seconds(30));

    // The top-level window of this thread with that class name, 0 when there is none.
    static HWND FindWindowOfClass(const std::wstring& className);
    template <typename Window>
    static Window* WindowOfClass(const std::wstring& className) {
        return dynamic_cast<Window*>(UiLib::FindWindowObject(FindWindowOfClass(className)));
    }
    static UiLib::CControlUI* Control(HWND window, const std::wstring& name);
    static std::wstring TextOf(HWND window, const std::wstring& name);
    void ClickControl(HWND window, const std::wstring& name);

    // Runs `step` inside the loop that runs once a new-task dialog other than `notThis` shows whose
    // pre-request has answered (or at once when one shows already); the dialog's handle is passed. The
    // search keeps the loop busy, so input helpers (which pump until idle) must not run while it waits:
    // ask for the next dialog only after the step's last click.
    void WhenDialogAnswered(std::function<void(HWND)> step, HWND notThis = 0);
    static bool IsAnswered(HWND dialog);

    bool TraceContains(const std::string& text);
    void ClearTrace();

    testsupport::TempFolder m_files;  // download targets
    std::unique_ptr<UiLib::CHeadlessBackend> m_ui;

private:
    void LookForAnsweredDialog(std::function<void(HWND)> step, HWND notThis,
                               std::chrono::steady_clock::time_point end);

    std::unique_ptr<FakeContentRoutes> m_contentRoutes;
    testsupport::TempFolder m_nginxFolder;
    std::unique_ptr<NginxServer> m_nginx;
    std::mutex m_traceLock;
    std::vector<std::string> m_trace;
};

}  // namespace shelltest
