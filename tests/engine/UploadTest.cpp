/*
 * Tests chunked uploads against a local fake service. A file from Files() is sent in chunks of at
 * most one mebibyte, each as a POST that carries the token, userId, appId and serialNumber headers
 * plus offset and len. Each run ends in TDS_PRESUCCESS or TDS_FAILED. ErrorOf reads back the
 * task's error code and ChunkOffsets the offsets the fake recorded. The cases cover header order
 * and refusal of line breaks, chunk boundaries, and the pre-success hand-shake. They also cover
 * token refresh through /fs/upload/initialize, partly accepted chunks, retries of refused chunks,
 * replies that fail checks, uploads refused before any request, and resuming after a pause.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/SingleUploadTask.h"
#include "tests/engine/ServiceFixture.h"

using enginetest::MakeContent;
using enginetest::StateOf;
using enginetest::WaitForRunEnd;
using enginetest::WaitUntil;

namespace {

constexpr std::uint64_t kMiB = 1048576;

// Builds the JSON body the fake service returns for the refresh call, carrying the new token and
// serial. Its sid-9 and uid-9 are later read back through GetTaskRefreshInfo.
std::string RefreshReply(const std::string& token, const std::string& serial) {
    return "{\"message\":\"success\",\"code\":\"0\",\"data\":{\"token\":\"" + token +
           "\",\"serialNumber\":\"" + serial +
           "\",\"fileSid\":\"sid-9\",\"fileUid\":\"uid-9\",\"url\":\"/upload/chunk\"}}";
}

}  // namespace

class UploadTest : public ServiceFixture {
protected:
    // Returns the task's error code, and copies the status text only when text is given.
    std::uint32_t ErrorOf(std::uint32_t id, std::string* text = nullptr) {
        std::uint32_t error = 0;
        std::string status;
        m_manager->GetTaskState(id, error, status);
        if (text != nullptr) {
            *text = status;
        }
        return error;
    }
    std::vector<std::uint64_t> ChunkOffsets() {
        std::vector<std::uint64_t> offsets;
        for (const FakeChunkRecord& chunk : m_uploads->Chunks()) {
            offsets.push_back(chunk.offset);
        }
        return offsets;
    }
};

TEST(UploadChunkHeaders, LinesComeInKeyOrderThenOffsetLengthAndType) {
    std::mutex lock;
    SingleUploadTask task(lock, 1, "https://h/u", "body", "/d/", "n", 5);
    task.SetHeader("token", "T");
    task.SetHeader("userId", "U");
    task.SetHeader("appId", "A");
    task.SetHeader("serialNumber", "S");
    // The header lines come out sorted by key whatever the SetHeader order, then offset and len as
    // decimal numbers, with the fixed content type last.
    EXPECT_EQ(task.ChunkHeaderLines(1048576, 1),
              (std::vector<std::string>{"appId:A", "serialNumber:S", "token:T", "userId:U", "offset:1048576",
                                        "len:1", "Content-Type:application/octet-stream"}));
    // A value holding a carriage return or a line feed is refused, so one value cannot add a
    // header line.
    EXPECT_FALSE(task.SetHeader("token", "T\r\nX-Injected: 1"));
    EXPECT_FALSE(task.SetHeader("token", "T\nX"));
}

TEST_F(UploadTest, SendsChunksInOrderWithTheProtocolHeaders) {
    // kMiB + 1 bytes splits into one full chunk of 1048576 bytes and a final chunk of 1 byte.
    const std::string content = MakeContent(kMiB + 1);
    std::uint32_t id = AddUpload("two.bin", content);
    ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_PRESUCCESS);
    EXPECT_EQ(m_uploads->Received("SN-1"), content);
    EXPECT_EQ(ChunkOffsets(), (std::vector<std::uint64_t>{0, kMiB}));

    std::vector<RecordedRequest> requests = m_service->RequestsTo(kFakeChunkUploadPath);
    ASSERT_EQ(requests.size(), 2u);
    const std::string lengths[] = {"1048576", "1"};
    const std::string offsets[] = {"0", "1048576"};
    for (size_t index = 0; index < 2; ++index) {
        const RecordedRequest& chunk = requests[index];
        EXPECT_EQ(chunk.method, "POST");
        EXPECT_EQ(chunk.Header("token"), "token-1");
        EXPECT_EQ(chunk.Header("userId"), "4242");
        EXPECT_EQ(chunk.Header("appId"), "cloud_api");
        EXPECT_EQ(chunk.Header("serialNumber"), "SN-1");
        EXPECT_EQ(chunk.Header("offset"), offsets[index]);
        EXPECT_EQ(chunk.Header("len"), lengths[index]);
        EXPECT_EQ(chunk.Header("Content-Type"), "application/octet-stream");
        // The token header appears once per chunk, not repeated.
        EXPECT_EQ(chunk.HeaderCount("token"), 1u);
        EXPECT_EQ(chunk.HeaderCount("Expect"), 0u);  // no 100-continue round trip per chunk
    }

    std::string sid = "x", uid = "y", flag;
    // With no refresh, GetTaskRefreshInfo returns false and empties sid and uid, yet still fills
    // in the flag.
    EXPECT_FALSE(m_manager->GetTaskRefreshInfo(id, sid, uid, flag));
    EXPECT_EQ(flag, "flag-of-the-upload");
    EXPECT_EQ(sid + uid, "");
}

TEST_F(UploadTest, AFileOfExactlyOneMebibyteIsOneChunk) {
    std::uint32_t id = AddUpload("one.bin", MakeContent(kMiB));
    ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_PRESUCCESS);
    std::vector<FakeChunkRecord> chunks = m_uploads->Chunks();
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].offset, 0u);
    // A file of exactly kMiB bytes is one chunk and produces no empty second chunk.
    EXPECT_EQ(chunks[0].length, kMiB);
}

TEST_F(UploadTest, PreSuccessIsReportedExactlyOncePerArrival) {
    std::uint32_t id = AddUpload("once.bin", MakeContent(1000));
    ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_PRESUCCESS);
    // The first query after the run reports the pre-success and consumes it; later queries return
    // false until the state is reached again.
    EXPECT_TRUE(m_manager->NeedReqPreSuccess(id));
    EXPECT_FALSE(m_manager->NeedReqPreSuccess(id));
    EXPECT_FALSE(m_manager->NeedReqPreSuccess(id));
    // Running again reaches the state again (the server holds everything): one more report.
    ContinueWhenReleased(id);
    ASSERT_TRUE(WaitUntil([&] { return m_manager->NeedReqPreSuccess(id); }));
    EXPECT_FALSE(m_manager->NeedReqPreSuccess(id));
    EXPECT_TRUE(TraceContains("compeleted by an excetion path."));
    // The caller ends the hand-shake.
    m_manager->SetTaskStatus(id, TDS_COMPLETED, "success");
    std::uint32_t error = 0;
    std::string text;
    EXPECT_EQ(m_manager->GetTaskState(id, error, text), TDS_COMPLETED);
    EXPECT_EQ(text, "success");
    // Once the task is TDS_COMPLETED, no more pre-success reports are made.
    EXPECT_FALSE(m_manager->NeedReqPreSuccess(id));
}

TEST_F(UploadTest, ARejectedTokenOnTheFirstChunkIsRefreshedOnceAndTheChunkResent) {
    const std::string content = MakeContent(kMiB + 10);
    std::ofstream(Files() + "tok.bin", std::ios::binary) << content;
    // The fake is told to expect SN-2 with token-2. The first chunk goes out with the stale token,
    // and the checks below show that it got errCode 1004.
    m_uploads->ExpectUpload("SN-2", "token-2", content.size());
    m_service->Script("/fs/upload/initialize", ScriptedReply::Json(RefreshReply("token-2", "SN-2")));
    std::string url = UploadUrl(), body = "parent_id=7&name=tok.bin&size=1", dir = Files(), name = "tok.bin";
    std::uint32_t id =
        m_manager->AddUploadtask(url, body, dir, name, "stale", "4242", "cloud_api", "SN-1", content.size());
    ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_PRESUCCESS);
    EXPECT_EQ(m_uploads->Received("SN-2"), content);

    std::vector<RecordedRequest> refreshes = m_service->RequestsTo("/fs/upload/initialize");
    ASSERT_EQ(refreshes.size(), 1u);
    // The refresh request sends again the body given to AddUploadtask.
    EXPECT_EQ(refreshes[0].body, body);
    std::vector<FakeChunkRecord> chunks = m_uploads->Chunks();
    // Three chunks: the refused first one, then offset 0 again with the new token and serial, then
    // the last 10 bytes.
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].errCode, 1004);
    EXPECT_EQ(chunks[1].token, "token-2");
    EXPECT_EQ(chunks[1].serialNumber, "SN-2");
    EXPECT_EQ(chunks[1].offset, 0u);

    std::string sid, uid, flag;
    m_manager->GetTaskRefreshInfo(id, sid, uid, flag);
    EXPECT_EQ(sid, "sid-9");
    EXPECT_EQ(uid, "uid-9");
}

TEST_F(UploadTest, ASecondRejectedTokenFailsWithoutAnotherRefresh) {
    // The refreshed serial is one the fake was never told to expect.
    m_service->Script("/fs/upload/initialize", ScriptedReply::Json(RefreshReply("token-2", "SN-unknown")));
    m_uploads->InjectErrCode(1004, 1);  // the first chunk's token is refused
    std::uint32_t id = AddUpload("again.bin", MakeContent(100), "SN-1", "token-1");
    ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_FAILED);
    EXPECT_EQ(ErrorOf(id), ERRCODE_TOKEN_INVALID);
    // Exactly one refresh is made; a second refusal ends the task rather than refreshing again.
    EXPECT_EQ(m_service->RequestsTo("/fs/upload/initialize").size(), 1u);
    EXPECT_TRUE(TraceContains("SingleUploadTask::StartTask RefreshToken failed"));
}

TEST_F(UploadTest, ARejectedTokenAfterProgressFailsAtOnce) {
    m_uploads->InjectErrCode(1004, 1, 1);
    std::uint32_t id = AddUpload("late.bin", MakeContent(2 * kMiB + 5));
    ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_FAILED);
    EXPECT_EQ(ErrorOf(id), ERRCODE_TOKEN_INVALID);
    // The refusal comes after the first chunk succeeded, so no refresh is tried and only offsets 0
    // and kMiB were sent.
    EXPECT_TRUE(m_service->RequestsTo("/fs/upload/initialize").empty());
    EXPECT_EQ(ChunkOffsets(), (std::vector<std::uint64_t>{0, kMiB}));
}

TEST_F(UploadTest, AServerThatTakesHalfAChunkGetsTheRest) {
    const std::string content = MakeContent(kMiB + 300);
    m_uploads->AcceptOnlyPartOfNextChunk(kMiB / 2);
    std::uint32_t id = AddUpload("half.bin", content);
    ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_PRESUCCESS);
    EXPECT_EQ(m_uploads->Received("SN-1"), content);
    std::vector<FakeChunkRecord> chunks = m_uploads->Chunks();
    // The server took kMiB/2 of the first chunk, so the second starts at 524288 and carries the
    // remaining 524288 bytes plus the 300-byte tail, 524588 in all.
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[1].offset, kMiB / 2);
    EXPECT_EQ(chunks[1].length, kMiB / 2 + 300);
}

TEST_F(UploadTest, RefusedChunksAreRetriedFiveTimesThenFailWithTheReply) {
    // Each injection is made before its upload is added: a worker may send the first chunk at once.
    m_uploads->InjectErrCode(7, 2);
    std::uint32_t recovers = AddUpload("recover.bin", MakeContent(500), "SN-R", "token-R");
    // Two refusals are within the retry limit, so this upload succeeds.
    ASSERT_EQ(WaitForRunEnd(*m_manager, recovers), TDS_PRESUCCESS);

    m_uploads->InjectErrCode(7, 6);
    std::uint32_t id = AddUpload("refused.bin", MakeContent(500), "SN-F", "token-F");
    ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_FAILED);
    std::string text;
    EXPECT_EQ(ErrorOf(id, &text), 7u);
    // The failure text is the server's raw reply.
    EXPECT_EQ(text, "{\"errCode\":7}");
    // 3 chunks for the first upload (two refused, one accepted) plus 6 for the second: the first
    // try and five retries.
    EXPECT_EQ(m_uploads->Chunks().size(), 3u + 6u);
}

TEST_F(UploadTest, RepliesThatCannotBeTrustedFailWithInvalidData) {
    struct Case {
        const char* what;
        ScriptedReply reply;
    };
    // Each reply is not a JSON object, lacks a usable offset, or gives an offset that does not
    // move forward or lies past the end. The deep nesting is an array 100000 levels deep.
    const Case cases[] = {
        {"html", ScriptedReply::Status(200, "<html>busy</html>")},
        {"empty object", ScriptedReply::Json("{}")},
        {"array", ScriptedReply::Json("[1]")},
        {"offset as text", ScriptedReply::Json("{\"errCode\":0,\"offset\":\"5\"}")},
        {"offset that does not advance", ScriptedReply::Json("{\"errCode\":0,\"offset\":0,\"finished\":0}")},
        {"offset past the end", ScriptedReply::Json("{\"errCode\":0,\"offset\":999999,\"finished\":0}")},
        {"deep nesting", ScriptedReply::Json(std::string(100000, '[') + std::string(100000, ']'))},
    };
    int index = 0;
    for (const Case& c : cases) {
        m_service->Script(kFakeChunkUploadPath, c.reply);
        // Each case gets its own file name and serial (SN-B0, SN-B1, ...).
        std::uint32_t id =
            AddUpload("bad" + std::to_string(index), MakeContent(100), "SN-B" + std::to_string(index));
        ++index;
        EXPECT_EQ(WaitForRunEnd(*m_manager, id), TDS_FAILED) << c.what;
        EXPECT_EQ(ErrorOf(id), 13u) << c.what;
    }
}

TEST_F(UploadTest, UploadsThatCannotBeSentFailWithoutARequest) {
    // The local file changed size since the upload was added.
    std::uint32_t changed = AddUpload("changed.bin", MakeContent(5000));
    // (The task may already be running; the file is rewritten before it is added in the next case.)
    ASSERT_NE(WaitForRunEnd(*m_manager, changed), TDS_WAITING);
    // Requests from the first case are dropped, so the final check covers only the later cases.
    m_service->ClearRequests();

    std::ofstream(Files() + "grown.bin", std::ios::binary) << MakeContent(6000);
    std::string url = UploadUrl(), body = "b", dir = Files(), name = "grown.bin";
    // The declared size of 5000 does not match the 6000-byte file, so the run fails before
    // sending.
    std::uint32_t grown = m_manager->AddUploadtask(url, body, dir, name, "token-1", "1", "a", "SN-1", 5000);
    EXPECT_EQ(WaitForRunEnd(*m_manager, grown), TDS_FAILED);
    EXPECT_EQ(ErrorOf(grown), 13u);

    std::ofstream(Files() + "zero.bin", std::ios::binary) << "";
    name = "zero.bin";
    std::uint32_t zero = m_manager->AddUploadtask(url, body, dir, name, "token-1", "1", "a", "SN-1", 0);
    EXPECT_EQ(WaitForRunEnd(*m_manager, zero), TDS_FAILED);
    EXPECT_TRUE(TraceContains("[ERROR] SingleUploadTask::StartTask File size is zero."));

    // A plain http address to the same service is refused.
    std::string plain = "http://127.0.0.1:" + std::to_string(m_service->Port()) + kFakeChunkUploadPath;
    name = "grown.bin";
    std::uint32_t insecure =
        m_manager->AddUploadtask(plain, body, dir, name, "token-1", "1", "a", "SN-1", 6000);
    EXPECT_EQ(WaitForRunEnd(*m_manager, insecure), TDS_FAILED);

    std::uint32_t injected =
        m_manager->AddUploadtask(url, body, dir, name, "token-1\r\nX-Extra: 1", "1", "a", "SN-1", 6000);
    EXPECT_EQ(WaitForRunEnd(*m_manager, injected), TDS_FAILED);

    name = "missing.bin";
    // No file of this name was written.
    std::uint32_t missing = m_manager->AddUploadtask(url, body, dir, name, "token-1", "1", "a", "SN-1", 10);
    EXPECT_EQ(WaitForRunEnd(*m_manager, missing), TDS_FAILED);
    EXPECT_EQ(ErrorOf(missing), 2u);  // the Win32 number of a missing file

    // None of these uploads reached the chunk endpoint.
    EXPECT_TRUE(m_service->RequestsTo(kFakeChunkUploadPath).empty());
}

TEST_F(UploadTest, ARefreshedTokenWithALineBreakIsRefused) {
    m_service->Script("/fs/upload/initialize",
                      ScriptedReply::Json(RefreshReply("token-2\\r\\nX-Extra: 1", "SN-2")));
    m_uploads->InjectErrCode(1004, 1);
    std::uint32_t id = AddUpload("crlf.bin", MakeContent(100), "SN-1", "token-1");
    ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_FAILED);
    EXPECT_EQ(ErrorOf(id), ERRCODE_TOKEN_INVALID);
    // Only the first, refused chunk was sent.
    EXPECT_EQ(m_uploads->Chunks().size(), 1u);
}

TEST_F(UploadTest, APausedUploadResumesFromTheLastConfirmedOffset) {
    TransferTimings timings = GetTransferTimings();
    timings.retryWatchIntervalMs = 100;  // time to pause while refused chunks are retried
    SetTransferTimings(timings);
    const std::string content = MakeContent(2 * kMiB + 1);
    m_uploads->InjectErrCode(7, 5, 1);
    std::uint32_t id = AddUpload("paused.bin", content);
    // The pause comes once at least two chunks were recorded, while refused chunks are being
    // retried.
    ASSERT_TRUE(WaitUntil([&] { return m_uploads->Chunks().size() >= 2; }));
    m_manager->PauseTask(id);
    ContinueWhenReleased(id);
    ASSERT_EQ(WaitForRunEnd(*m_manager, id), TDS_PRESUCCESS);
    EXPECT_EQ(m_uploads->Received("SN-1"), content);
    std::vector<FakeChunkRecord> chunks = m_uploads->Chunks();
    EXPECT_EQ(chunks[0].offset, 0u);
    for (size_t index = 1; index + 1 < chunks.size(); ++index) {
        EXPECT_EQ(chunks[index].offset, kMiB)
            << index;  // every retry and the resume start where the server stood
    }
    // The last chunk carries the final byte at offset 2*kMiB, which is 2097152.
    EXPECT_EQ(chunks.back().offset, 2 * kMiB);
}
