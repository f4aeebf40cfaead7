// Finding and ending processes by the full path of their executable. The processes are copies of
// sleep(1) that each test starts itself from its own temporary folder.
#include "platform/Processes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/DummyProgram.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::DummyProgram;
using testsupport::TempFolder;

bool Contains(const std::vector<pid_t>& pids, pid_t pid) {
    return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

class ProcessesTest : public ::testing::Test {
protected:
    std::string Installed(const std::string& name) { return m_temp / ("install/" + name); }
    std::string Elsewhere(const std::string& name) { return m_temp / ("elsewhere/" + name); }

    TempFolder m_temp;
};

TEST_F(ProcessesTest, OnlyProcessesOfTheListedPathsAreFoundAndEnded) {
    DummyProgram client(Installed("Orvane_Cloud"));
    DummyProgram shell(Installed("OrvaneDownloaderShell"));
    DummyProgram sameNameElsewhere(Elsewhere("Orvane_Cloud"));
    const std::vector<std::string> listed{Installed("Orvane_Cloud"), Installed("OrvaneDownloaderShell"),
                                          Installed("OrvaneUnLoad")};

    std::vector<pid_t> found = FindProcessesByExecutable(listed);
    EXPECT_TRUE(Contains(found, client.Pid()));
    EXPECT_TRUE(Contains(found, shell.Pid()));
    EXPECT_FALSE(Contains(found, sameNameElsewhere.Pid())) << "the name alone is not enough";

    ASSERT_TRUE(EndProcessesByExecutable(listed, 10000));
    // Ended and already exited when the call returned.
    EXPECT_FALSE(client.IsRunning());
    EXPECT_FALSE(shell.IsRunning());
    EXPECT_TRUE(client.WasKilled());
    EXPECT_TRUE(shell.WasKilled());
    EXPECT_TRUE(sameNameElsewhere.IsRunning());
    EXPECT_TRUE(FindProcessesByExecutable(listed).empty());
}

// Ending goes through the same search; it is not tried here, since other tests of this program may
// run beside this one and would be ended.
TEST_F(ProcessesTest, TheOwnProcessIsNeverFound) {
    std::string self = std::filesystem::canonical("/proc/self/exe");
    EXPECT_FALSE(Contains(FindProcessesByExecutable({self}), getpid()));
}

TEST_F(ProcessesTest, NothingToEndIsASuccessAtOnce) {
    EXPECT_TRUE(EndProcessesByExecutable({Installed("Orvane_Cloud")}, 10000));
    EXPECT_TRUE(EndProcessesByExecutable({}, 10000));
    EXPECT_TRUE(FindProcessesByExecutable({""}).empty())
        << "processes without an executable are never listed";
}

TEST_F(ProcessesTest, ProcessesOfOtherUsersAreLeftAlone) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "starting a process as another user needs root";
    }
    const int nobody = 65534;
    chmod(m_temp.Path().c_str(), 0755);
    std::string path = Installed("Orvane_Cloud");
    DummyProgram other(path, nobody);
    // The fork runs the program a moment later: wait until it does, or fail after a generous deadline.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string exe;
    while (exe != path && other.IsRunning() && std::chrono::steady_clock::now() < deadline) {
        std::error_code ignored;
        exe = std::filesystem::read_symlink("/proc/" + std::to_string(other.Pid()) + "/exe", ignored);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(exe, path) << "the program of the other user did not start";

    EXPECT_FALSE(Contains(FindProcessesByExecutable({path}), other.Pid()));
    EXPECT_TRUE(EndProcessesByExecutable({path}, 10000));
    EXPECT_TRUE(other.IsRunning());
}

}  // namespace
