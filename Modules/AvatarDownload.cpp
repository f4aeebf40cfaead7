/*
 * Fetches an avatar address with libcurl into a string and decodes it into an image. The limits
 * live in a process-wide record that is copied under a mutex. One Transfer carries the byte cap
 * and the abort flag to both callbacks. DownloadAvatar takes one copy of the limits, lets Fetch
 * set the options and run the transfer, and decodes the body only on success.
 */
#include "Modules/AvatarDownload.h"

#include <curl/curl.h>

#include <mutex>

#include "common/Image.h"
#include "common/Log.h"
#include "common/SecureTransport.h"
#include "common/ServiceSettings.h"
#include "common/Trace.h"

namespace {

// Both SetAvatarDownloadLimits and GetAvatarDownloadLimits lock this, so a download never copies a
// half-written set of limits.
std::mutex g_limitsLock;
AvatarDownloadLimits g_limits;

struct Transfer {
    std::string body;
    std::size_t maxBytes = 0;
    const std::atomic<bool>* abort = nullptr;
};

size_t AppendCapped(char* data, size_t size, size_t count, void* userdata) {
    auto* transfer = static_cast<Transfer*>(userdata);
    const size_t bytes = size * count;
    if (transfer->body.size() + bytes > transfer->maxBytes) {
        return 0;  // above the cap: libcurl ends the transfer with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// A nonzero return makes libcurl abort the transfer with CURLE_ABORTED_BY_CALLBACK; a null flag
// never aborts.
int CheckAbort(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<const Transfer*>(userdata);
    return transfer->abort != nullptr && transfer->abort->load() ? 1 : 0;
}

CURLcode Fetch(CURL* handle, const std::string& address, const AvatarDownloadLimits& limits,
               Transfer& transfer) {
    curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
    // With signals off, libcurl's time-outs do not rely on SIGALRM.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.timeout.count()));
    // Lets libcurl refuse a body whose announced length exceeds the cap; AppendCapped still covers
    // bodies whose length is not announced.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendCapped);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    // Progress callbacks are off by default, and turning them on is what makes CheckAbort run.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CheckAbort);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode secured = ApplySecureTransport(handle, address);
    // A failing secure-transport setup is returned as it is, and no request is sent.
    return secured != CURLE_OK ? secured : curl_easy_perform(handle);
}

}  // namespace

void SetAvatarDownloadLimits(const AvatarDownloadLimits& limits) {
    std::lock_guard<std::mutex> lock(g_limitsLock);
    g_limits = limits;
}

AvatarDownloadLimits GetAvatarDownloadLimits() {
    std::lock_guard<std::mutex> lock(g_limitsLock);
    return g_limits;
}

std::shared_ptr<const Image> DownloadAvatar(const std::string& address, const std::atomic<bool>* abort) {
    if (address.empty()) {
        return nullptr;
    }
    GetServiceSettings();  // reading the install settings hands their CA file, if any, to the transport
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
    if (!handle) {
        return nullptr;
    }
    Transfer transfer;
    // One copy feeds both the curl options and the write cap, so a concurrent
    // SetAvatarDownloadLimits cannot make them disagree.
    const AvatarDownloadLimits limits = GetAvatarDownloadLimits();
    transfer.maxBytes = limits.maxBytes;
    transfer.abort = abort;
    const CURLcode result = Fetch(handle.get(), address, limits, transfer);
    if (result == CURLE_OPERATION_TIMEDOUT) {
        OutputDebugFormat("[WARNING]CUserModule::DownLoadHeadICON timeout.");
    }
    long status = 0;
    curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    if (result == CURLE_OK && status >= 200 && status <= 300) {
        return LoadImageFromMemory(transfer.body.size(), transfer.body.data());
    }
    CLOUD_LOG << "Login By CUserModule::DownLoadHeadICON failed with error:" << static_cast<int>(result);
    return nullptr;
}
