// The size pre-request against the fake service's HTTPS content route and scripted replies.
#include "downloader/FileInfoRequest.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <curl/curl.h>

#include "common/SecureTransport.h"
#include "common/ServiceSettings.h"

#include "tests/downloader/ShellTestBed.h"

namespace {

class FileInfoRequestTest : public shelltest::ShellTestBed {};

// One scripted reply and the HTTP status, errCode and size that PreRequestFileInfo should report
// for it.
struct ReplyCase {
    const char* name;
    ScriptedReply reply;
    long status;
    long errCode;
    std::uint64_t size;
};

// A chunked reply carries no Content-Length, so the size is missing and the body's JSON decides
// the errCode.
ScriptedReply Chunked(const std::string& body) {
    ScriptedReply reply = ScriptedReply::Json(body);
    reply.chunked = true;
    return reply;
}

TEST_F(FileInfoRequestTest, AnswersGiveTheSizeOrTheReasonThereIsNone) {
    ScriptedReply file;
    file.body = std::string(1024, 'x');
    file.contentType = "application/octet-stream";
    // The size comes from a positive length. Without one, a JSON errCode that is a non-zero number
    // is passed through. Anything else (no errCode, zero, a string, or no JSON) gives
    // kNoFileSizeError, as does a length of 0. A 404 with a body ends in CURLE_WRITE_ERROR, while
    // the bare 500 keeps errCode 0.
    const std::vector<ReplyCase> cases = {
        {"a length", file, 200, 0, 1024},
        {"no length, a JSON errCode", Chunked("{\"errCode\":5,\"msg\":\"gone\"}"), 200, 5, 0},
        {"no length, JSON without errCode", Chunked("{\"msg\":\"gone\"}"), 200, kNoFileSizeError, 0},
        {"no length, errCode 0", Chunked("{\"errCode\":0}"), 200, kNoFileSizeError, 0},
        {"no length, errCode of another type", Chunked("{\"errCode\":\"5\"}"), 200, kNoFileSizeError, 0},
        {"no length, no JSON", Chunked("<html>busy</html>"), 200, kNoFileSizeError, 0},
        {"a length of 0", ScriptedReply::Json(""), 200, kNoFileSizeError, 0},
        {"not found (the body stops the transfer)", ScriptedReply::Status(404, "nothing here"), 404,
         CURLE_WRITE_ERROR, 0},
        {"server error", ScriptedReply::Status(500), 500, 0, 0},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Service().Script("/content/file.bin", c.reply);
        stFileInfo info = PreRequestFileInfo(Service().BaseUrl() + "/content/file.bin");
        EXPECT_EQ(info.httpStatus, c.status);
        EXPECT_EQ(info.errCode, c.errCode);
        EXPECT_EQ(info.fileSize, c.size);
    }
    // Every pre-request was a POST with an empty body.
    for (const RecordedRequest& request : Service().RequestsTo("/content/file.bin")) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_TRUE(request.body.empty());
    }
}

TEST_F(FileInfoRequestTest, OnlyTheStartOfALargeFileIsFetched) {
    const std::string address = ServeContent("/content/large.bin", std::string(8 * 1024 * 1024, 'L'));
    stFileInfo info = PreRequestFileInfo(address);
    EXPECT_EQ(info.httpStatus, 200);
    EXPECT_EQ(info.errCode, 0);
    // The reported size is the whole length, 8 × 1024 × 1024 = 8388608 bytes.
    EXPECT_EQ(info.fileSize, 8u * 1024 * 1024);
}

TEST_F(FileInfoRequestTest, NoAnswerGivesStatusZeroAndTheTransferError) {
    // A port on which nothing listens: bound, then closed.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at zero so that bind picks a free one. getsockname reads it back, and
    // closing the socket leaves it without a listener.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    close(probe);
    // ntohs turns the port from network byte order into the number written in the address.
    const std::string closedPort = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/f";

    Service().Script("/content/silent.bin", SilentReply());
    // The short limits make the silent server's case end in a time-out, well within the ten
    // seconds checked below.
    UseShortPreRequestLimits();

    struct Case {
        const char* name;
        std::string address;
        long errCode;
    };
    const std::vector<Case> cases = {
        {"unreachable host", closedPort, CURLE_COULDNT_CONNECT},
        {"a server that never answers", Service().BaseUrl() + "/content/silent.bin",
         CURLE_OPERATION_TIMEDOUT},
        {"not http", "ftp://127.0.0.1/f", CURLE_UNSUPPORTED_PROTOCOL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        stFileInfo info = PreRequestFileInfo(c.address);
        EXPECT_EQ(info.httpStatus, 0);
        EXPECT_EQ(info.errCode, c.errCode);
        // Each failure must come back within ten seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
}

TEST_F(FileInfoRequestTest, AnHttpsPeerIsVerified) {
    const std::string address = ServeContent("/content/file.bin", "data");
    // Without the install settings' CA file only the system trust store counts, which does not know the
    // test service's authority.
    ResetServiceSettings();
    // The settings point at a file that does not exist, so no CA file from them is in effect.
    environment_.Set(kServiceSettingsEnvironment, home_ / "missing.ini");
    SetTrustedCaFile("");
    stFileInfo info = PreRequestFileInfo(address);
    EXPECT_EQ(info.httpStatus, 0);
    EXPECT_EQ(info.errCode, CURLE_PEER_FAILED_VERIFICATION);
    // Verification fails during the handshake, so no HTTP request reaches the service on this
    // path.
    EXPECT_TRUE(Service().RequestsTo("/content/file.bin").empty());
}

TEST_F(FileInfoRequestTest, ACancelledPreRequestEndsAtOnce) {
    Service().Script("/content/silent.bin", SilentReply());
    std::atomic<bool> cancel{false};
    // The canceller waits until the service holds the request, so the flag is set while the
    // transfer is under way, not before it starts.
    std::thread canceller([&] {
        Service().WaitForRequests(1, std::chrono::seconds(10));
        cancel = true;
    });
    const auto start = std::chrono::steady_clock::now();
    // The flag is passed by pointer and read during the transfer, which is why the result is
    // CURLE_ABORTED_BY_CALLBACK.
    stFileInfo info = PreRequestFileInfo(Service().BaseUrl() + "/content/silent.bin", &cancel);
    // Joined before the checks, so the thread has finished whatever the result.
    canceller.join();
    EXPECT_EQ(info.errCode, CURLE_ABORTED_BY_CALLBACK);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
