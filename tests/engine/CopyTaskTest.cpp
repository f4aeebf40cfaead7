/*
 * Exercises copy tasks of TotalTaskManager end to end. Each test adds a copy through AddCopy,
 * polls the manager with WaitForRunEnd until the run leaves WAITING and RUNNING, then checks the
 * final state, the reported sizes and the bytes on disk. ScopedFileSizeLimit makes the process's
 * own writes fail part way, which stands in for a full disk. NamesIn lists a folder to show that
 * no part file is left beside the destination.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "engine/TotalTaskManager.h"
#include "tests/engine/EngineTestUtil.h"
#include "tests/support/TempFolder.h"

using enginetest::ReadWholeFile;
using enginetest::WaitForRunEnd;

namespace {

// While it lives, this process may write no file beyond `bytes` (writes there fail with EFBIG instead of
// raising SIGXFSZ): a disk that fills during a copy.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        // The old limits are saved so the destructor can put them back, and the hard limit is
        // carried over unchanged.
        getrlimit(RLIMIT_FSIZE, &m_previous);
        // By default SIGXFSZ ends the process, so it is ignored while the limit holds; a write
        // past the limit then fails with EFBIG.
        m_previousHandler = signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit changes. With RLIM_INFINITY the copy may write as much as it needs.
        const rlimit limit{bytes, m_previous.rlim_max};
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~ScopedFileSizeLimit() {
        // The limit binds the whole test process, so it must be lifted before later cases write
        // their files.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_previous{};
    sighandler_t m_previousHandler = SIG_DFL;
};

// Lists only the direct entries of the folder, by file name, without recursing.
std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename());
    }
    return names;
}

}  // namespace

class CopyTaskTest : public ::testing::Test {
protected:
    std::uint32_t AddCopy(const std::string& source, const std::string& destination) {
        // Passes the paths as named string locals, with the task name fixed as "copy".
        std::string from = source, to = destination, name = "copy";
        return m_manager->AddCPtask(from, to, name);
    }

    testsupport::TempFolder m_folder;
    // Declared after m_folder, so the manager is destroyed first, before the folder it writes into
    // is removed.
    std::unique_ptr<TotalTaskManager> m_manager = std::make_unique<TotalTaskManager>();
};

TEST_F(CopyTaskTest, CopiesAFileAndReportsItsSize) {
    const std::string source = m_folder.WriteFile("three", "abc");
    const std::string destination = m_folder / "out";
    // A 21-byte file already sits at the destination; reading back exactly "abc" shows the 3-byte
    // copy replaced it rather than writing over its start.
    m_folder.WriteFile("out", "an older, longer file");
    std::uint32_t id = AddCopy(source, destination);
    ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_COMPLETED);
    std::uint64_t total = 0, completed = 0, previous = 0;
    ASSERT_TRUE(m_manager->GetTaskSizeInfo(id, total, completed, previous));
    EXPECT_EQ(total, 3u);
    EXPECT_EQ(completed, 3u);
    EXPECT_EQ(ReadWholeFile(destination), "abc");
}

TEST_F(CopyTaskTest, ALargeFileArrivesWhole) {
    // The 3 bytes past 20 MiB leave a tail beyond any power-of-two block size. Digests are
    // compared so that a failure does not print 20 MiB.
    const std::string content = enginetest::MakeContent(20 * 1024 * 1024 + 3);
    const std::string source = m_folder.WriteFile("large", content);
    std::uint32_t id = AddCopy(source, m_folder / "large.copy");
    ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_COMPLETED);
    EXPECT_EQ(enginetest::Sha256OfFile(m_folder / "large.copy"), enginetest::Sha256(content));
}

TEST_F(CopyTaskTest, AMissingSourceOrAnUnwritableDestinationFails) {
    std::uint32_t missing = AddCopy(m_folder / "nothing", m_folder / "out");
    EXPECT_EQ(WaitForRunEnd(*m_manager, missing), TDS_FAILED);
    const std::string source = m_folder.WriteFile("src", "abc");
    // The folder "no-folder" does not exist, so the destination cannot be created.
    std::uint32_t unwritable = AddCopy(source, m_folder / "no-folder/out");
    EXPECT_EQ(WaitForRunEnd(*m_manager, unwritable), TDS_FAILED);
}

TEST_F(CopyTaskTest, ACopyOntoItsOwnSourceFailsAndLeavesTheSourceWhole) {
    const std::string content = "the only copy";
    const std::string source = m_folder.WriteFile("self", content);
    std::uint32_t samePath = AddCopy(source, source);
    EXPECT_EQ(WaitForRunEnd(*m_manager, samePath), TDS_FAILED);
    EXPECT_EQ(ReadWholeFile(source), content);

    // Another name of the same file.
    const std::string link = m_folder / "hard-link";
    // The hard link is a different path to the same file, so a check that only compares path
    // strings would not catch it.
    ASSERT_EQ(::link(source.c_str(), link.c_str()), 0);
    std::uint32_t sameFile = AddCopy(source, link);
    EXPECT_EQ(WaitForRunEnd(*m_manager, sameFile), TDS_FAILED);
    EXPECT_EQ(ReadWholeFile(source), content);
}

// A user who answered "replace" keeps the existing file unless the copy arrives whole, and no part of a
// copy is left beside it either way.
TEST_F(CopyTaskTest, TheDestinationIsReplacedOnlyByAWholeCopy) {
    constexpr std::uint64_t kMiB = 1024 * 1024;
    const std::string content = enginetest::MakeContent(3 * kMiB, 5);
    const std::string existing = "the file the user had";
    struct Case {
        const char* name;
        rlim_t writableBytes;  // RLIM_INFINITY: the copy succeeds
        _TASKDOWNLOADSTATE end;
        // Refers to content or existing, which outlive the cases array.
        const std::string& destinationAfter;
    };
    const Case cases[] = {
        {"copy that arrives whole", RLIM_INFINITY, TDS_COMPLETED, content},
        {"disk that fills after the first MiB", kMiB, TDS_FAILED, existing},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case gets a fresh folder, so NamesIn sees only that case's files.
        testsupport::TempFolder folder;
        const std::string source = folder.WriteFile("source", content);
        // Both files are written before the limit is set. The 3 MiB source could not be written
        // under the 1 MiB case.
        const std::string destination = folder.WriteFile("destination", existing);
        {
            ScopedFileSizeLimit limit(test.writableBytes);
            EXPECT_EQ(WaitForRunEnd(*m_manager, AddCopy(source, destination)), test.end);
        }
        // EXPECT_TRUE on == keeps a failure from printing megabytes of content.
        EXPECT_TRUE(ReadWholeFile(destination) == test.destinationAfter)
            << "the destination holds other bytes";
        EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"source", "destination"}));
    }
}
