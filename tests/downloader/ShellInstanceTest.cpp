// The running shell (this test, with the headless backend) and later starts of the real program.
#include "downloader/ShellProgram.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "downloader/DownloadDealer.h"
#include "tests/downloader/ShellTestBed.h"
#include "tests/support/ChildProcess.h"

namespace {

using shelltest::EncodeRequest;
using testsupport::ChildProcess;

class ShellInstanceTest : public shelltest::ShellTestBed {
protected:
    void SetUp() override {
        ShellTestBed::SetUp();
        m_address = ServeContent("/content/file.bin", std::string(4096, 's'));
    }
    std::string Request(const std::string& name) { return EncodeRequest(m_address, m_files / "in", name); }
    // A later start of the real program; true when it ended with exit code 0.
    static bool LaterStartEnds(const std::string& argument) {
        ChildProcess start({DOWNLOADER_SHELL_PROGRAM, argument});
        std::optional<int> status = start.WaitForExit();
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    }
    std::string m_address;
};

TEST_F(ShellInstanceTest, LaterStartsHandTheirRequestsToTheRunningCopyWhichShowsThemInTurn) {
    CDownloaderShell shell;
    ASSERT_EQ(shell.Claim(""), InstanceClaim::kRunning);
    shell.HandleRequests("");  // started without a request: no window, waits for forwarded ones
    EXPECT_EQ(FindWindowOfClass(L"TASK_WND"), 0u);

    std::vector<std::wstring> shown;
    WhenDialogAnswered([&](HWND dialog) {
        shown.push_back(TextOf(dialog, L"EdtFileName"));
        // A start while this dialog is open: its request waits and shows after this one.
        EXPECT_TRUE(LaterStartEnds(Request("while open")));
        m_ui->PumpUntilIdle();
        EXPECT_EQ(FindWindowOfClass(L"NEW_TASK_WND"), dialog);
        ClickControl(dialog, L"BtnCancel");
        WhenDialogAnswered(
            [&](HWND next) {
                shown.push_back(TextOf(next, L"EdtFileName"));
                ClickControl(next, L"BtnCancel");
            },
            dialog);
    });
    EXPECT_TRUE(LaterStartEnds(Request("forwarded")));
    EXPECT_TRUE(PumpUntil([&] { return shown.size() == 2; }));
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"forwarded", L"while open"}));
    EXPECT_NE(shell.Dealer()->GetTaskWindow(), 0u);
}

TEST_F(ShellInstanceTest, OversizeOrMalformedForwardedRequestsAreRefusedAndShowNothing) {
    CDownloaderShell shell;
    ASSERT_EQ(shell.Claim(""), InstanceClaim::kRunning);
    shell.HandleRequests("");

    // The real program does not even send a request longer than the running copy takes.
    EXPECT_TRUE(LaterStartEnds(std::string(kMaxRequestBytes + 1, 'A')));

    // A peer that announces too much, or sends less than it announced, gets a refusal.
    const std::string socketPath = home_ / ("runtime/OrvaneCloud/" + std::string(kShellProgramKey) + ".sock");
    for (std::uint32_t announced : {static_cast<std::uint32_t>(kMaxRequestBytes + 1), 100u}) {
        SCOPED_TRACE(announced);
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socketPath.c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        const std::uint32_t length = htonl(announced);
        std::string bytes = "OSI1" + std::string(reinterpret_cast<const char*>(&length), 4) + "c2hvcnQ=";
        ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        shutdown(fd, SHUT_WR);
        char answer = 0;
        pollfd ready{fd, POLLIN, 0};
        ASSERT_EQ(poll(&ready, 1, 10000), 1);
        EXPECT_EQ(recv(fd, &answer, 1, 0), 1);
        EXPECT_EQ(answer, 'R');
        close(fd);
    }
    m_ui->PumpUntilIdle();
    EXPECT_EQ(FindWindowOfClass(L"TASK_WND"), 0u);
    EXPECT_FALSE(TraceContains("invalid param"));  // nothing reached the request handler

    // The running copy still takes a good request.
    WhenDialogAnswered([&](HWND dialog) { ClickControl(dialog, L"BtnCancel"); });
    EXPECT_TRUE(LaterStartEnds(Request("good")));
    EXPECT_TRUE(PumpUntil([&] { return shell.Dealer()->GetTaskWindow() != 0; }));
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
