// The running shell (this test, with the headless backend) and later starts of the real program.
#include "downloader/ShellProgram.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "downloader/DownloadDealer.h"
#include "platform/Paths.h"
#include "tests/downloader/ShellTestBed.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/InstancePeer.h"

namespace {

using shelltest::EncodeRequest;
using testsupport::ChildProcess;
using testsupport::FramedInstanceMessage;
using testsupport::InstancePeer;

class ShellInstanceTest : public shelltest::ShellTestBed {
protected:
    void SetUp() override {
        ShellTestBed::SetUp();
        m_address = ServeContent("/content/file.bin", std::string(4096, 's'));
    }
    std::string Request(const std::string& name) { return EncodeRequest(m_address, m_files / "in", name); }
    std::string SocketPath() const { return RuntimeFile(".sock"); }
    std::string RuntimeFile(const std::string& ending) const {
        return home_ / ("runtime/OrvaneCloud/" + std::string(kShellProgramKey) + ending);
    }
    // A later start of the real program; true when it ended with exit code 0.
    static bool LaterStartEnds(const std::string& argument) {
        ChildProcess start({DOWNLOADER_SHELL_PROGRAM, argument});
        std::optional<int> status = start.WaitForExit();
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    }
    // With this test as the running copy: a later start's request opens the dialog; while it is open,
    // local peers connect, send `peerBytes` and wait, and a second later start must end at once, the
    // dialog staying open and nothing taken from the peers. Returns the names the two dialogs showed in
    // turn.
    std::vector<std::wstring> ShowTwoRequests(const std::string& first, const std::string& second,
                                              const std::vector<std::string>& peerBytes = {}) {
        std::vector<std::wstring> shown;
        WhenDialogAnswered([&](HWND dialog) {
            shown.push_back(TextOf(dialog, L"EdtFileName"));
            std::vector<std::unique_ptr<InstancePeer>> peers;
            for (const std::string& bytes : peerBytes) {
                peers.push_back(std::make_unique<InstancePeer>(SocketPath(), bytes));
            }
            // Its request waits and shows after this one.
            EXPECT_TRUE(LaterStartEnds(Request(second)));
            m_ui->PumpUntilIdle();
            EXPECT_EQ(FindWindowOfClass(L"NEW_TASK_WND"), dialog);
            for (const auto& peer : peers) {
                EXPECT_NE(peer->Answer(0), std::optional<char>('A'));  // waiting, or refused at its deadline
            }
            ClickControl(dialog, L"BtnCancel");
            WhenDialogAnswered(
                [&](HWND next) {
                    shown.push_back(TextOf(next, L"EdtFileName"));
                    ClickControl(next, L"BtnCancel");
                },
                dialog);
        });
        EXPECT_TRUE(LaterStartEnds(Request(first)));
        EXPECT_TRUE(PumpUntil([&] { return shown.size() == 2; }));
        return shown;
    }
    std::string m_address;
};

TEST_F(ShellInstanceTest, LaterStartsHandTheirRequestsToTheRunningCopyWhichShowsThemInTurn) {
    CDownloaderShell shell;
    ASSERT_EQ(shell.Claim(""), InstanceClaim::kRunning);
    shell.HandleRequests("");  // started without a request: no window, waits for forwarded ones
    EXPECT_EQ(FindWindowOfClass(L"TASK_WND"), 0u);
    EXPECT_EQ(ShowTwoRequests("forwarded", "while open"),
              (std::vector<std::wstring>{L"forwarded", L"while open"}));
    EXPECT_NE(shell.Dealer()->GetTaskWindow(), 0u);
}

TEST_F(ShellInstanceTest, OversizeOrMalformedForwardedRequestsAreRefusedAndShowNothing) {
    CDownloaderShell shell;
    ASSERT_EQ(shell.Claim(""), InstanceClaim::kRunning);
    shell.HandleRequests("");

    // The real program does not even send a request longer than the running copy takes.
    EXPECT_TRUE(LaterStartEnds(std::string(kMaxRequestBytes + 1, 'A')));

    // A peer that announces too much, or sends less than it announced, gets a refusal.
    for (std::uint32_t announced : {static_cast<std::uint32_t>(kMaxRequestBytes + 1), 100u}) {
        SCOPED_TRACE(announced);
        InstancePeer peer(SocketPath(), FramedInstanceMessage("OSI1", announced, "c2hvcnQ="));
        peer.ShutDownSending();
        EXPECT_EQ(peer.Answer(10000), std::optional<char>('R'));
    }
    m_ui->PumpUntilIdle();
    EXPECT_EQ(FindWindowOfClass(L"TASK_WND"), 0u);
    EXPECT_FALSE(TraceContains("invalid param"));  // nothing reached the request handler

    // The running copy still takes a good request.
    WhenDialogAnswered([&](HWND dialog) { ClickControl(dialog, L"BtnCancel"); });
    EXPECT_TRUE(LaterStartEnds(Request("good")));
    EXPECT_TRUE(PumpUntil([&] { return shell.Dealer()->GetTaskWindow() != 0; }));
}

// Three local connections that send nothing and two that send part of a request, all waiting, while the
// dialog is open: a later start still hands its request over at once (the running copy reads each
// connection with its own deadline), this running copy stays, its dialog open, and shows the request next.
TEST_F(ShellInstanceTest, SilentAndSlowLocalPeersDoNotKeepALaterStartFromTheOpenDialog) {
    CDownloaderShell shell;
    ASSERT_EQ(shell.Claim(""), InstanceClaim::kRunning);
    shell.HandleRequests("");
    const std::vector<std::string> peers = {"", "", "", "OSI1",
                                            FramedInstanceMessage("OSI1", 100, "c2hvcnQ=")};
    EXPECT_EQ(ShowTwoRequests("first", "past the peers", peers),
              (std::vector<std::wstring>{L"first", L"past the peers"}));
}

// A running copy that holds the lock and listens but takes nothing in time (as one that hangs): played by
// this test, which would not survive being ended. The later start gives up after its wait, ends with 1 and
// says why; the copy is left alone.
TEST_F(ShellInstanceTest, ALaterStartThatGetsNoAnswerEndsWithItsTraceAndLeavesTheRunningCopyAlone) {
    ASSERT_EQ(GetRuntimeFolder() + "/", home_ / "runtime/OrvaneCloud/");  // made on first use
    int lock = open(RuntimeFile(".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    const std::string pid = std::to_string(getpid());
    ASSERT_EQ(pwrite(lock, (pid + "\n").data(), pid.size() + 1, 0), static_cast<ssize_t>(pid.size() + 1));
    int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, SocketPath().c_str());
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listening, 4), 0);

    ChildProcess start({DOWNLOADER_SHELL_PROGRAM, Request("unanswered")}, {},
                       ChildProcess::ErrorOutput::kWithOutput);
    std::optional<int> status = start.WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1);
    EXPECT_TRUE(start.WaitForLine("[ERROR] OrvaneDownloaderShell: the running copy (pid " + pid +
                                  ") holds the lock but did not take the message within 5000 ms; it is "
                                  "left running"))
        << testing::PrintToString(start.Lines());
    close(listening);
    close(lock);
}

TEST_F(ShellInstanceTest, AStoppedShellLetsTheNextStartBecomeTheRunningCopy) {
    CDownloaderShell shell;
    ASSERT_EQ(shell.Claim(""), InstanceClaim::kRunning);
    shell.HandleRequests("");
    shell.Stop();
    CDownloaderShell next;
    EXPECT_EQ(next.Claim(""), InstanceClaim::kRunning);
}

}  // namespace
