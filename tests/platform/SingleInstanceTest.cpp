// The single-instance gate between real processes: a helper program (helper/SingleInstanceHelper.cpp)
// is the running copy or a later start, the test process the other side.
#include "platform/SingleInstance.h"

#include "platform/Paths.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/InstancePeer.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::ChildProcess;
using testsupport::FramedInstanceMessage;
using testsupport::InstancePeer;

constexpr char kKey[] = "GateTest";
constexpr int kReadTimeoutMs = 300;

class SingleInstanceTest : public testsupport::PrivateHomeTest {
protected:
    std::string RuntimeFile(const std::string& ending) const {
        return m_temp / ("xdg-runtime/OrvaneCloud/" + std::string(kKey) + ending);
    }

    // A helper that claims the gate with the message; answerTimeoutMs is how long it waits as a later
    // start, readTimeoutMs how long it gives a connection's bytes as the running copy.
    static std::unique_ptr<ChildProcess> StartHelper(const std::string& message, int answerTimeoutMs = 5000,
                                                     int readTimeoutMs = kReadTimeoutMs) {
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{SINGLE_INSTANCE_HELPER, kKey, std::to_string(answerTimeoutMs),
                                     std::to_string(readTimeoutMs), message});
    }

    static std::unique_ptr<ChildProcess> StartRunningCopy(int readTimeoutMs = kReadTimeoutMs) {
        auto copy = StartHelper("first", 5000, readTimeoutMs);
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
        InstancePeer peer(RuntimeFile(".sock"), bytes);
        if (shutDownAfter) {
            peer.ShutDownSending();
        }
        return peer.Answer(10000).value_or('\0');
    }

    static std::vector<std::string> MessagesOf(ChildProcess& copy) {
        std::vector<std::string> messages;
        for (const std::string& line : copy.Lines()) {
            if (line.rfind("message:", 0) == 0) {
                messages.push_back(line);
            }
        }
        return messages;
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
        {"longer than the copy takes", FramedInstanceMessage("OSI1", 1025, std::string(1025, 'x')), false,
         'R'},
        {"wrong magic", FramedInstanceMessage("HTTP", 4, "GET "), false, 'R'},
        {"cut short, sender waits", FramedInstanceMessage("OSI1", 100, tenBytes), false, 'R'},
        {"cut short, sender closed", FramedInstanceMessage("OSI1", 100, tenBytes), true, 'R'},
        {"header cut short", std::string("OSI1\0", 5), true, '\0'},
        {"bytes past the announced length", FramedInstanceMessage("OSI1", 5, "hello, and more"), false, 'A'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SendRaw(c.bytes, c.shutDownAfter), c.answer);
    }
    // Only the announced five bytes were taken; nothing of the refused ones reached the program.
    auto later = StartHelper("still listening");
    EXPECT_TRUE(later->WaitForLine("claim:forwarded"));
    EXPECT_TRUE(running->WaitForLine("message:still listening"));
    EXPECT_EQ(MessagesOf(*running), (std::vector<std::string>{"message:hello", "message:still listening"}));

    // A later start does not even send a message longer than the copy takes.
    CSingleInstance gate(Options());
    EXPECT_EQ(gate.Claim(std::string(1025, 'y')), InstanceClaim::kRefused);
}

// Local peers that connect and then send nothing, or only part of their message, each cost only their own
// connection: a later start hands its message over at once while they wait (the running copy gives each
// of them a full minute here), also when there are more of them than the copy reads at a time.
TEST_F(SingleInstanceTest, SilentAndSlowPeersHoldUpNoLaterStart) {
    auto running = StartRunningCopy(60000);
    const std::string socketPath = RuntimeFile(".sock");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"silent", ""},
        {"silent too", ""},
        {"silent as well", ""},
        {"header begun", "OSI"},
        {"header whole, message missing", FramedInstanceMessage("OSI1", 100, "")},
        {"message cut short", FramedInstanceMessage("OSI1", 100, "0123456789")},
    };
    std::vector<std::unique_ptr<InstancePeer>> peers;
    for (const Case& c : cases) {
        peers.push_back(std::make_unique<InstancePeer>(socketPath, c.bytes));
    }
    auto later = StartHelper("past the waiting peers");
    EXPECT_TRUE(later->WaitForLine("claim:forwarded"));
    EXPECT_TRUE(running->WaitForLine("message:past the waiting peers"));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_FALSE(peers[i]->Answer(0).has_value()) << "still open and unanswered";
    }

    // More silent peers than the copy reads at a time: the oldest are dropped, the newcomer is served.
    for (std::size_t i = 0; i < 2 * CSingleInstance::kMaxOpenConnections; ++i) {
        peers.push_back(std::make_unique<InstancePeer>(socketPath, ""));
    }
    auto crowded = StartHelper("past the crowd");
    EXPECT_TRUE(crowded->WaitForLine("claim:forwarded"));
    EXPECT_TRUE(running->WaitForLine("message:past the crowd"));
    for (const auto& peer : peers) {
        EXPECT_NE(peer->Answer(0), std::optional<char>('A'));  // dropped or waiting, never taken
    }
    EXPECT_EQ(MessagesOf(*running),
              (std::vector<std::string>{"message:past the waiting peers", "message:past the crowd"}));
    EXPECT_FALSE(running->WaitForExit(0).has_value());
}

// A copy that holds the lock is alive: when it does not take a message in time (here: stopped), the later
// start gives up and says so, and the copy goes on.
TEST_F(SingleInstanceTest, ACopyThatHoldsTheLockButDoesNotAnswerIsLeftRunning) {
    auto stopped = StartRunningCopy();
    ASSERT_TRUE(stopped->Freeze());
    CSingleInstance gate(Options(300));
    EXPECT_EQ(gate.Claim("not taken in time"), InstanceClaim::kFailed);
    EXPECT_FALSE(gate.IsRunning());
    EXPECT_NE(gate.LastError().find("running copy (pid " + std::to_string(stopped->Pid()) + ")"),
              std::string::npos)
        << gate.LastError();
    EXPECT_NE(gate.LastError().find("left running"), std::string::npos) << gate.LastError();
    EXPECT_FALSE(stopped->WaitForExit(0).has_value());

    ASSERT_EQ(kill(stopped->Pid(), SIGCONT), 0);
    auto later = StartHelper("after the pause");
    EXPECT_TRUE(later->WaitForLine("claim:forwarded"));
    EXPECT_TRUE(stopped->WaitForLine("message:after the pause"));
}

TEST_F(SingleInstanceTest, NoProcessIsEndedWhateverTheLockFileNames) {
    // The lock is held by this process (an open file of its own, no socket), so nothing answers.
    ASSERT_FALSE(GetRuntimeFolder().empty());
    int held = open(RuntimeFile(".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    ChildProcess bystander({"/bin/sleep", "60"});
    struct Case {
        const char* name;
        std::string recorded;
        std::string named;  // how the failure names the running copy
    };
    const std::vector<Case> cases = {
        {"a bystander's pid", std::to_string(bystander.Pid()) + "\n",
         "running copy (pid " + std::to_string(bystander.Pid()) + ")"},
        {"this process's pid", std::to_string(getpid()) + "\n",
         "running copy (pid " + std::to_string(getpid()) + ")"},
        {"no pid", "", "running copy holds"},
        {"not a number", "12ab\n", "running copy holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ftruncate(held, 0), 0);
        ASSERT_EQ(pwrite(held, c.recorded.data(), c.recorded.size(), 0),
                  static_cast<ssize_t>(c.recorded.size()));
        CSingleInstance gate(Options(200));
        EXPECT_EQ(gate.Claim("blocked"), InstanceClaim::kFailed);
        EXPECT_NE(gate.LastError().find(c.named), std::string::npos) << gate.LastError();
    }
    EXPECT_EQ(kill(bystander.Pid(), 0), 0);
    EXPECT_FALSE(bystander.WaitForExit(0).has_value());
    close(held);
}

// A copy that is gone has left its lock free and its socket behind: the next start becomes the running
// copy and answers later starts on a socket of its own.
TEST_F(SingleInstanceTest, ACopyThatIsGoneIsReplaced) {
    auto gone = StartRunningCopy();
    ASSERT_EQ(kill(gone->Pid(), SIGKILL), 0);
    ASSERT_TRUE(gone->WaitForExit().has_value());
    CSingleInstance gate(Options());
    EXPECT_EQ(gate.Claim("replacing"), InstanceClaim::kRunning) << gate.LastError();
    auto later = StartHelper("to the new copy");
    EXPECT_TRUE(later->WaitForLine("claim:forwarded"));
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
