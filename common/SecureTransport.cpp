/*
 * Keeps the process-wide CA file under a mutex and applies the shared libcurl rules to a handle,
 * stopping at the first option that libcurl rejects.
 */
#include "common/SecureTransport.h"

#include <mutex>

namespace {

std::mutex g_caFileLock;
std::string g_caFile;

}  // namespace

bool IsHttpsUrl(const std::string& url) {
    static const char kScheme[] = "https://";
    // sizeof counts the closing NUL, so 8 characters are compared, without regard to case.
    return url.size() >= sizeof(kScheme) - 1 && curl_strnequal(url.c_str(), kScheme, sizeof(kScheme) - 1);
}

void SetTrustedCaFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_caFileLock);
    g_caFile = path;
}

std::string GetTrustedCaFile() {
    std::lock_guard<std::mutex> lock(g_caFileLock);
    return g_caFile;
}

CURLcode ApplySecureTransport(CURL* handle, const std::string& url) {
    const std::string caFile = GetTrustedCaFile();
    CURLcode result = curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // A transfer that starts on https may only be redirected to https; one that starts on http may
    // go to either.
    if (result == CURLE_OK) {
        result =
            curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, IsHttpsUrl(url) ? "https" : "http,https");
    }
    if (result == CURLE_OK) {
        result = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    }
    if (result == CURLE_OK) {
        result = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    }
    if (result == CURLE_OK && !caFile.empty()) {
        result = curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
    }
    return result;
}
