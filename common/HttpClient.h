#pragma once
// The thin HTTP layer over libcurl's easy interface: form posts with a fixed User-Agent line, the
// process-wide cookie list and a bounded number of attempts, and downloads of one address into a file.
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

// Largest reply body that a post accepts unless the caller says otherwise; far beyond any real reply.
constexpr std::uint64_t kDefaultReplyLimitBytes = 64ull * 1024 * 1024;

// One transfer, owned by the caller (usually a local of the calling function). The handle is created by
// the first call that needs it and released with the record.
struct HttpTransferRecord {
    CURL* handle = nullptr;
    bool verbose = false;
    bool useProxy = false;
    char proxyAddress[34] = {};
    curl_debug_callback debugCallback = nullptr;
    // Largest reply body that Post takes; a longer reply ends the call at once, before it is kept whole.
    std::uint64_t replyLimit = kDefaultReplyLimitBytes;
    // What the last attempt of Post met, for the caller's log: libcurl's own result (CURLE_FILESIZE_EXCEEDED
    // for a reply beyond the limit) and the HTTP status (0 when none arrived).
    CURLcode lastResult = CURLE_OK;
    long lastStatus = 0;

    HttpTransferRecord();
    ~HttpTransferRecord();
    HttpTransferRecord(const HttpTransferRecord&) = delete;
    HttpTransferRecord& operator=(const HttpTransferRecord&) = delete;

    // Releases the handle now (curl_easy_cleanup); the record can be used again afterwards.
    void Release();
};

// Attempts and time-outs of the client. The defaults are the product's values; tests shorten them.
struct HttpClientLimits {
    int postAttempts = 4;
    std::chrono::milliseconds retryPause{50};
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds postTimeout{10000};
    std::chrono::seconds downloadLowSpeedTime{30};
};

void SetHttpClientLimits(const HttpClientLimits& limits);
HttpClientLimits GetHttpClientLimits();

// The User-Agent line that every post carries (no blank after the colon).
extern const char kHttpUserAgentLine[];

// Ends the calling thread's transfers early: while an instance lives on a thread and its flag is set,
// every transfer that thread runs (posts with their retries, and downloads) stops within about a second
// and fails; a download then leaves no file behind. Workers that their owner must be able to end during a
// stalled transfer hold one. Instances nest; the flag must outlive the instance.
class ScopedTransferAbort {
public:
    explicit ScopedTransferAbort(const std::atomic<bool>& abort);
    ~ScopedTransferAbort();
    ScopedTransferAbort(const ScopedTransferAbort&) = delete;
    ScopedTransferAbort& operator=(const ScopedTransferAbort&) = delete;

private:
    const std::atomic<bool>* m_previous;
};

class HttpClient {
public:
    static constexpr int kSuccess = 0;
    static constexpr int kNoHandle = 2;
    static constexpr int kTransferFailed = 22;

    // Posts the form body; 0 with the body of the successful attempt in `reply`, 2 when no handle could
    // be made, 22 when every attempt failed or the reply was longer than the record's limit (which is
    // not tried again). An attempt succeeds only when libcurl completes the transfer and the status is
    // 200. The record keeps what the last attempt met.
    static int Post(HttpTransferRecord& record, const std::string& url, const std::string& body,
                    std::string& reply);

    // Fetches the address into the file: 0 on success (status 200 or 206), 2 when no handle could be
    // made, the Win32 error number when the file cannot be created, 22 when the transfer failed. The
    // content goes to a temporary name beside the file and replaces the file only after a complete
    // transfer, so a failure never destroys a file that was there.
    static int DownLoadFile(HttpTransferRecord& record, const std::string& path, const std::string& url);

    // Replaces the process-wide cookie list with the cookies that the handle holds.
    static void SaveCookies(CURL* handle);
};
