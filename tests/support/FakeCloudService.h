#pragma once
// An in-process fake of the cloud service: HTTPS on 127.0.0.1 with a CA made at start, a record of every
// request, scripted replies per path and a route table that other suites extend (drive model, shares,
// uploads, content). Dispatch order for a request: signature check of signed paths (a refused signature
// is answered at once), then the next scripted reply of the path, then the route of method and path,
// then 404.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FakeServiceTypes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestCertificates.h"

namespace httplib {
class SSLServer;
}

// Values that the fake service and the client's service.ini share in tests.
struct FakeServiceOptions {
    int port = 0;            // 0: any free port
    std::string certFolder;  // where the certificates are made; empty: a temporary folder of the service
    std::string appId = "0123456789abcdef0123456789abcdef";
    std::string signingKey = "T3stS1gningKeyOnlyForTheFakeService+/AbC";
    std::string accountSigningKey = "TestAccountKey16";
    std::string cipherFallbackKey = "qwert";
    std::string signedPathPrefix = "/loginServer/";
    // Set: serve with these certificates instead of making new ones, so that a client that trusts
    // another service's authority trusts this one too (the upload-server lookup on its own port).
    TestCertificateFiles certificates;
};

class FakeCloudService {
public:
    explicit FakeCloudService(FakeServiceOptions options = {});
    ~FakeCloudService();
    FakeCloudService(const FakeCloudService&) = delete;
    FakeCloudService& operator=(const FakeCloudService&) = delete;

    // Makes the certificates, binds 127.0.0.1 and serves on a thread of its own; returns once the service
    // answers. False with `error` when it cannot.
    bool Start(std::string* error = nullptr);
    // Stops serving; cuts running delays short. Also done by the destructor.
    void Stop();

    int Port() const { return port_; }
    std::string BaseUrl() const;  // "https://127.0.0.1:<port>"
    const TestCertificateFiles& Certificates() const { return certificates_; }
    const FakeServiceOptions& Options() const { return options_; }

    // Queues `times` copies of the reply for the path (any method); each request takes the next one.
    void Script(const std::string& path, const ScriptedReply& reply, int times = 1);
    void ClearScripts();

    // Adds or replaces the route of method ("GET", "POST", ...) and exact path.
    void SetRoute(const std::string& method, const std::string& path, RouteHandler handler);

    std::vector<RecordedRequest> Requests() const;
    std::vector<RecordedRequest> RequestsTo(const std::string& path) const;
    void ClearRequests();
    // Waits until at least `count` requests were recorded; false after the deadline.
    bool WaitForRequests(size_t count, std::chrono::milliseconds deadline) const;

    // Writes a service.ini that points every base address at this service and names its CA file.
    bool WriteServiceIni(const std::string& path) const;
    // The upload-server lookup base that WriteServiceIni writes instead of this service's base.
    void SetUploadLookupBase(std::string base) { uploadLookupBase_ = std::move(base); }

private:
    ScriptedReply Dispatch(RecordedRequest& request);
    void WaitOutDelay(std::chrono::milliseconds delay);
    void InstallHandlers();

    FakeServiceOptions options_;
    std::unique_ptr<testsupport::TempFolder> ownedFolder_;
    TestCertificateFiles certificates_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread serverThread_;
    int port_ = 0;
    std::string uploadLookupBase_;

    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<RecordedRequest> requests_;
    std::map<std::string, std::deque<ScriptedReply>> scripts_;
    std::map<std::pair<std::string, std::string>, RouteHandler> routes_;
};
