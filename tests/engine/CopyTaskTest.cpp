#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <memory>

#include "engine/TotalTaskManager.h"
#include "tests/engine/EngineTestUtil.h"
#include "tests/support/TempFolder.h"

using enginetest::ReadWholeFile;
using enginetest::WaitForRunEnd;

class CopyTaskTest : public ::testing::Test {
protected:
    std::uint32_t AddCopy(const std::string& source, const std::string& destination) {
        std::string from = source, to = destination, name = "copy";
        return m_manager->AddCPtask(from, to, name);
    }

    testsupport::TempFolder m_folder;
    std::unique_ptr<TotalTaskManager> m_manager = std::make_unique<TotalTaskManager>();
};

TEST_F(CopyTaskTest, CopiesAFileAndReportsItsSize) {
    const std::string source = m_folder.WriteFile("three", "abc");
    const std::string destination = m_folder / "out";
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
    ASSERT_EQ(::link(source.c_str(), link.c_str()), 0);
    std::uint32_t sameFile = AddCopy(source, link);
    EXPECT_EQ(WaitForRunEnd(*m_manager, sameFile), TDS_FAILED);
    EXPECT_EQ(ReadWholeFile(source), content);
}
