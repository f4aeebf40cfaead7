#pragma once
// Fixture of the tests that download from a real nginx: a private folder with the served files, the
// nginx work folder and the download targets, short engine delays, and the trace lines of the run.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/TotalTaskManager.h"
#include "tests/engine/EngineTestUtil.h"
#include "tests/support/NginxServer.h"
#include "tests/support/TempFolder.h"

class NginxFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file that nginx serves at "/<name>" and returns its content.
    std::string Serve(const std::string& name, std::size_t length, unsigned seed = 1);
    // The download folder, with the trailing "/" that the engine's callers give.
    std::string Downloads() const { return m_folder.Path() + "/downloads/"; }
    std::uint32_t AddDownload(const std::string& path, const std::string& name, std::uint64_t total,
                              bool keepTempFile = false);
    bool TraceContains(const std::string& text) { return m_trace.Contains(text); }
    void ContinueWhenReleased(std::uint32_t id) {
        ASSERT_TRUE(enginetest::ContinueWhenReleased(*m_manager, m_trace, id));
    }

    testsupport::TempFolder m_folder;
    enginetest::ScopedTimings m_timings;
    enginetest::TraceCapture m_trace;
    std::unique_ptr<NginxServer> m_nginx;
    std::unique_ptr<TotalTaskManager> m_manager;
};
