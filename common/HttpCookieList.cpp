#include "common/HttpCookieList.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

namespace {

std::mutex g_cookieLock;
std::vector<std::string> g_cookies;

// Fields of a Netscape cookie line: domain, tail match, path, secure, expiry, name, value.
constexpr size_t kDomainField = 0;
constexpr size_t kPathField = 2;
constexpr size_t kNameField = 5;
constexpr char kHttpOnlyPrefix[] = "#HttpOnly_";

// What makes two cookie lines the same cookie: name, domain and path.
using CookieKey = std::tuple<std::string, std::string, std::string>;

CookieKey KeyOf(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    fields.resize(std::max<size_t>(fields.size(), kNameField + 1));
    std::string domain = fields[kDomainField];
    if (domain.rfind(kHttpOnlyPrefix, 0) == 0) {
        domain.erase(0, sizeof(kHttpOnlyPrefix) - 1);
    }
    return {fields[kNameField], domain, fields[kPathField]};
}

// The handle's cookies in the list's order: a cookie the list held keeps its place with the handle's line,
// new cookies follow in the handle's order, and a later line of the same cookie replaces an earlier one.
// Cookies the handle no longer holds (expired or deleted by the server) are gone; past the cap, the
// newest are dropped.
std::vector<std::string> MergedCookies(const std::vector<std::string>& stored, const curl_slist* held) {
    std::map<CookieKey, size_t> slots;
    for (const std::string& line : stored) {
        slots.emplace(KeyOf(line), slots.size());
    }
    std::vector<std::optional<std::string>> lines(slots.size());
    for (const curl_slist* entry = held; entry != nullptr; entry = entry->next) {
        auto [slot, added] = slots.emplace(KeyOf(entry->data), lines.size());
        if (added) {
            lines.emplace_back();
        }
        lines[slot->second] = entry->data;
    }
    std::vector<std::string> merged;
    for (std::optional<std::string>& line : lines) {
        if (line && merged.size() < kMaxStoredCookies) {
            merged.push_back(std::move(*line));
        }
    }
    return merged;
}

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
        g_cookies = MergedCookies(g_cookies, cookies);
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
