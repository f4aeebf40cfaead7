/*
 * Fakes the upload server's chunk endpoint. One route handler shares a State with the test-facing
 * methods: it checks each POSTed chunk against the announced uploads and appends its body. The
 * State is held by shared_ptr and captured by the lambda, so the handler keeps working for as long
 * as the service holds it. Every access goes through State::lock. A test announces uploads with
 * ExpectUpload before their chunks arrive, may queue injected errCodes, partial takes and a
 * one-shot action, and reads Received and Chunks afterwards.
 */
#include "tests/support/routes/UploadChunkRoutes.h"

#include <algorithm>
#include <utility>

#include "tests/support/FakeCloudService.h"

namespace {

// Only plain decimal digits are accepted. An empty or signed header clears `valid` and yields 0,
// which the handler answers with kFakeUploadBadOffset, for "len" as well as "offset". Digits
// beyond the uint64 range make std::stoull throw.
std::uint64_t NumberHeader(const RecordedRequest& request, const char* name, bool& valid) {
    const std::string text = request.Header(name);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        valid = false;
        return 0;
    }
    return std::stoull(text);
}

ScriptedReply ErrCodeReply(int errCode) {
    return ScriptedReply::Json("{\"errCode\":" + std::to_string(errCode) + "}");
}

}  // namespace

FakeChunkUploadRoutes::FakeChunkUploadRoutes(FakeCloudService& service, std::string path)
    : m_state(std::make_shared<State>()) {
    std::shared_ptr<State> state = m_state;
    service.SetRoute("POST", path, [state](const RecordedRequest& request) {
        std::lock_guard<std::mutex> guard(state->lock);
        FakeChunkRecord record{request.Header("serialNumber"), request.Header("token"), 0, 0, 0};
        bool numbersValid = true;
        record.offset = NumberHeader(request, "offset", numbersValid);
        record.length = NumberHeader(request, "len", numbersValid);
        // Every answer, success or error, goes through here, so each request is recorded in
        // arrival order with the errCode it got.
        auto answer = [&](ScriptedReply reply, int errCode) {
            record.errCode = errCode;
            state->chunks.push_back(record);
            return reply;
        };
        // The count of recorded chunks is this request's ordinal. An injection at ordinal 3
        // therefore hits the fourth request overall, before any serial, token or offset check.
        auto injected = state->injected.find(state->chunks.size());
        if (injected != state->injected.end()) {
            return answer(ErrCodeReply(injected->second), injected->second);
        }
        auto found = state->uploads.find(record.serialNumber);
        // An unknown serial number and a wrong token both get 1004.
        if (found == state->uploads.end() || found->second.token != record.token) {
            return answer(ErrCodeReply(1004), 1004);
        }
        Upload& upload = found->second;
        // The offset must equal the bytes held. With 4096 bytes held only offset 4096 passes, and
        // a resend at 0 gets kFakeUploadBadOffset.
        if (!numbersValid || record.offset != upload.received.size()) {
            return answer(ErrCodeReply(kFakeUploadBadOffset), kFakeUploadBadOffset);
        }
        if (record.length != request.body.size()) {
            return answer(ErrCodeReply(kFakeUploadBadLength), kFakeUploadBadLength);
        }
        std::uint64_t taken = request.body.size();
        // A queued limit is used up by the next chunk that gets this far, even when the limit
        // exceeds the body. A 1000-byte body under a limit of 300 stores 300 bytes and answers
        // offset 300, so the client must resend from there.
        if (!state->partial.empty()) {
            taken = std::min<std::uint64_t>(taken, state->partial.front());
            state->partial.erase(state->partial.begin());
        }
        upload.received.append(request.body, 0, taken);
        if (state->afterNextChunk) {
            // exchange empties the slot before the call, so the action runs once. It runs with the
            // non-recursive lock held, so it must not call this object's methods.
            std::exchange(state->afterNextChunk, nullptr)();
        }
        // The comparison is >=, so a body that overshoots the total still finishes; finishedFlag
        // is sent only then.
        const bool finished = upload.received.size() >= upload.totalSize;
        std::string json = "{\"errCode\":0,\"offset\":" + std::to_string(upload.received.size()) +
                           ",\"finished\":" + (finished ? "1" : "0");
        if (finished) {
            json += ",\"finishedFlag\":\"" + upload.finishedFlag + "\"";
        }
        return answer(ScriptedReply::Json(json + "}"), 0);
    });
}

void FakeChunkUploadRoutes::ExpectUpload(const std::string& serialNumber, const std::string& token,
                                         std::uint64_t totalSize, const std::string& finishedFlag) {
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->uploads[serialNumber] = Upload{token, totalSize, finishedFlag, std::string()};
}

void FakeChunkUploadRoutes::InjectErrCode(int errCode, int times, int afterChunks) {
    std::lock_guard<std::mutex> guard(m_state->lock);
    // Ordinals are absolute. With 2 chunks recorded, afterChunks 1 and times 2 mark ordinals 3 and
    // 4, the fourth and fifth requests.
    const size_t first = m_state->chunks.size() + static_cast<size_t>(afterChunks);
    for (int index = 0; index < times; ++index) {
        m_state->injected[first + static_cast<size_t>(index)] = errCode;
    }
}

void FakeChunkUploadRoutes::AcceptOnlyPartOfNextChunk(std::uint64_t bytes) {
    std::lock_guard<std::mutex> guard(m_state->lock);
    // Limits queue up in order, one for each chunk that reaches the store step.
    m_state->partial.push_back(bytes);
}

void FakeChunkUploadRoutes::AfterNextChunk(std::function<void()> action) {
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->afterNextChunk = std::move(action);
}

std::string FakeChunkUploadRoutes::Received(const std::string& serialNumber) const {
    std::lock_guard<std::mutex> guard(m_state->lock);
    auto found = m_state->uploads.find(serialNumber);
    // An unknown serial number gives an empty string, the same as an upload with no bytes yet.
    return found == m_state->uploads.end() ? std::string() : found->second.received;
}

std::vector<FakeChunkRecord> FakeChunkUploadRoutes::Chunks() const {
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->chunks;
}
