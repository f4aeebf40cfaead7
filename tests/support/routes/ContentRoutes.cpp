#include "tests/support/routes/ContentRoutes.h"

#include "tests/support/FakeCloudService.h"

namespace {

// The server library cuts the whole content to the asked range itself (and answers 416 past the end),
// so the route hands it the whole content with 206 when a range was asked.
ScriptedReply WholeContent(const RecordedRequest& request, const std::string& content) {
    ScriptedReply reply;
    reply.status = request.Header("Range").empty() ? 200 : 206;
    reply.body = content;
    reply.contentType = "application/octet-stream";
    return reply;
}

}  // namespace

FakeContentRoutes::FakeContentRoutes(FakeCloudService& service) : m_service(service) {}

void FakeContentRoutes::AddFile(const std::string& path, const std::string& content) {
    auto shared = std::make_shared<const std::string>(content);
    RouteHandler handler = [shared](const RecordedRequest& request) {
        return WholeContent(request, *shared);
    };
    m_service.SetRoute("GET", path, handler);
    m_service.SetRoute("POST", path, handler);
}

ScriptedReply FakeContentRoutes::CutContentReply(const std::string& content, size_t cutAt) {
    ScriptedReply reply;
    reply.status = 206;
    reply.body = content;
    reply.contentType = "application/octet-stream";
    reply.cutAfter = cutAt;
    return reply;
}
