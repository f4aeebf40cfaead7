/*
 * Checks the crash dump writer by crashing forked children in several ways and then reading what
 * each left in the test's data folder. Every death test installs the writer inside the child,
 * triggers one kind of failure, and expects the child to exit with 128 plus the signal number.
 * OnlyDump then checks the one dump's name, its timestamp against the time the fixture was made,
 * and its 0600 mode, and returns its text so each test can look for the reason line. A last test
 * checks the file name builder directly, including a buffer that is too small.
 */
#include "common/CrashDumpWriter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/TempFolder.h"

namespace {

using testsupport::PrivateHomeTest;

void WriteToProtectedPage() {
    // A page mapped with no access at all, so the write below raises SIGSEGV.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    *static_cast<volatile int*>(page) = 1;
}

// Volatile and never set to 0, so the compiler must keep the recursion and cannot prove it ends.
volatile int g_recursionGuard = 1;

int RecurseForEver(int depth) {
    // Each call takes a 512-byte local, and frame[0] is added after the recursive call returns, so
    // no frame can be reused and the stack grows until it overflows.
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (g_recursionGuard == 0) {
        return 0;
    }
    return RecurseForEver(depth + 1) + frame[0];
}

// An exception that leaves a thread's function ends the process through std::terminate.
void ThrowOutOfAThread() {
    // The exception leaves the thread's function, which ends the process through std::terminate
    // and abort; the test expects exit code 134, that is 128 + SIGABRT.
    std::thread([] { throw std::runtime_error("disk on fire"); }).join();
}

// Each crash runs in a forked child; the dump lands in this test's data folder.
class CrashDumpTest : public PrivateHomeTest {
protected:
    // Taken when the fixture is built, before any child runs, so it is a lower bound for the
    // seconds in the dump's name.
    CrashDumpTest() { m_before = time(nullptr); }

    std::vector<std::filesystem::path> Dumps() const {
        std::vector<std::filesystem::path> dumps;
        // Only files ending in .dmp in the data folder count as dumps.
        for (const auto& entry : std::filesystem::directory_iterator(m_temp / "data")) {
            if (entry.path().extension() == ".dmp") {
                dumps.push_back(entry.path());
            }
        }
        return dumps;
    }

    // The one dump of the crash: its name follows the pattern and it is private.
    std::string OnlyDump() const {
        std::vector<std::filesystem::path> dumps = Dumps();
        EXPECT_EQ(dumps.size(), 1u);
        if (dumps.size() != 1) {
            return std::string();
        }
        std::string name = dumps[0].filename().string();
        const std::string prefix = "test_common.";
        EXPECT_EQ(name.compare(0, prefix.size(), prefix), 0) << name;
        // The part after the prefix is read as the seconds; stol stops at the dot before the
        // extension.
        long seconds = std::stol(name.substr(prefix.size()));
        EXPECT_GE(seconds, m_before);
        EXPECT_LE(seconds, time(nullptr));
        struct stat info {};
        EXPECT_EQ(stat(dumps[0].c_str(), &info), 0);
        // The dump must be readable and writable by its owner only.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        std::ifstream in(dumps[0]);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    long m_before = 0;
};

TEST_F(CrashDumpTest, SegmentationFaultWritesADumpAndExitsNonZero) {
    // Each EXPECT_EXIT forks, so Install and the crash happen in the child, and the parent then
    // reads the dump from disk.
    EXPECT_EXIT(
        {
            CCrashDumpWriter::Install();
            WriteToProtectedPage();
        },
        testing::ExitedWithCode(128 + SIGSEGV), "");
    std::string dump = OnlyDump();
    EXPECT_NE(dump.find("reason: SIGSEGV"), std::string::npos) << dump.substr(0, 400);
    EXPECT_NE(dump.find("backtrace:"), std::string::npos);
    EXPECT_NE(dump.find("memory map:"), std::string::npos);
}

TEST_F(CrashDumpTest, StackOverflowIsCaughtOnTheAlternateStack) {
    EXPECT_EXIT(
        {
            CCrashDumpWriter::Install();
            RecurseForEver(0);
        },
        testing::ExitedWithCode(128 + SIGSEGV), "");
    EXPECT_NE(OnlyDump().find("reason: SIGSEGV"), std::string::npos);
}

TEST_F(CrashDumpTest, FaultOnAnotherThreadIsCaught) {
    EXPECT_EXIT(
        {
            CCrashDumpWriter::Install();
            std::thread([] {
                // The thread is prepared before it raises SIGBUS, and the dump must still name
                // SIGBUS.
                CCrashDumpWriter::PrepareThread();
                raise(SIGBUS);
            }).join();
        },
        testing::ExitedWithCode(128 + SIGBUS), "");
    EXPECT_NE(OnlyDump().find("reason: SIGBUS"), std::string::npos);
}

TEST_F(CrashDumpTest, AbortAndOtherSignalsEndWith128PlusTheSignal) {
    const int signals[] = {SIGABRT, SIGFPE, SIGILL};
    // Three children crash in turn, each with the writer newly installed.
    for (int signal : signals) {
        EXPECT_EXIT(
            {
                CCrashDumpWriter::Install();
                raise(signal);
            },
            testing::ExitedWithCode(128 + signal), "")
            << signal;
    }
    // One dump per second at most: crashes of the same second replace each other's dump.
    EXPECT_GE(Dumps().size(), 1u);
    // Dumps are named by the second, so children crashing in the same second overwrite each
    // other's file; between one and three files remain.
    EXPECT_LE(Dumps().size(), 3u);
}

TEST_F(CrashDumpTest, UncaughtExceptionEndsThroughTerminateWithItsMessage) {
    EXPECT_EXIT(
        {
            CCrashDumpWriter::Install();
            ThrowOutOfAThread();
        },
        testing::ExitedWithCode(134), "");
    std::string dump = OnlyDump();
    // The dump names the terminate path and also carries the exception's message.
    EXPECT_NE(dump.find("reason: std::terminate after an uncaught"), std::string::npos)
        << dump.substr(0, 400);
    EXPECT_NE(dump.find("disk on fire"), std::string::npos);
}

TEST_F(CrashDumpTest, FolderThatIsGoneIsReportedAndTheProcessStillEnds) {
    // The data folder is removed before the crash. The writer must still end with 128 + SIGSEGV,
    // and its stderr must name the dump path it could not create; error 2 is ENOENT.
    EXPECT_EXIT(
        {
            CCrashDumpWriter::Install();
            std::filesystem::remove_all(m_temp / "data");
            raise(SIGSEGV);
        },
        testing::ExitedWithCode(128 + SIGSEGV),
        "Failed to create the mini-dump file '.*/data/test_common\\.[0-9]+\\.dmp' \\(error 2\\)");
}

TEST(CrashDumpFileName, FollowsThePattern) {
    char name[128];
    ASSERT_TRUE(CCrashDumpWriter::MakeDumpFileName(name, sizeof(name), "/home/u/.local/share/OrvaneCloud/",
                                                   "Orvane_Cloud", 1700000000));
    // Folder, program name, a dot, the seconds and .dmp: "/home/u/.local/share/OrvaneCloud/" plus
    // "Orvane_Cloud.1700000000.dmp".
    EXPECT_STREQ(name, "/home/u/.local/share/OrvaneCloud/Orvane_Cloud.1700000000.dmp");
    char small[16];
    // "/folder/program.1700000000.dmp" needs 31 bytes, more than 16, so the call fails.
    EXPECT_FALSE(CCrashDumpWriter::MakeDumpFileName(small, sizeof(small), "/folder/", "program", 1700000000));
    // Even on failure the buffer holds the first 15 characters and a terminating zero.
    EXPECT_EQ(std::strlen(small), sizeof(small) - 1) << "cut and terminated";
}

}  // namespace
