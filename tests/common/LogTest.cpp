/*
 * Tests the cloud log. InitCloudLog sets up a log file under the private home's data/logs folder.
 * CLOUD_LOG streams its pieces into one formatted line. SetCloudLogCapture passes each formatted
 * line to a callback. MessageOf strips the timestamp and level prefix, so the checks compare only
 * the message text.
 */
#include "common/Log.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

#include "tests/support/TempFolder.h"

namespace {

using testsupport::PrivateHomeTest;

// The message of a line shaped "2026-12-14 15:02:03,123 INFO  [trivial] message"; "#bad" otherwise.
std::string MessageOf(const std::string& line) {
    // Each 'd' in the shape matches any digit, and every other character must match exactly. A
    // line logged at another level therefore fails at the level column and gives "#bad".
    const std::string shape = "dddd-dd-dd dd:dd:dd,ddd INFO  [trivial] ";
    if (line.size() < shape.size()) {
        return "#bad";
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
        if (shape[i] == 'd' ? !digit : line[i] != shape[i]) {
            return "#bad";
        }
    }
    return line.substr(shape.size());
}

class CloudLogTest : public PrivateHomeTest {
protected:
    // Clears the hook after each test, because a capture lambda refers to that test's local
    // vector, which is gone once the test ends.
    ~CloudLogTest() override { SetCloudLogCapture(nullptr); }
};

TEST_F(CloudLogTest, WritesInfoLinesOfTheTrivialLoggerIntoTheDataFolder) {
    ASSERT_TRUE(InitCloudLog());
    const std::string path = m_temp / "data/logs/cloud.log";
    EXPECT_EQ(GetCloudLogPath(), path);
    CLOUD_LOG << "CLOUDAPI:"
              << "GetUserInfo"
              << " begin";
    // Flushes before the file is read, so the line is not still sitting in a buffer.
    el::Loggers::flushAll();

    std::ifstream in(path);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(MessageOf(line), "CLOUDAPI:GetUserInfo begin") << line;

    EXPECT_EQ(testsupport::ModeOf(path), 0600u);
    EXPECT_EQ(testsupport::ModeOf(m_temp / "data/logs"), 0700u);
}

TEST_F(CloudLogTest, CaptureHookSeesEachFormattedLine) {
    std::vector<std::string> lines;
    SetCloudLogCapture([&lines](const std::string& line) { lines.push_back(line); });
    CLOUD_LOG << "first";
    CLOUD_LOG << "second " << 2;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(MessageOf(lines[0]), "first") << lines[0];
    EXPECT_EQ(MessageOf(lines[1]), "second 2") << lines[1];
}

TEST_F(CloudLogTest, FailsWhenTheDataFolderCannotBeMade) {
    // A folder cannot be made below a regular file, so creating the data folder has to fail.
    m_env.Set("ORVANE_HOME", m_temp.WriteFile("not-a-folder", "x") + "/data");
    EXPECT_FALSE(InitCloudLog());
}

}  // namespace
