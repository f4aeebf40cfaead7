/*
 * Starts the fake HTTPS service with its chunk upload and content routes. It writes a service.ini
 * that points at the service, names it through the settings environment variable and reloads the
 * settings, all before the task manager is created. TearDown destroys the manager, then the
 * service, then reloads the settings again.
 */
#include "tests/engine/ServiceFixture.h"

#include <sys/stat.h>

#include <fstream>

#include "common/ServiceSettings.h"

void ServiceFixture::SetUp() {
    enginetest::ScopedTimings::UseShortDelays();
    mkdir(Files().c_str(), 0700);
    m_service = std::make_unique<FakeCloudService>();
    std::string error;
    ASSERT_TRUE(m_service->Start(&error)) << error;
    m_uploads = std::make_unique<FakeChunkUploadRoutes>(*m_service);
    m_content = std::make_unique<FakeContentRoutes>(*m_service);
    const std::string ini = m_folder / "service.ini";
    ASSERT_TRUE(m_service->WriteServiceIni(ini));
    m_environment.Set(kServiceSettingsEnvironment, ini);
    ResetServiceSettings();
    m_manager = std::make_unique<TotalTaskManager>();
}

void ServiceFixture::TearDown() {
    m_manager.reset();
    m_service.reset();
    // Reloaded after the service is gone, so settings cached from this test's ini are dropped.
    ResetServiceSettings();
}

std::uint32_t ServiceFixture::AddUpload(const std::string& name, const std::string& content,
                                        const std::string& serial, const std::string& token) {
    std::ofstream(Files() + name, std::ios::binary) << content;
    // The upload server learns the serial, token and byte count before the task is added, so its
    // first chunk already finds them.
    m_uploads->ExpectUpload(serial, token, content.size());
    std::string url = UploadUrl(), body = "parent_id=1&name=" + name, dir = Files(), file = name;
    return m_manager->AddUploadtask(url, body, dir, file, token, "4242", "cloud_api", serial, content.size());
}
