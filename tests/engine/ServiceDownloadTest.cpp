/*
 * Tests downloads from the fake service's content routes. A transfer cut short resumes with a
 * Range from the byte it stopped at, for GET and POST alike. Missing content fails after one
 * request. Content of unknown length (size 0) arrives whole whether it is sent in chunks or cut
 * short. Each test waits for the task's run to end and compares the file's SHA-256 with the
 * content's.
 */
#include <gtest/gtest.h>

#include "tests/engine/ServiceFixture.h"

using enginetest::MakeContent;
using enginetest::Sha256;
using enginetest::Sha256OfFile;
using enginetest::WaitForRunEnd;

using ServiceDownloadTest = ServiceFixture;

TEST_F(ServiceDownloadTest, ACutTransferResumesWithTheRangeFromWhereItStopped) {
    // 3 * 1024 * 1024 + 11 = 3145739 bytes; the cut at 1234567 leaves 1911172 bytes for the second
    // request, which asks for bytes=1234567-.
    const std::string content = MakeContent(3 * 1024 * 1024 + 11);
    const size_t cut = 1234567;
    m_content->AddFile("/content/file.bin", content);
    m_service->Script("/content/file.bin", FakeContentRoutes::CutContentReply(content, cut));
    for (bool usePost : {false, true}) {
        std::string url = m_service->BaseUrl() + "/content/file.bin", tag, dir = Files();
        std::string name = usePost ? "posted.bin" : "got.bin";
        if (usePost) {
            // The cut reply is scripted again and the recorded requests are cleared, so the POST
            // run repeats the same two-request pattern and requests[0] and [1] belong to it alone.
            m_service->Script("/content/file.bin", FakeContentRoutes::CutContentReply(content, cut));
            m_service->ClearRequests();
        }
        std::uint32_t id = m_manager->AddDLtask(url, tag, dir, name, content.size(), false, usePost);
        ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_COMPLETED);
        EXPECT_EQ(Sha256OfFile(Files() + name), Sha256(content));
        std::vector<RecordedRequest> requests = m_service->RequestsTo("/content/file.bin");
        // Exactly two requests are expected: the cut one and a single resume; a third would mean
        // another retry.
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].Header("Range"), "bytes=0-");
        EXPECT_EQ(requests[1].Header("Range"), "bytes=" + std::to_string(cut) + "-");
        // The resume keeps the task's method, sends no body and carries libcurl's default
        // User-Agent, which starts with "curl/".
        EXPECT_EQ(requests[1].method, usePost ? "POST" : "GET");
        EXPECT_EQ(requests[1].body, "");
        EXPECT_EQ(requests[1].Header("User-Agent").rfind("curl/", 0), 0u);
    }
}

TEST_F(ServiceDownloadTest, MissingContentFailsAtOnce) {
    std::string url = m_service->BaseUrl() + "/content/none", tag, dir = Files(), name = "none";
    std::uint32_t id = m_manager->AddDLtask(url, tag, dir, name, 10, true, false);
    EXPECT_EQ(WaitForRunEnd(*m_manager, id), TDS_FAILED);
    // One request only: a missing file is not asked for again.
    EXPECT_EQ(m_service->RequestsTo("/content/none").size(), 1u);
}

// A size of 0 means the length is unknown: a body sent without a length arrives whole, and a transfer cut
// short resumes with a range like any other.
TEST_F(ServiceDownloadTest, ContentOfUnknownLengthArrivesWhole) {
    const std::string content = MakeContent(2 * 1024 * 1024 + 3);
    // Chunked, so the reply carries no Content-Length and only the end of the body tells its size.
    ScriptedReply withoutLength = ScriptedReply::Status(200, content);
    withoutLength.chunked = true;
    ScriptedReply cut = ScriptedReply::Status(200, content);
    // This reply stops after 1000000 of the 2097155 bytes, so the task must resume from there.
    cut.cutAfter = 1000000;
    struct Case {
        const char* name;
        const ScriptedReply& first;
        std::vector<std::string> ranges;  // asked for, request by request ("": none)
    };
    const Case cases[] = {
        {"archive sent in chunks", withoutLength, {""}},
        {"transfer cut short", cut, {"", "bytes=1000000-"}},
    };
    m_content->AddFile("/content/archive.zip", content);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_service->ClearRequests();
        m_service->Script("/content/archive.zip", test.first);
        std::string url = m_service->BaseUrl() + "/content/archive.zip", tag, dir = Files();
        std::string name = std::string(test.name) + ".zip";
        // A total of 0 tells the engine the length is unknown.
        std::uint32_t id = m_manager->AddDLtask(url, tag, dir, name, 0, false, false);
        ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_COMPLETED);
        EXPECT_EQ(Sha256OfFile(Files() + name), Sha256(content));
        std::vector<std::string> ranges;
        for (const RecordedRequest& request : m_service->RequestsTo("/content/archive.zip")) {
            ranges.push_back(request.Header("Range"));
        }
        // For the chunked reply, one request without a Range. For the cut reply, a first request
        // without a Range, then bytes=1000000-, the count the first reply delivered.
        EXPECT_EQ(ranges, test.ranges);
    }
}
