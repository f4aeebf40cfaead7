#include "common/HttpCookieList.h"

#include <mutex>

namespace {

std::mutex g_cookieLock;
std::vector<std::string> g_cookies;

}  // namespace

void ApplyStoredCookies(CURL* handle) {
    std::lock_guard<std::mutex> lock(g_cookieLock);
    if (g_cookies.empty()) {
        curl_easy_setopt(handle, CURLOPT_COOKIELIST, "ALL");
        return;
    }
    for (const std::string& line : g_cookies) {
        curl_easy_setopt(handle, CURLOPT_COOKIELIST, line.c_str());
    }
}

void StoreCookiesOf(CURL* handle) {
    if (handle == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(g_cookieLock);
    curl_slist* cookies = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_COOKIELIST, &cookies) == CURLE_OK && cookies != nullptr) {
        g_cookies.clear();
        for (const curl_slist* entry = cookies; entry != nullptr; entry = entry->next) {
            g_cookies.emplace_back(entry->data);
        }
    }
    curl_slist_free_all(cookies);
}

std::vector<std::string> GetStoredCookies() {
    std::lock_guard<std::mutex> lock(g_cookieLock);
    return g_cookies;
}

void ClearStoredCookies() {
    std::lock_guard<std::mutex> lock(g_cookieLock);
    g_cookies.clear();
}
