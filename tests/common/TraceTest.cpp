/*
 * Tests OutputDebugFormat. It formats printf-style text and hands each result to a sink set with
 * SetTraceSink. With no sink, it writes the text and a newline to standard error. The fixture
 * installs a sink that collects lines and removes it afterwards, so the TraceDefault tests reach
 * standard error.
 */
#include "common/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>
#include <vector>

namespace {

class TraceTest : public ::testing::Test {
protected:
    TraceTest() {
        SetTraceSink([this](const std::string& text) { m_lines.push_back(text); });
    }
    // The sink captures this fixture, which is destroyed here, so it must be removed first.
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
    // The cut applies to the formatted result, which keeps its first 4095 characters.
    EXPECT_EQ(m_lines[0], std::string(4095, 'x'));
}

TEST_F(TraceTest, PercentSignsInArgumentsAreNotInterpreted) {
    // The argument only fills the %s, and its own % sequences are copied as plain text.
    OutputDebugFormat("[ERROR] %s", "name%s%n%d");
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0], "[ERROR] name%s%n%d");
}

TEST(TraceDefault, WritesToStandardErrorWithoutSink) {
    testing::internal::CaptureStderr();
    OutputDebugFormat("[ERROR] code %d", 42);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[ERROR] code 42\n");
}

TEST(TraceDefault, LinesOfThreadsTracingAtOnceStayWhole) {
    constexpr int kThreads = 8;
    constexpr int kLines = 300;
    // Padding makes every line long enough that unsynchronised writes could interleave inside a
    // line.
    const std::string padding(60, 'x');
    auto text = [&](int thread, int line) {
        return "[WARNING]worker[" + std::to_string(thread) + "] line[" + std::to_string(line) + "] " +
               padding;
    };
    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&, thread] {
            for (int line = 0; line < kLines; ++line) {
                OutputDebugFormat("%s", text(thread, line).c_str());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::istringstream captured(testing::internal::GetCapturedStderr());
    std::vector<std::string> lines;
    for (std::string line; std::getline(captured, line);) {
        lines.push_back(line);
    }
    std::vector<std::string> expected;
    for (int thread = 0; thread < kThreads; ++thread) {
        for (int line = 0; line < kLines; ++line) {
            expected.push_back(text(thread, line));
        }
    }
    // The threads run in any order, so both lists are sorted before comparing. Equal lists mean
    // every line came out whole, and none was lost or doubled.
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
}

}  // namespace
