/*
 * Runs the size pre-request. SetUp configures a libcurl handle to POST an empty body and keep only
 * the first body block, and PreRequestFileInfo performs it. It then turns the status, the
 * announced length or a JSON "errCode" into an stFileInfo. The time limits live in one
 * process-wide value behind a mutex; each SetUp reads them afresh, so a change applies only to
 * later pre-requests.
 */
#include "downloader/FileInfoRequest.h"

#include <curl/curl.h>
#include <json/json.h>

#include <memory>
#include <mutex>

#include "common/CurlOptions.h"
#include "common/ServiceSettings.h"
#include "downloader/DownloadRequest.h"

namespace {

std::mutex g_limitsLock;
stPreRequestLimits g_limits;

// Keeps the first block of the body and stops the transfer there (libcurl then ends with
// CURLE_WRITE_ERROR): the headers and one block tell all the pre-request needs.
size_t OnPreRequestData(char* block, size_t size, size_t count, void* reply) {
    // Any return other than length makes libcurl end with CURLE_WRITE_ERROR. Returning 0 after
    // appending stops after the first block, -1 stops without keeping anything when no reply
    // string was given, and an empty block returns its own length of 0.
    const size_t length = size * count;
    if (reply == nullptr || length == 0) {
        return length == 0 ? 0 : static_cast<size_t>(-1);
    }
    static_cast<std::string*>(reply)->append(block, length);
    return 0;
}

int OnProgress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return cancel != nullptr && static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

// The "errCode" of a JSON object reply, when it has an integer one; 0 otherwise.
long ErrCodeOfReply(const std::string& reply) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string problem;
    // Only the first block is kept, so a longer reply may be cut mid-object; it then fails to
    // parse and gives 0, like any reply that is not an object.
    if (!reader->parse(reply.data(), reply.data() + reply.size(), &root, &problem) || !root.isObject()) {
        return 0;
    }
    const Json::Value& code = root["errCode"];
    // {"errCode": 7} gives 7; a string "7", a fraction or a value beyond int gives 0.
    return code.isIntegral() && code.isConvertibleTo(Json::intValue) ? static_cast<long>(code.asInt()) : 0;
}

CURLcode SetUp(CURL* handle, const std::string& address, std::string& reply,
               const std::atomic<bool>* cancel) {
    GetServiceSettings(nullptr);  // hands the install settings' CA file to the transport, when there is one
    const stPreRequestLimits limits = GetPreRequestLimits();
    CurlOptionRun run = StartFollowedTransfer(handle, address);
    run.Set(CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    run.Set(CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    run.Set(CURLOPT_WRITEFUNCTION, &OnPreRequestData);
    run.Set(CURLOPT_WRITEDATA, static_cast<void*>(&reply));
    run.Set(CURLOPT_XFERINFOFUNCTION, &OnProgress);
    run.Set(CURLOPT_XFERINFODATA, const_cast<void*>(static_cast<const void*>(cancel)));
    // Without this libcurl never calls OnProgress, and the cancel flag would have no effect.
    run.Set(CURLOPT_NOPROGRESS, 0L);
    run.Set(CURLOPT_POST, 1L);
    // An empty POSTFIELDS of size 0 makes a POST with no body instead of one that reads its body
    // through a read callback.
    run.Set(CURLOPT_POSTFIELDS, "");
    run.Set(CURLOPT_POSTFIELDSIZE, 0L);
    return run.Result();
}

}  // namespace

void SetPreRequestLimits(const stPreRequestLimits& limits) {
    std::lock_guard<std::mutex> lock(g_limitsLock);
    g_limits = limits;
}

stPreRequestLimits GetPreRequestLimits() {
    std::lock_guard<std::mutex> lock(g_limitsLock);
    return g_limits;
}

stFileInfo PreRequestFileInfo(const std::string& address, const std::atomic<bool>* cancel) {
    stFileInfo info;
    if (address.empty()) {
        return info;
    }
    if (!IsHttpAddress(address)) {
        info.errCode = CURLE_UNSUPPORTED_PROTOCOL;
        return info;
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
    if (!handle) {
        info.errCode = CURLE_FAILED_INIT;
        return info;
    }
    std::string reply;
    CURLcode result = SetUp(handle.get(), address, reply, cancel);
    if (result == CURLE_OK) {
        result = curl_easy_perform(handle.get());
    }
    curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &info.httpStatus);
    // CURLE_WRITE_ERROR is the stop that OnPreRequestData causes itself, so it counts as an
    // answer.
    const bool answered = result == CURLE_OK || result == CURLE_WRITE_ERROR;
    if (!answered || info.httpStatus < 200 || info.httpStatus > 300) {
        // A bad status on a finished transfer (for example 404 with CURLE_OK) leaves errCode 0,
        // and the status alone tells the failure.
        info.errCode = result;
        return info;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(handle.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // libcurl reports -1 when no Content-Length came; a length of 0 takes the same path to the
    // reply's errCode.
    if (length > 0) {
        info.fileSize = static_cast<std::uint64_t>(length);
        return info;
    }
    info.errCode = ErrCodeOfReply(reply);
    if (info.errCode == 0) {
        info.errCode = kNoFileSizeError;
    }
    return info;
}
