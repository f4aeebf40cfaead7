#pragma once
// The route sets that make the fake service behave like the real one. Each set lives in a file of its
// own under routes/ (drive model, shares, uploads, content, ...) and is added here, so that the standalone
// program and the suites that want a full service get every set with one call.
#include <memory>

class FakeCloudService;
class FakeDrive;
class FakeShares;

// The models behind the standard routes, for a test that looks at what the client changed.
struct StandardModels {
    std::shared_ptr<FakeDrive> drive;
    std::shared_ptr<FakeShares> shares;
};

// The upload-server lookup goes onto `uploadLookup` when one is given (a service of its own, whose base
// the client's service.ini names), else onto the service itself.
StandardModels AddStandardRoutes(FakeCloudService& service, FakeCloudService* uploadLookup = nullptr);
