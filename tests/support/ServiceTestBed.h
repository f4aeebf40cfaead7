#pragma once
// A test fixture for code that talks to the service: a running fake service, a service.ini pointing at it
// ($ORVANE_SERVICE_CONFIG), a private $ORVANE_HOME, short HTTP retry pauses, an empty cookie list and a
// capture of the "CLOUDAPI:" log lines.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "tests/support/FakeCloudService.h"
#include "tests/support/TempFolder.h"

// The transport event of a call whose attempts were all answered with the HTTP status: the frame's code
// and text, then libcurl's own result (none) and the status.
std::string TransportEventOfStatus(long status);

class ServiceTestBed : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    FakeCloudService& Service() { return service_; }
    // The captured lines from "CLOUDAPI:" on, in order.
    std::vector<std::string> CloudApiLines();
    // The events of one call's lines: what follows "CLOUDAPI:<logName> ".
    std::vector<std::string> EventsOf(const std::string& logName);

    testsupport::TempFolder home_;
    testsupport::ScopedEnvironment environment_;

private:
    FakeCloudService service_;
    std::mutex linesLock_;
    std::vector<std::string> lines_;
};
