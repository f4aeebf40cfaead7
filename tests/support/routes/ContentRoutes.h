#pragma once
// Download content of the fake service: files at exact paths, answered to GET and to POST with an empty
// body, with byte ranges ("bytes=N-" gets 206 and Content-Range; a range past the end gets 416). A cut
// transfer is scripted with FakeCloudService::Script and a ScriptedReply from CutContentReply.
#include <memory>
#include <string>

#include "tests/support/FakeServiceTypes.h"

class FakeCloudService;

class FakeContentRoutes {
public:
    explicit FakeContentRoutes(FakeCloudService& service);

    // Serves the content at the path (GET and POST).
    void AddFile(const std::string& path, const std::string& content);

    // A reply for the path that sends the content up to byte `cutAt` of the whole content (counted from
    // the start of the file, whatever range is asked) and then closes the connection.
    static ScriptedReply CutContentReply(const std::string& content, size_t cutAt);

private:
    FakeCloudService& m_service;
};
