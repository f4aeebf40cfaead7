#include "common/Trace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TraceTest : public ::testing::Test {
protected:
    TraceTest() {
        SetTraceSink([this](const std::string& text) { m_lines.push_back(text); });
    }
    ~TraceTest() override { SetTraceSink(nullptr); }

    std::vector<std::string> m_lines;
};

TEST_F(TraceTest, FormatsIntoTheSink) {
    OutputDebugFormat("[WARNING] %s failed with %d", "upload", 7);
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0], "[WARNING] upload failed with 7");
}

TEST_F(TraceTest, LongTextIsCutTo4095Characters) {
    std::string longText(5000, 'x');
    OutputDebugFormat("%s", longText.c_str());
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0], std::string(4095, 'x'));
}

TEST_F(TraceTest, PercentSignsInArgumentsAreNotInterpreted) {
    OutputDebugFormat("[ERROR] %s", "name%s%n%d");
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0], "[ERROR] name%s%n%d");
}

TEST(TraceDefault, WritesToStandardErrorWithoutSink) {
    testing::internal::CaptureStderr();
    OutputDebugFormat("[ERROR] code %d", 42);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[ERROR] code 42\n");
}

}  // namespace
