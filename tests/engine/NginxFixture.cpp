/*
 * Sets up the downloads from a real nginx. SetUp makes the served, nginx and download folders
 * inside the private temporary folder, starts nginx on them and only then creates the task
 * manager. TearDown destroys the manager before nginx. Serve writes files that nginx serves, and
 * AddDownload adds tasks against nginx's URLs.
 */
#include "tests/engine/NginxFixture.h"

#include <sys/stat.h>

#include <fstream>

void NginxFixture::SetUp() {
    enginetest::ScopedTimings::UseShortDelays();
    mkdir((m_folder.Path() + "/www").c_str(), 0755);
    mkdir((m_folder.Path() + "/nginx").c_str(), 0700);
    mkdir(Downloads().c_str(), 0700);
    m_nginx = std::make_unique<NginxServer>(m_folder.Path() + "/www", m_folder.Path() + "/nginx");
    std::string error;
    // A failed ASSERT returns from SetUp here, so m_manager stays null and the test body is not
    // run.
    ASSERT_TRUE(m_nginx->Start(&error)) << error;
    m_manager = std::make_unique<TotalTaskManager>();
}

void NginxFixture::TearDown() {
    // The manager goes first, so no task is still running when the server it downloads from stops.
    m_manager.reset();
    m_nginx.reset();
}

std::string NginxFixture::Serve(const std::string& name, std::size_t length, unsigned seed) {
    std::string content = enginetest::MakeContent(length, seed);
    std::ofstream(m_folder.Path() + "/www/" + name, std::ios::binary) << content;
    return content;
}

std::uint32_t NginxFixture::AddDownload(const std::string& path, const std::string& name, std::uint64_t total,
                                        bool keepTempFile) {
    std::string url = m_nginx->Url(path);
    std::string tag;
    std::string dir = Downloads();
    std::string target = name;
    return m_manager->AddDLtask(url, tag, dir, target, total, keepTempFile, false);
}
