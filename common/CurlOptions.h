#pragma once
// Setting libcurl options in a run that keeps its first failure, and the start that every transfer
// fetching from a server shares.
#include <curl/curl.h>

#include <string>

// Sets options one after the other; once one fails the rest are skipped and Result() is that failure.
class CurlOptionRun {
public:
    CurlOptionRun(CURL* handle, CURLcode start) : m_handle(handle), m_result(start) {}

    template <typename Value>
    CurlOptionRun& Set(CURLoption option, Value value) {
        if (m_result == CURLE_OK) {
            m_result = curl_easy_setopt(m_handle, option, value);
        }
        return *this;
    }
    CURLcode Result() const { return m_result; }

private:
    CURL* m_handle;
    CURLcode m_result;
};

// The transport rules of common/SecureTransport.h, then the address with redirects followed (at most 5)
// and no signals (transfers run on worker threads).
CurlOptionRun StartFollowedTransfer(CURL* handle, const std::string& url);
