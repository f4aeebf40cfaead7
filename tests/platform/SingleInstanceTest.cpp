// The single-instance gate between real processes: a helper program (helper/SingleInstanceHelper.cpp)
// is the running copy or a later start, the test process the other side.
#include "platform/SingleInstance.h"

#include "platform/Paths.h"

#include <arpa/inet.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::ChildProcess;

constexpr char kKey[] = "GateTest";
constexpr int kReadTimeoutMs = 300;

class SingleInstanceTest : public testsupport::PrivateHomeTest {
protected:
    std::string RuntimeFile(const std::string& ending) const {
        return m_temp / ("xdg-runtime/OrvaneCloud/" + std::string(kKey) + ending);
    }

    // A helper that claims the gate with the message; answerTimeoutMs is how long it waits as a later start.
    static std::unique_ptr<ChildProcess> StartHelper(const std::string& message, int answerTimeoutMs = 5000) {
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{SINGLE_INSTANCE_HELPER, kKey, std::to_string(answerTimeoutMs),
                                     std::to_string(kReadTimeoutMs), message});
    }

    static std::unique_ptr<ChildProcess> StartRunningCopy() {
        auto copy = StartHelper("first");
        EXPECT_TRUE(copy->WaitForLine("claim:running"));
        return copy;
    }

    static SingleInstanceOptions Options(int answerTimeoutMs = 5000) {
        SingleInstanceOptions options;
        options.programKey = kKey;
        options.maxMessageBytes = 1024;
        options.answerTimeoutMs = answerTimeoutMs;
        options.readTimeoutMs = kReadTimeoutMs;
        return options;
    }

    // Sends raw bytes to the running copy's socket, then shuts the sending side when asked, and returns
    // its one-byte answer ('\0' when it closed without one).
    char SendRaw(const std::string& bytes, bool shutDownAfter) const {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, RuntimeFile(".sock").c_str());
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0)
            << std::strerror(errno);
        EXPECT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        if (shutDownAfter) {
            shutdown(fd, SHUT_WR);
        }
        char answer = 0;
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 10000) == 1 && recv(fd, &answer, 1, 0) != 1) {
            answer = 0;
        }
        close(fd);
        return answer;
    }

    static std::string Framed(const std::string& magic, std::uint32_t announced, const std::string& body) {
        std::uint32_t length = htonl(announced);
        return magic + std::string(reinterpret_cast<const char*>(&length), sizeof(length)) + body;
    }
};

TEST_F(SingleInstanceTest, LaterStartsHandTheirMessagesToTheRunningCopy) {
    auto running = StartRunningCopy();
    auto second = StartHelper("second request");
    EXPECT_TRUE(second->WaitForLine("claim:forwarded"));
    EXPECT_EQ(second->WaitForExit(), 0);
    EXPECT_TRUE(running->WaitForLine("message:second request"));

    // The test process as a later start, with an empty message (a start without a request).
    CSingleInstance gate(Options());
    EXPECT_EQ(gate.Claim(""), InstanceClaim::kForwarded);
    EXPECT_FALSE(gate.IsRunning());
    EXPECT_TRUE(running->WaitForLine("message:"));
}

TEST_F(SingleInstanceTest, ReleasedGateGoesToTheNextStartWhileTheFormerHolderStillRuns) {
    CSingleInstance gate(Options());
    ASSERT_EQ(gate.Claim("mine"), InstanceClaim::kRunning);
    EXPECT_EQ(testsupport::ModeOf(RuntimeFile(".lock")), 0600u);
    gate.Release();
    EXPECT_FALSE(gate.IsRunning());

    auto next = StartHelper("next");
    EXPECT_TRUE(next->WaitForLine("claim:running"));
    next->CloseInput();
    EXPECT_TRUE(next->WaitForLine("released"));
}

TEST_F(SingleInstanceTest, MessagesTakenBeforeTheReceiverIsSetAreHandedOverInOrder) {
    CSingleInstance gate(Options());
    ASSERT_EQ(gate.Claim("mine"), InstanceClaim::kRunning);
    for (const char* message : {"one", "two"}) {
        auto later = StartHelper(message);
        EXPECT_TRUE(later->WaitForLine("claim:forwarded"));
    }
    std::mutex lock;
    std::vector<std::string> received;
    gate.SetReceiver([&](std::string message) {
        std::lock_guard<std::mutex> guard(lock);
        received.push_back(std::move(message));
    });
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(received, (std::vector<std::string>{"one", "two"}));
}

TEST_F(SingleInstanceTest, MalformedAndOversizeMessagesAreRefusedAndTheCopyGoesOn) {
    auto running = StartRunningCopy();
    struct Case {
        const char* name;
        std::string bytes;
        bool shutDownAfter;
        char answer;
    };
    const std::string tenBytes = "0123456789";
    const std::vector<Case> cases = {
        {"longer than the copy takes", Framed("OSI1", 1025, std::string(1025, 'x')), false, 'R'},
        {"wrong magic", Framed("HTTP", 4, "GET "), false, 'R'},
        {"cut short, sender waits", Framed("OSI1", 100, tenBytes), false, 'R'},
        {"cut short, sender closed", Framed("OSI1", 100, tenBytes), true, 'R'},
        {"header cut short", std::string("OSI1\0", 5), true, '\0'},
        {"bytes past the announced length", Framed("OSI1", 5, "hello, and more"), false, 'A'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SendRaw(c.bytes, c.shutDownAfter), c.answer);
    }
    // Only the announced five bytes were taken; nothing of the refused ones reached the program.
    auto later = StartHelper("still listening");
    EXPECT_TRUE(later->WaitForLine("claim:forwarded"));
    EXPECT_TRUE(running->WaitForLine("message:still listening"));
    std::vector<std::string> messages;
    for (const std::string& line : running->Lines()) {
        if (line.rfind("message:", 0) == 0) {
            messages.push_back(line);
        }
    }
    EXPECT_EQ(messages, (std::vector<std::string>{"message:hello", "message:still listening"}));

    // A later start does not even send a message longer than the copy takes.
    CSingleInstance gate(Options());
    EXPECT_EQ(gate.Claim(std::string(1025, 'y')), InstanceClaim::kRefused);
}

TEST_F(SingleInstanceTest, StaleCopyThatHoldsTheLockAndDoesNotAnswerIsEnded) {
    auto stale = StartRunningCopy();
    ASSERT_TRUE(stale->Freeze());  // holds the lock, answers nothing
    CSingleInstance gate(Options(300));
    EXPECT_EQ(gate.Claim("take over"), InstanceClaim::kRunning) << gate.LastError();
    std::optional<int> status = stale->WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);

    // The new copy answers later starts.
    auto later = StartHelper("after the stale one");
    EXPECT_TRUE(later->WaitForLine("claim:forwarded"));
}

TEST_F(SingleInstanceTest, NoProcessIsEndedUnlessItHoldsTheLock) {
    // The lock is held by this process (an open file of its own, no socket), so nothing answers.
    ASSERT_FALSE(GetRuntimeFolder().empty());
    int held = open(RuntimeFile(".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    ChildProcess bystander({"/bin/sleep", "60"});
    struct Case {
        const char* name;
        std::string recorded;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"a bystander's pid", std::to_string(bystander.Pid()) + "\n", "does not hold the lock"},
        {"this process's pid", std::to_string(getpid()) + "\n", "held by this process"},
        {"no pid", "", "names no holder"},
        {"not a number", "12ab\n", "names no holder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ftruncate(held, 0), 0);
        ASSERT_EQ(pwrite(held, c.recorded.data(), c.recorded.size(), 0),
                  static_cast<ssize_t>(c.recorded.size()));
        CSingleInstance gate(Options(200));
        EXPECT_EQ(gate.Claim("blocked"), InstanceClaim::kFailed);
        EXPECT_NE(gate.LastError().find(c.why), std::string::npos) << gate.LastError();
    }
    EXPECT_EQ(kill(bystander.Pid(), 0), 0);
    EXPECT_FALSE(bystander.WaitForExit(0).has_value());
    close(held);
}

TEST_F(SingleInstanceTest, KeysThatAreNoPlainFileNameAreRefused) {
    for (const char* key : {"", ".", "..", "a/b", "../up", "with space"}) {
        SCOPED_TRACE(key);
        SingleInstanceOptions options = Options();
        options.programKey = key;
        CSingleInstance gate(options);
        EXPECT_EQ(gate.Claim("x"), InstanceClaim::kFailed);
    }
}

}  // namespace
