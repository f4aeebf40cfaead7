#include "tests/support/FakeCloudService.h"

#include <httplib.h>

#include <strings.h>
#include <cstdio>
#include <fstream>

#include "common/ServiceSettings.h"
#include "tests/support/SignatureCheck.h"

namespace {

// The longest Start waits for the listening thread to report that it runs.
constexpr auto kStartDeadline = std::chrono::seconds(20);

bool IsFormBody(const httplib::Request& request) {
    const std::string type = request.get_header_value("Content-Type");
    // A prefix match, so that a type with parameters such as a charset still counts as a form.
    return type.rfind("application/x-www-form-urlencoded", 0) == 0;
}

// Copies method, path, body and every header, duplicates included; the pairs are decoded only for
// form bodies and stay empty otherwise.
RecordedRequest Record(const httplib::Request& request) {
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    recorded.body = request.body;
    for (const auto& [name, value] : request.headers) {
        recorded.headers.emplace_back(name, value);
    }
    if (IsFormBody(request)) {
        recorded.pairs = DecodeFormBody(request.body);
    }
    return recorded;
}

void Answer(const ScriptedReply& reply, httplib::Response& response) {
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers) {
        response.set_header(name, value);
    }
    for (const std::string& cookie : reply.setCookies) {
        response.set_header("Set-Cookie", cookie);
    }
    // Three ways to answer: a chunked body, a whole body, or a body cut short to simulate a broken
    // connection.
    if (reply.chunked) {
        const std::string body = reply.body;
        // The body is copied into the lambda because the provider runs after Answer has returned.
        response.set_chunked_content_provider(reply.contentType, [body](size_t, httplib::DataSink& sink) {
            sink.write(body.data(), body.size());
            sink.done();
            return true;
        });
        return;
    }
    if (!reply.cutAfter) {
        response.set_content(reply.body, reply.contentType.c_str());
        return;
    }
    // Announce the whole body, send only the first bytes, then fail the provider: the server closes.
    const std::string body = reply.body;
    // For example, a 10-byte body with cutAfter 4 announces 10 bytes, writes bytes 0 to 3 at
    // offset 0, and returns false. A cutAfter beyond the body's size still sends it whole, but the
    // failing return closes the connection anyway.
    const size_t sent = std::min(*reply.cutAfter, body.size());
    response.set_content_provider(body.size(), reply.contentType,
                                  [body, sent](size_t offset, size_t, httplib::DataSink& sink) {
                                      if (offset < sent) {
                                          sink.write(body.data() + offset, sent - offset);
                                      }
                                      return false;
                                  });
}

ScriptedReply RefusedSignature(const std::string& problem) {
    return ScriptedReply::Json("{\"message\":\"signature refused: " + problem + "\",\"code\":\"10003\"}");
}

}  // namespace

// The name matches without regard to case and the first match wins; an absent header and an empty
// value both give an empty string.
std::string RecordedRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) {
            return value;
        }
    }
    return std::string();
}

// Counts every header of that name, case-insensitively, so tests can detect duplicates.
size_t RecordedRequest::HeaderCount(const std::string& name) const {
    size_t count = 0;
    for (const auto& header : headers) {
        count += strcasecmp(header.first.c_str(), name.c_str()) == 0 ? 1 : 0;
    }
    return count;
}

ScriptedReply ScriptedReply::Json(std::string body, int status) {
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

ScriptedReply ScriptedReply::Status(int status, std::string body) {
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    // Unlike Json, the content type is set to plain text here.
    reply.contentType = "text/plain";
    return reply;
}

FakeCloudService::FakeCloudService(FakeServiceOptions options) : options_(std::move(options)) {}

FakeCloudService::~FakeCloudService() {
    Stop();
}

bool FakeCloudService::Start(std::string* error) {
    std::string problem;
    // Certificates from the options are used as given when they name a CA file; otherwise they are
    // generated into certFolder, or into a temporary folder that this object owns and keeps alive.
    if (!options_.certificates.caFile.empty()) {
        certificates_ = options_.certificates;
    } else {
        std::string folder = options_.certFolder;
        if (folder.empty()) {
            ownedFolder_ = std::make_unique<testsupport::TempFolder>();
            folder = ownedFolder_->Path();
        }
        if (!MakeTestCertificates(folder, certificates_, problem)) {
            problem = "certificates: " + problem;
        }
    }
    // Each step runs only when no earlier one failed, so problem names the first failure.
    if (problem.empty()) {
        server_ = std::make_unique<httplib::SSLServer>(certificates_.certFile.c_str(),
                                                       certificates_.keyFile.c_str());
        if (!server_->is_valid()) {
            problem = "the TLS server cannot load its certificate";
        }
    }
    if (problem.empty()) {
        InstallHandlers();
        // Port 0 asks for any free port; a fixed port that cannot be bound turns into -1, and
        // either failure is caught just below.
        port_ = options_.port == 0 ? server_->bind_to_any_port("127.0.0.1")
                                   : (server_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1);
        if (port_ <= 0) {
            problem = "cannot bind 127.0.0.1:" + std::to_string(options_.port);
        }
    }
    if (problem.empty()) {
        serverThread_ = std::thread([this] { server_->listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + kStartDeadline;
        // Polls every 2 ms until the server reports running or the deadline passes.
        while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!server_->is_running()) {
            problem = "the service did not start listening";
        }
    }
    // The error text is written only on failure, and only when the caller passed a place for it.
    if (!problem.empty() && error != nullptr) {
        *error = problem;
    }
    return problem.empty();
}

void FakeCloudService::Stop() {
    {
        std::lock_guard<std::mutex> lock(lock_);
        // The flag is set under the lock and all waiters are woken, so handlers sleeping out a
        // reply delay return before the server is stopped and its thread joined. When Start never
        // ran, only the flag is set.
        stopping_ = true;
    }
    changed_.notify_all();
    if (server_) {
        server_->stop();
    }
    if (serverThread_.joinable()) {
        serverThread_.join();
    }
}

std::string FakeCloudService::BaseUrl() const {
    // port_ is only meaningful after a successful Start.
    return "https://127.0.0.1:" + std::to_string(port_);
}

void FakeCloudService::Script(const std::string& path, const ScriptedReply& reply, int times) {
    std::lock_guard<std::mutex> lock(lock_);
    // Appends times copies to the path's queue behind any earlier replies; times of 0 or less adds
    // nothing.
    for (int i = 0; i < times; ++i) {
        scripts_[path].push_back(reply);
    }
}

void FakeCloudService::ClearScripts() {
    std::lock_guard<std::mutex> lock(lock_);
    scripts_.clear();
}

void FakeCloudService::SetRoute(const std::string& method, const std::string& path, RouteHandler handler) {
    std::lock_guard<std::mutex> lock(lock_);
    // A later handler for the same method and path replaces the earlier one.
    routes_[{method, path}] = std::move(handler);
}

std::vector<RecordedRequest> FakeCloudService::Requests() const {
    std::lock_guard<std::mutex> lock(lock_);
    return requests_;
}

std::vector<RecordedRequest> FakeCloudService::RequestsTo(const std::string& path) const {
    std::lock_guard<std::mutex> lock(lock_);
    std::vector<RecordedRequest> matching;
    for (const RecordedRequest& request : requests_) {
        if (request.path == path) {
            matching.push_back(request);
        }
    }
    return matching;
}

void FakeCloudService::ClearRequests() {
    std::lock_guard<std::mutex> lock(lock_);
    requests_.clear();
}

// Counts every request recorded since the last ClearRequests, not only those after the call;
// returns false when the deadline passes first.
bool FakeCloudService::WaitForRequests(size_t count, std::chrono::milliseconds deadline) const {
    std::unique_lock<std::mutex> lock(lock_);
    return changed_.wait_for(lock, deadline, [&] { return requests_.size() >= count; });
}

bool FakeCloudService::WriteServiceIni(const std::string& path) const {
    const std::string base = BaseUrl();
    std::ofstream out(path, std::ios::trunc);
    // When an upload lookup base is set, it takes that key instead of the service's own URL. The
    // service web site uses plain http on the same port.
    out << "[" << kServiceSettingsSection << "]\n"
        << kKeyApiBase << "=" << base << "\n"
        << kKeyUploadLookupBase << "=" << (uploadLookupBase_.empty() ? base : uploadLookupBase_) << "\n"
        << kKeyUploadApiBase << "=" << base << "\n"
        << kKeyWebDriveSite << "=" << base << "/drive\n"
        << kKeyServiceWebSite << "=http://127.0.0.1:" << port_ << "/site\n"
        << kKeyAccountSite << "=" << base << "/account\n"
        << kKeyShopSite << "=" << base << "/shop\n"
        << kKeyAppId << "=" << options_.appId << "\n"
        << kKeySigningKey << "=" << options_.signingKey << "\n"
        << kKeyAccountSigningKey << "=" << options_.accountSigningKey << "\n"
        << kKeyCipherFallbackKey << "=" << options_.cipherFallbackKey << "\n"
        << kKeyCaFile << "=" << certificates_.caFile << "\n";
    out.close();
    // The stream is closed first, so a failure while flushing also shows in the result.
    return !out.fail();
}

ScriptedReply FakeCloudService::Dispatch(RecordedRequest& request) {
    // The signature check runs before the lock is taken; requests outside the prefix keep their
    // recorded signature state.
    const bool isSigned =
        !options_.signedPathPrefix.empty() && request.path.rfind(options_.signedPathPrefix, 0) == 0;
    if (isSigned) {
        const bool valid = VerifySignedPairs(request.pairs, options_.signingKey, request.signatureProblem);
        request.signature = valid ? SignatureCheck::kValid : SignatureCheck::kInvalid;
    }
    RouteHandler route;
    {
        std::lock_guard<std::mutex> lock(lock_);
        // The request is recorded before any answer is chosen, so refused and unrouted requests
        // appear in the log too.
        requests_.push_back(request);
        changed_.notify_all();
        // An invalid signature is refused even when a reply is scripted for the path.
        if (request.signature == SignatureCheck::kInvalid) {
            return RefusedSignature(request.signatureProblem);
        }
        auto script = scripts_.find(request.path);
        if (script != scripts_.end() && !script->second.empty()) {
            // Scripted replies are used first in, first out, each exactly once, and they take
            // precedence over routes.
            ScriptedReply reply = script->second.front();
            script->second.pop_front();
            return reply;
        }
        auto found = routes_.find({request.method, request.path});
        if (found == routes_.end()) {
            return ScriptedReply::Json("{\"message\":\"no route\",\"code\":\"404\"}", 404);
        }
        // The handler is copied, so it can run after the lock is released; a SetRoute made
        // meanwhile does not affect this call.
        route = found->second;
    }
    // Routes run without the service's lock: they keep state of their own (the drive model).
    return route(request);
}

// Sleeps on the condition variable rather than the clock, so Stop ends the delay early. New
// requests also notify it, but the predicate keeps it waiting until stopping_ is set or the delay
// is over.
void FakeCloudService::WaitOutDelay(std::chrono::milliseconds delay) {
    if (delay.count() <= 0) {
        return;
    }
    std::unique_lock<std::mutex> lock(lock_);
    changed_.wait_for(lock, delay, [this] { return stopping_; });
}

void FakeCloudService::InstallHandlers() {
    auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        RecordedRequest recorded = Record(request);
        const ScriptedReply reply = Dispatch(recorded);
        // The delay falls after recording and dispatch, so a test can see the request arrive while
        // its answer is still held back.
        WaitOutDelay(reply.delay);
        Answer(reply, response);
    };
    // One pattern that matches every path, registered for all five methods, sends every request
    // through the same record, dispatch, delay and answer sequence.
    const std::string any = ".*";
    server_->Get(any, handle);
    server_->Post(any, handle);
    server_->Put(any, handle);
    server_->Delete(any, handle);
    server_->Patch(any, handle);
}
