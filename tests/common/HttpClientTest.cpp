// HttpClient against the fake service over real HTTPS on 127.0.0.1.
#include "common/HttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>

#include "common/HttpCookieList.h"
#include "common/SecureTransport.h"
#include "common/Trace.h"
#include "platform/Win32Error.h"
#include "tests/support/FakeCloudService.h"
#include "tests/support/TempFolder.h"

using testsupport::TempFolder;

namespace {

// Counts every entry, files and folders alike, so a temporary file left by a download shows up as
// one entry too many.
size_t CountFilesIn(const std::string& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

// Each test gets a started fake service whose CA is trusted, 1 ms retry pauses, a 5 s post limit,
// an empty cookie list and a sink that gathers trace lines. TearDown puts these process-wide
// settings back so that no state carries into the next test.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(service_.Start(&error)) << error;
        // The client checks the fake service's certificate against this CA file; the test with
        // another CA shows that a server it did not sign gives kTransferFailed.
        SetTrustedCaFile(service_.Certificates().caFile);
        HttpClientLimits limits;
        // A 1 ms pause keeps the ladder cases fast, because some of them make four attempts.
        limits.retryPause = std::chrono::milliseconds(1);
        limits.postTimeout = std::chrono::milliseconds(5000);
        SetHttpClientLimits(limits);
        // The cookie list is shared by the whole process, so it is emptied here and in TearDown.
        ClearStoredCookies();
        // Transfers may run on another thread, as in the abort test, so lines are appended under
        // the lock.
        SetTraceSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(traceLock_);
            traces_.push_back(line);
        });
    }

    void TearDown() override {
        // The sink captures this fixture, so it is removed before the fixture is destroyed.
        SetTraceSink(nullptr);
        SetHttpClientLimits(HttpClientLimits());
        SetTrustedCaFile("");
        ClearStoredCookies();
    }

    std::string Url(const std::string& path) const { return service_.BaseUrl() + path; }

    // Each call builds a fresh HttpTransferRecord, so each post starts on a new handle; tests that
    // need one record across calls build it themselves.
    int PostTo(const std::string& path, const std::string& body, std::string& reply) {
        HttpTransferRecord record;
        return HttpClient::Post(record, Url(path), body, reply);
    }

    // Returns a copy taken under the lock, so the caller can read it while other threads keep
    // tracing.
    std::vector<std::string> Traces() {
        std::lock_guard<std::mutex> lock(traceLock_);
        return traces_;
    }

    FakeCloudService service_;
    TempFolder folder_;
    std::mutex traceLock_;
    std::vector<std::string> traces_;
};

TEST_F(HttpClientTest, PostSendsTheFormWithTheFixedUserAgentLine) {
    service_.Script("/user/get", ScriptedReply::Json("{\"message\":\"success\"}"));
    // The reply starts non-empty to show that after a success it holds only the server's body.
    std::string reply = "left over";
    ASSERT_EQ(PostTo("/user/get", "app_id=abc&name=a%26b", reply), HttpClient::kSuccess);
    EXPECT_EQ(reply, "{\"message\":\"success\"}");

    const auto requests = service_.RequestsTo("/user/get");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "app_id=abc&name=a%26b");
    // Pair decodes the form value, so the escaped '&' arrives as part of the value and not as a
    // separator.
    EXPECT_EQ(requests[0].Pair("name"), "a&b");
    EXPECT_EQ(requests[0].HeaderCount("User-Agent"), 1u);
    // kHttpUserAgentLine is the complete header line with no blank after the colon, as this
    // concatenation shows.
    EXPECT_EQ("User-Agent:" + requests[0].Header("User-Agent"), kHttpUserAgentLine);
    EXPECT_EQ(requests[0].Header("User-Agent"), "curl/9C4E2B71-5A3F-4D86-B0E7-13F2A6C58D94");
}

// One row of the retry ladder: the replies the service gives in turn, the result Post must return
// and how many requests must reach the service.
struct AttemptCase {
    const char* name;
    std::vector<ScriptedReply> replies;
    int expectedResult;
    size_t expectedRequests;
    std::string expectedReply;  // checked on success only
};

// Prints only the case name in gtest messages, instead of the raw bytes of the struct.
void PrintTo(const AttemptCase& test, std::ostream* out) {
    *out << test.name;
}

// A 302 that the client must not follow; each test checks that /elsewhere is never requested.
ScriptedReply Redirect() {
    ScriptedReply reply = ScriptedReply::Status(302, "moved");
    reply.headers.emplace_back("Location", "/elsewhere");
    return reply;
}

// The 200 status and the headers arrive, but the connection closes after five body bytes, so the
// attempt fails despite the good status.
ScriptedReply CutBody() {
    ScriptedReply reply = ScriptedReply::Json("{\"message\":\"success\",\"data\":{\"a\":1}}");
    reply.cutAfter = 5;
    return reply;
}

// Closes right after the headers, with none of the announced body.
ScriptedReply ClosedAfterHeaders() {
    ScriptedReply reply = ScriptedReply::Json("{\"message\":\"success\"}");
    reply.cutAfter = 0;
    return reply;
}

// Thirty seconds is longer than any post limit set in these tests, so the first attempt always
// times out.
ScriptedReply TooSlow() {
    ScriptedReply reply = ScriptedReply::Json("{\"slow\":true}");
    reply.delay = std::chrono::seconds(30);
    return reply;
}

const ScriptedReply kOk = ScriptedReply::Json("{\"second\":true}");

class HttpClientAttempts : public HttpClientTest, public ::testing::WithParamInterface<AttemptCase> {};

TEST_P(HttpClientAttempts, EndAsTheStatusAndTransferDecide) {
    const AttemptCase& test = GetParam();
    // 2000 ms instead of the fixture's 5000 ms makes the timed-out first attempt end sooner, while
    // the quick second reply still fits.
    if (std::string(test.name) == "TimeOutThenOk") {
        HttpClientLimits limits = GetHttpClientLimits();
        limits.postTimeout = std::chrono::milliseconds(2000);  // generous: the second attempt must fit
        SetHttpClientLimits(limits);
    }
    // Replies for one path are queued and used one per request, in this order.
    for (const ScriptedReply& reply : test.replies) {
        service_.Script("/fs/mkdir", reply);
    }
    std::string reply;
    EXPECT_EQ(PostTo("/fs/mkdir", "a=1", reply), test.expectedResult);
    EXPECT_EQ(service_.RequestsTo("/fs/mkdir").size(), test.expectedRequests);
    // A followed redirect would show up as a request here.
    EXPECT_TRUE(service_.RequestsTo("/elsewhere").empty());
    if (test.expectedResult == HttpClient::kSuccess) {
        EXPECT_EQ(reply, test.expectedReply);
    }
}

// The rows show four attempts before kTransferFailed. A 5xx, an unfollowed 302, a body cut short
// and a timeout each count as a failed attempt that is retried, and a later 200 with a whole body
// still succeeds.
INSTANTIATE_TEST_SUITE_P(
    Ladder, HttpClientAttempts,
    ::testing::Values(
        AttemptCase{"Status500FourTimes", std::vector<ScriptedReply>(4, ScriptedReply::Status(500, "x")),
                    HttpClient::kTransferFailed, 4, ""},
        AttemptCase{"Status500ThenOk",
                    {ScriptedReply::Status(500, "oops"), kOk},
                    HttpClient::kSuccess,
                    2,
                    "{\"second\":true}"},
        AttemptCase{"RedirectNotFollowed", std::vector<ScriptedReply>(4, Redirect()),
                    HttpClient::kTransferFailed, 4, ""},
        AttemptCase{"BodyCutAfter200ThenOk", {CutBody(), kOk}, HttpClient::kSuccess, 2, "{\"second\":true}"},
        AttemptCase{"ClosedAfterHeadersEveryTime", std::vector<ScriptedReply>(4, ClosedAfterHeaders()),
                    HttpClient::kTransferFailed, 4, ""},
        AttemptCase{"TimeOutThenOk", {TooSlow(), kOk}, HttpClient::kSuccess, 2, "{\"second\":true}"}),
    [](const ::testing::TestParamInfo<AttemptCase>& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, CookiesSetByOneReplyGoWithTheNextCall) {
    ScriptedReply withCookie = ScriptedReply::Json("{}");
    // Both cookies come in one reply; the request to /first carries no Cookie header, because the
    // list starts empty.
    withCookie.setCookies = {"SESSION=abc123; Path=/", "LANG=zh; Path=/"};
    service_.Script("/first", withCookie);
    service_.Script("/second", ScriptedReply::Json("{}"));
    service_.Script("/third", ScriptedReply::Json("{}"));

    std::string reply;
    ASSERT_EQ(PostTo("/first", "", reply), HttpClient::kSuccess);
    EXPECT_EQ(service_.RequestsTo("/first")[0].HeaderCount("Cookie"), 0u);
    // The list holds one entry per cookie.
    EXPECT_EQ(GetStoredCookies().size(), 2u);

    // A fresh record (new handle) still sends them: the list is process-wide.
    ASSERT_EQ(PostTo("/second", "", reply), HttpClient::kSuccess);
    const std::string cookies = service_.RequestsTo("/second")[0].Header("Cookie");
    EXPECT_NE(cookies.find("SESSION=abc123"), std::string::npos) << cookies;
    EXPECT_NE(cookies.find("LANG=zh"), std::string::npos) << cookies;

    // A reply without cookies leaves the list as it was.
    ASSERT_EQ(PostTo("/third", "", reply), HttpClient::kSuccess);
    EXPECT_EQ(GetStoredCookies().size(), 2u);
}

TEST_F(HttpClientTest, ACookieReplacesItsNamesakeAndTheListIsCapped) {
    ScriptedReply first = ScriptedReply::Json("{}");
    first.setCookies = {"SESSION=one; Path=/"};
    ScriptedReply second = ScriptedReply::Json("{}");
    second.setCookies = {"SESSION=two; Path=/"};
    service_.Script("/c", first);
    service_.Script("/c", second);
    std::string reply;
    // The two posts to /c get "one" and then "two"; the second cookie replaces the first under the
    // same name instead of adding an entry.
    for (int call = 0; call < 2; ++call) {
        ASSERT_EQ(PostTo("/c", "", reply), HttpClient::kSuccess);
    }
    ASSERT_EQ(GetStoredCookies().size(), 1u);
    // Entries are tab-separated lines, so the name and the value are searched for with the tab
    // that comes before each.
    EXPECT_NE(GetStoredCookies()[0].find("\tSESSION\ttwo"), std::string::npos) << GetStoredCookies()[0];

    // A server that sets new cookies with every reply: the list stops growing and keeps the older ones.
    for (int call = 0; call < 8; ++call) {
        ScriptedReply flood = ScriptedReply::Json("{}");
        // Eight replies with 40 new names each, 320 in all; the size check below expects the list
        // to stop at kMaxStoredCookies.
        for (int index = 0; index < 40; ++index) {
            flood.setCookies.push_back("c" + std::to_string(call) + "_" + std::to_string(index) +
                                       "=v; Path=/");
        }
        service_.Script("/flood", flood);
        ASSERT_EQ(PostTo("/flood", "", reply), HttpClient::kSuccess);
    }
    const std::vector<std::string> stored = GetStoredCookies();
    EXPECT_EQ(stored.size(), kMaxStoredCookies);
    // SESSION is still first, so once the cap is reached new cookies are dropped and the old ones
    // kept.
    EXPECT_NE(stored[0].find("\tSESSION\ttwo"), std::string::npos) << stored[0];
}

TEST_F(HttpClientTest, AnEmptyCookieListMakesTheHandleForgetItsCookies) {
    ScriptedReply withCookie = ScriptedReply::Json("{}");
    withCookie.setCookies = {"SESSION=abc123; Path=/"};
    service_.Script("/first", withCookie);
    service_.Script("/second", ScriptedReply::Json("{}"));
    HttpTransferRecord record;
    std::string reply;
    ASSERT_EQ(HttpClient::Post(record, Url("/first"), "", reply), HttpClient::kSuccess);
    // Only the shared list is emptied; the record's handle received the cookie on the earlier
    // post.
    ClearStoredCookies();
    // Same handle, which still holds the cookie in its own engine.
    ASSERT_EQ(HttpClient::Post(record, Url("/second"), "", reply), HttpClient::kSuccess);
    // The missing Cookie header shows that an empty list also clears what the handle kept itself.
    EXPECT_EQ(service_.RequestsTo("/second")[0].HeaderCount("Cookie"), 0u);
}

TEST_F(HttpClientTest, AServerThatTheTrustedCaDidNotSignIsATransportFailure) {
    TempFolder otherCaFolder;
    TestCertificateFiles other;
    std::string error;
    ASSERT_TRUE(MakeTestCertificates(otherCaFolder.Path(), other, error)) << error;
    // Trust switches to the CA of a second, unrelated set, so the service's certificate no longer
    // checks out.
    SetTrustedCaFile(other.caFile);
    // Four replies are queued, one for each possible attempt; none is used, because the TLS
    // handshake fails before any request is sent.
    service_.Script("/user/get", ScriptedReply::Json("{\"message\":\"success\"}"), 4);
    std::string reply;
    EXPECT_EQ(PostTo("/user/get", "a=1", reply), HttpClient::kTransferFailed);
    EXPECT_TRUE(service_.Requests().empty());
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreSpoken) {
    std::string reply;
    HttpTransferRecord record;
    // A file: URL is refused. Post leaves the reply empty, and DownLoadFile creates no target
    // file.
    EXPECT_EQ(HttpClient::Post(record, "file:///etc/hostname", "", reply), HttpClient::kTransferFailed);
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(HttpClient::DownLoadFile(record, folder_ / "x", "file:///etc/hostname"),
              HttpClient::kTransferFailed);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "x"));
}

TEST_F(HttpClientTest, DownloadAnswered206CountsAsSuccess) {
    ScriptedReply partial = ScriptedReply::Status(206, "second half");
    partial.contentType = "application/octet-stream";
    // A 206 counts like a 200: its body becomes the whole file, and that file is the only entry in
    // the folder.
    partial.headers.emplace_back("Content-Range", "bytes 11-21/22");
    service_.Script("/thumb/a.png", partial);
    HttpTransferRecord record;
    const std::string target = folder_ / "a.png";
    ASSERT_EQ(HttpClient::DownLoadFile(record, target, Url("/thumb/a.png")), HttpClient::kSuccess);
    EXPECT_EQ(testsupport::FileContents(target), "second half");
    EXPECT_EQ(CountFilesIn(folder_.Path()), 1u);
    EXPECT_EQ(service_.RequestsTo("/thumb/a.png")[0].method, "GET");
}

TEST_F(HttpClientTest, DownloadIntoAMissingFolderGivesThePathErrorAndTheTraceLine) {
    const std::string target = folder_ / "missing/a.png";
    HttpTransferRecord record;
    EXPECT_EQ(HttpClient::DownLoadFile(record, target, Url("/thumb/a.png")),
              static_cast<int>(ERROR_PATH_NOT_FOUND));
    const auto traces = Traces();
    ASSERT_EQ(traces.size(), 1u);
    // The trace line names the target path and the numeric code, which is 3 for
    // ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(traces[0], "HttpClient::DownLoadFile CreateFile failed for File[" + target + "],Errorcode[3].");
    EXPECT_TRUE(service_.Requests().empty());
}

// A worker's owner ends its stalled transfers through the worker's abort flag: the download fails and
// leaves nothing in the folder, the post makes no further attempt.
TEST_F(HttpClientTest, AnAbortFlagEndsTheStalledTransfersOfItsThread) {
    ScriptedReply stalled = ScriptedReply::Json("{\"message\":\"success\"}");
    // Sixty seconds is far longer than the ten-second waits below, so only the abort can end each
    // transfer in time.
    stalled.delay = std::chrono::seconds(60);
    service_.Script("/stalled", stalled, 8);
    const std::string target = folder_ / "a.png";
    struct Case {
        const char* what;
        std::function<int()> transfer;
    };
    const Case cases[] = {
        {"download",
         [&] {
             HttpTransferRecord record;
             return HttpClient::DownLoadFile(record, target, Url("/stalled"));
         }},
        {"post",
         [&] {
             std::string reply;
             return PostTo("/stalled", "a=1", reply);
         }},
    };
    size_t requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> abort{false};
        // ScopedTransferAbort ties the flag to the calling thread, so the transfer must run inside
        // the same async task.
        auto result = std::async(std::launch::async, [&] {
            ScopedTransferAbort scope(abort);
            return c.transfer();
        });
        // The expected count is the running total for both cases; waiting for it means the abort
        // hits a transfer that is already stalled.
        ASSERT_TRUE(service_.WaitForRequests(++requests, std::chrono::seconds(10)));
        abort = true;
        ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        // Whether download or post, an aborted transfer ends as kTransferFailed and leaves no file
        // in the folder.
        EXPECT_EQ(result.get(), HttpClient::kTransferFailed);
        EXPECT_EQ(CountFilesIn(folder_.Path()), 0u);
    }
    // One request per case: the aborted post was not retried.
    EXPECT_EQ(service_.RequestsTo("/stalled").size(), 2u);
}

struct FailedDownloadCase {
    const char* name;
    ScriptedReply reply;
    std::string expectedTrace;
};

void PrintTo(const FailedDownloadCase& test, std::ostream* out) {
    *out << test.name;
}

class HttpClientFailedDownload : public HttpClientTest,
                                 public ::testing::WithParamInterface<FailedDownloadCase> {};

// The target already holds content; a failed download must leave it as it was and remove its own
// temporary file.
TEST_P(HttpClientFailedDownload, LeavesTheEarlierFileUntouched) {
    const std::string target = folder_ / "keep.bin";
    folder_.WriteFile("keep.bin", "the good old content");
    service_.Script("/content", GetParam().reply);
    HttpTransferRecord record;
    EXPECT_EQ(HttpClient::DownLoadFile(record, target, Url("/content")), HttpClient::kTransferFailed);
    EXPECT_EQ(testsupport::FileContents(target), "the good old content");
    EXPECT_EQ(CountFilesIn(folder_.Path()), 1u);  // no temporary file left behind
    const auto traces = Traces();
    ASSERT_EQ(traces.size(), 1u);
    // Exactly one trace line, and it reports the status code even when the status was 200.
    EXPECT_EQ(traces[0], GetParam().expectedTrace);
}

ScriptedReply CutContent() {
    // 300000 bytes are announced but the connection closes after 1000, so the 200 status arrives
    // with a short body.
    ScriptedReply reply = ScriptedReply::Status(200, std::string(300000, 'n'));
    reply.cutAfter = 1000;
    return reply;
}

INSTANTIATE_TEST_SUITE_P(
    Download, HttpClientFailedDownload,
    ::testing::Values(FailedDownloadCase{"CutBody", CutContent(), "server shut up =0, retCode=200\n"},
                      FailedDownloadCase{"NotFound", ScriptedReply::Status(404, "gone"),
                                         "server shut up =0, retCode=404\n"}),
    [](const ::testing::TestParamInfo<FailedDownloadCase>& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, ARecordThatPostedBeforeDownloadsWithAGet) {
    service_.Script("/user/get", ScriptedReply::Json("{}"));
    service_.Script("/content", ScriptedReply::Status(200, "bytes"));
    HttpTransferRecord record;
    std::string reply;
    {
        const std::string body = "a=1";
        ASSERT_EQ(HttpClient::Post(record, Url("/user/get"), body, reply), HttpClient::kSuccess);
    }
    ASSERT_EQ(HttpClient::DownLoadFile(record, folder_ / "c.bin", Url("/content")), HttpClient::kSuccess);
    // The earlier POST on this record does not carry over: the download goes out as a GET.
    EXPECT_EQ(service_.RequestsTo("/content")[0].method, "GET");
    EXPECT_EQ(testsupport::FileContents(folder_ / "c.bin"), "bytes");
}

TEST_F(HttpClientTest, ADownloadAfterAPostOnTheSameRecordHasNoTotalTimeOut) {
    HttpClientLimits limits = GetHttpClientLimits();
    limits.postTimeout = std::chrono::milliseconds(2000);
    SetHttpClientLimits(limits);
    service_.Script("/user/get", ScriptedReply::Json("{}"));
    ScriptedReply slow = ScriptedReply::Status(200, "late bytes");
    slow.delay = std::chrono::milliseconds(3000);  // longer than a post may take
    service_.Script("/content", slow);
    HttpTransferRecord record;
    std::string reply;
    ASSERT_EQ(HttpClient::Post(record, Url("/user/get"), "a=1", reply), HttpClient::kSuccess);
    // The reply takes 3000 ms, longer than the 2000 ms post limit, yet the download on the same
    // record succeeds, so the post's total limit does not stay on the handle.
    ASSERT_EQ(HttpClient::DownLoadFile(record, folder_ / "late.bin", Url("/content")), HttpClient::kSuccess);
    EXPECT_EQ(testsupport::FileContents(folder_ / "late.bin"), "late bytes");
}

TEST_F(HttpClientTest, DownloadReplacesAnEarlierFileOnlyWhenComplete) {
    const std::string target = folder_ / "file.bin";
    folder_.WriteFile("file.bin", "old");
    // The old three-byte file must end up with all 400000 bytes, and no temporary file may remain
    // beside it.
    const std::string content(400000, 'c');
    service_.Script("/content", ScriptedReply::Status(200, content));
    HttpTransferRecord record;
    ASSERT_EQ(HttpClient::DownLoadFile(record, target, Url("/content")), HttpClient::kSuccess);
    EXPECT_EQ(testsupport::FileContents(target), content);
    EXPECT_EQ(CountFilesIn(folder_.Path()), 1u);
}

}  // namespace
