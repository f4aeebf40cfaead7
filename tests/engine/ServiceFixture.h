#pragma once
// Fixture of the tests that run the engine against the fake HTTPS service: the service with its chunk
// upload and ranged content routes, a service.ini that points the engine at it (and names its CA), a
// private folder for the local files, short engine delays and the trace lines of the run.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/TotalTaskManager.h"
#include "tests/engine/EngineTestUtil.h"
#include "tests/support/FakeCloudService.h"
#include "tests/support/TempFolder.h"
#include "tests/support/routes/ContentRoutes.h"
#include "tests/support/routes/UploadChunkRoutes.h"

class ServiceFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The local folder of uploads and downloads, with its trailing "/".
    std::string Files() const { return m_folder.Path() + "/files/"; }
    std::string UploadUrl() const { return m_service->BaseUrl() + kFakeChunkUploadPath; }
    // Writes a local file for an upload, announces it to the upload server and adds the upload task.
    std::uint32_t AddUpload(const std::string& name, const std::string& content,
                            const std::string& serial = "SN-1", const std::string& token = "token-1");
    bool TraceContains(const std::string& text) { return m_trace.Contains(text); }
    void ContinueWhenReleased(std::uint32_t id) {
        ASSERT_TRUE(enginetest::ContinueWhenReleased(*m_manager, m_trace, id));
    }

    testsupport::TempFolder m_folder;
    testsupport::ScopedEnvironment m_environment;
    enginetest::ScopedTimings m_timings;
    enginetest::TraceCapture m_trace;
    std::unique_ptr<FakeCloudService> m_service;
    std::unique_ptr<FakeChunkUploadRoutes> m_uploads;
    std::unique_ptr<FakeContentRoutes> m_content;
    std::unique_ptr<TotalTaskManager> m_manager;
};
