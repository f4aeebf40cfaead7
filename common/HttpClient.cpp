#include "common/HttpClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "common/HttpCookieList.h"
#include "common/SecureTransport.h"
#include "common/Trace.h"
#include "platform/Win32Error.h"

// The client identifier is fixed for the build.
const char kHttpUserAgentLine[] = "User-Agent:curl/9C4E2B71-5A3F-4D86-B0E7-13F2A6C58D94";

namespace {

constexpr char kDefaultProxyAddress[] = "127.0.0.1:8998";
constexpr long kDnsCacheSeconds = 259200;  // three days

std::mutex g_limitsLock;
HttpClientLimits g_limits;

using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// The abort flag of the calling thread's transfers (ScopedTransferAbort), or null.
thread_local const std::atomic<bool>* t_transferAbort = nullptr;

bool IsTransferAborted() {
    return t_transferAbort != nullptr && t_transferAbort->load();
}

// Progress function of a transfer that may be aborted: a non-zero answer makes libcurl stop it.
int StopWhenAborted(void* abort, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(abort)->load() ? 1 : 0;
}

// The reply text of a post and its limit.
struct ReplySink {
    std::string* reply = nullptr;
    std::uint64_t limit = 0;
    bool tooLong = false;
};

// Write function of a post: appends each block to the reply text; a reply that would grow beyond the
// limit ends the transfer (a reply without a length announced is only known to be too long here).
size_t AppendToReply(char* data, size_t size, size_t count, void* userdata) {
    auto* sink = static_cast<ReplySink*>(userdata);
    const size_t bytes = size * count;
    if (sink == nullptr || sink->reply == nullptr || bytes == 0) {
        return static_cast<size_t>(-1);  // aborts the transfer
    }
    if (sink->reply->size() + bytes > sink->limit) {
        sink->tooLong = true;
        return static_cast<size_t>(-1);
    }
    sink->reply->append(data, bytes);
    return bytes;
}

struct FileSink {
    int fd = -1;
};

// Write function of a download: writes each block to the open file.
size_t WriteToFile(char* data, size_t size, size_t count, void* userdata) {
    auto* sink = static_cast<FileSink*>(userdata);
    const size_t bytes = size * count;
    if (sink == nullptr || sink->fd < 0 || data == nullptr) {
        return 0;
    }
    size_t written = 0;
    while (written < bytes) {
        const ssize_t n = ::write(sink->fd, data + written, bytes - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        written += static_cast<size_t>(n);
    }
    return written;
}

void SetCommonTransferOptions(CURL* handle, const std::string& url, const HttpClientLimits& limits) {
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");
    ApplyStoredCookies(handle);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_DNS_CACHE_TIMEOUT, kDnsCacheSeconds);
    curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
    if (t_transferAbort != nullptr) {
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &StopWhenAborted);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(t_transferAbort));
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    } else {
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 1L);
    }
}

// The status of the last response; 0 when none arrived or it cannot be read.
long ResponseCode(CURL* handle) {
    long code = 0;
    return curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK ? code : 0;
}

// A temporary file beside `path`, created exclusively. Returns the descriptor or -1 (errno set).
int CreateTemporaryBeside(const std::string& path, std::string& temporaryPath) {
    static std::atomic<unsigned> counter{0};
    for (int tries = 0; tries < 100; ++tries) {
        temporaryPath = path + ".part" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// The Win32 number that creating a file reports: a missing folder is a missing path, not a missing file.
unsigned long FileCreationError(int error) {
    return error == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(error);
}

}  // namespace

ScopedTransferAbort::ScopedTransferAbort(const std::atomic<bool>& abort) : m_previous(t_transferAbort) {
    t_transferAbort = &abort;
}

ScopedTransferAbort::~ScopedTransferAbort() {
    t_transferAbort = m_previous;
}

HttpTransferRecord::HttpTransferRecord() {
    std::strncpy(proxyAddress, kDefaultProxyAddress, 32);
}

HttpTransferRecord::~HttpTransferRecord() {
    Release();
}

void HttpTransferRecord::Release() {
    if (handle != nullptr) {
        curl_easy_cleanup(handle);
        handle = nullptr;
    }
}

void SetHttpClientLimits(const HttpClientLimits& limits) {
    std::lock_guard<std::mutex> lock(g_limitsLock);
    g_limits = limits;
}

HttpClientLimits GetHttpClientLimits() {
    std::lock_guard<std::mutex> lock(g_limitsLock);
    return g_limits;
}

int HttpClient::Post(HttpTransferRecord& record, const std::string& url, const std::string& body,
                     std::string& reply) {
    if (record.handle == nullptr && (record.handle = curl_easy_init()) == nullptr) {
        return kNoHandle;
    }
    CURL* handle = record.handle;
    const HttpClientLimits limits = GetHttpClientLimits();
    if (record.verbose) {
        curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, record.debugCallback);
    }
    if (record.useProxy) {
        curl_easy_setopt(handle, CURLOPT_PROXY, record.proxyAddress);
        curl_easy_setopt(handle, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
        curl_easy_setopt(handle, CURLOPT_HTTPPROXYTUNNEL, 1L);
    }
    HeaderList headers(curl_slist_append(nullptr, kHttpUserAgentLine), &curl_slist_free_all);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    SetCommonTransferOptions(handle, url, limits);
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
    ReplySink sink{&reply, record.replyLimit, false};
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendToReply);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    // A length announced beyond the limit is refused before any of the body is read.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(record.replyLimit));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.postTimeout.count()));
    if (ApplySecureTransport(handle, url) != CURLE_OK) {
        OutputDebugFormat("[ERROR] HttpClient::Post cannot apply the transport security options.\n");
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
        return kTransferFailed;
    }

    int result = kTransferFailed;
    for (int attempt = 1; attempt <= limits.postAttempts; ++attempt) {
        reply.clear();
        sink.tooLong = false;
        record.lastResult = curl_easy_perform(handle);
        if (sink.tooLong) {
            record.lastResult = CURLE_FILESIZE_EXCEEDED;
        }
        record.lastStatus = ResponseCode(handle);
        if (record.lastResult == CURLE_OK && record.lastStatus == 200) {
            SaveCookies(handle);
            result = kSuccess;
            break;
        }
        if (record.lastResult == CURLE_FILESIZE_EXCEEDED || IsTransferAborted()) {
            break;  // the same reply would be refused again, or the caller stops the transfer
        }
        if (attempt < limits.postAttempts) {
            std::this_thread::sleep_for(limits.retryPause);
        }
    }
    if (result != kSuccess) {
        std::string().swap(reply);  // gives back the memory of a long refused reply
    }
    // The header list dies with this call; the handle must not point at it afterwards.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    return result;
}

int HttpClient::DownLoadFile(HttpTransferRecord& record, const std::string& path, const std::string& url) {
    if (record.handle == nullptr && (record.handle = curl_easy_init()) == nullptr) {
        return kNoHandle;
    }
    CURL* handle = record.handle;
    std::string temporaryPath;
    FileSink sink;
    sink.fd = CreateTemporaryBeside(path, temporaryPath);
    if (sink.fd < 0) {
        const unsigned long error = FileCreationError(errno);
        OutputDebugFormat("HttpClient::DownLoadFile CreateFile failed for File[%s],Errorcode[%d].",
                          path.c_str(), static_cast<int>(error));
        return static_cast<int>(error);
    }
    const HttpClientLimits limits = GetHttpClientLimits();
    if (record.verbose && record.debugCallback != nullptr) {
        curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, record.debugCallback);
    }
    if (record.useProxy) {
        curl_easy_setopt(handle, CURLOPT_PROXY, record.proxyAddress);
        curl_easy_setopt(handle, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
    }
    SetCommonTransferOptions(handle, url, limits);
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);     // a handle that posted before must not post again
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, 0L);  // nor keep the post's total time-out
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(0));  // nor its reply limit
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.downloadLowSpeedTime.count()));
    curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kContentReceiveBufferBytes);

    CURLcode performed = ApplySecureTransport(handle, url);
    if (performed == CURLE_OK) {
        performed = curl_easy_perform(handle);
    }
    const bool closed = ::close(sink.fd) == 0;
    long code = 0;
    const CURLcode codeRead = curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code);
    if (performed == CURLE_OK && closed && codeRead == CURLE_OK && (code == 200 || code == 206)) {
        if (::rename(temporaryPath.c_str(), path.c_str()) == 0) {
            SaveCookies(handle);
            return kSuccess;
        }
        const unsigned long error = FileCreationError(errno);
        OutputDebugFormat("HttpClient::DownLoadFile CreateFile failed for File[%s],Errorcode[%d].",
                          path.c_str(), static_cast<int>(error));
        ::unlink(temporaryPath.c_str());
        return static_cast<int>(error);
    }
    OutputDebugFormat("server shut up =%d, retCode=%d\n", static_cast<int>(codeRead), static_cast<int>(code));
    ::unlink(temporaryPath.c_str());
    return kTransferFailed;
}

void HttpClient::SaveCookies(CURL* handle) {
    StoreCookiesOf(handle);
}
