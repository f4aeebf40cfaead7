/*
 * Puts the fake service and the process-wide client state in place before each test and restores
 * them afterwards, and collects log lines so that tests can filter them by call name.
 */
#include "tests/support/ServiceTestBed.h"

#include "common/HttpClient.h"
#include "common/HttpCookieList.h"
#include "common/Log.h"
#include "common/SecureTransport.h"
#include "common/ServiceSettings.h"

// For example, status 503 gives the fixed text ending in "HTTP status 503)".
std::string TransportEventOfStatus(long status) {
    return "CRULE ERROR: 22 HTTP response code said error (libcurl 0 No error, HTTP status " +
           std::to_string(status) + ")";
}

void ServiceTestBed::SetUp() {
    std::string error;
    ASSERT_TRUE(service_.Start(&error)) << error;
    const std::string settingsFile = home_ / "service.ini";
    ASSERT_TRUE(service_.WriteServiceIni(settingsFile));
    environment_.Set("ORVANE_HOME", home_.Path());
    environment_.Set(kServiceSettingsEnvironment, settingsFile);
    ResetServiceSettings();
    HttpClientLimits limits;
    limits.retryPause = std::chrono::milliseconds(1);
    SetHttpClientLimits(limits);
    ClearStoredCookies();
    // The callback may run on other threads, so it appends under linesLock_, the same lock
    // CloudApiLines reads under.
    SetCloudLogCapture([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(linesLock_);
        lines_.push_back(line);
    });
}

void ServiceTestBed::TearDown() {
    // Removed first, because the callback writes into this fixture's lines_.
    SetCloudLogCapture(nullptr);
    service_.Stop();
    SetHttpClientLimits(HttpClientLimits());
    ClearStoredCookies();
    ResetServiceSettings();
    SetTrustedCaFile("");
}

std::vector<std::string> ServiceTestBed::CloudApiLines() {
    std::lock_guard<std::mutex> lock(linesLock_);
    std::vector<std::string> found;
    for (const std::string& line : lines_) {
        // Text before the marker is dropped, so each result begins with "CLOUDAPI:".
        const size_t start = line.find("CLOUDAPI:");
        if (start != std::string::npos) {
            found.push_back(line.substr(start));
        }
    }
    return found;
}

std::vector<std::string> ServiceTestBed::EventsOf(const std::string& logName) {
    const std::string prefix = "CLOUDAPI:" + logName + " ";
    std::vector<std::string> events;
    for (const std::string& line : CloudApiLines()) {
        // A starts-with test. The trailing space in the prefix keeps logName "Get" from matching a
        // "GetAll" line; for "CLOUDAPI:Get done" it yields "done".
        if (line.rfind(prefix, 0) == 0) {
            events.push_back(line.substr(prefix.size()));
        }
    }
    return events;
}
