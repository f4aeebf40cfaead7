#pragma once
// Transport rules shared by every libcurl transfer of the programs: only http and https, the peer's
// certificate and host name verified against the system trust store (or the CA file that the install
// settings name), and a redirect from https never leads to plain http.
#include <curl/curl.h>

#include <string>

// Receive buffer of content transfers; libcurl's 16 KiB default costs throughput and CPU.
constexpr long kContentReceiveBufferBytes = 256 * 1024;

// The CA file that replaces the system trust store (empty: the system trust store). Process-wide.
void SetTrustedCaFile(const std::string& path);
std::string GetTrustedCaFile();

// True when the address starts with "https://" (in any case).
bool IsHttpsUrl(const std::string& url);

// Applies the rules above to a handle that will fetch `url`. Returns the first libcurl error, so a
// libcurl without https support (or a missing option) is never silently ignored.
CURLcode ApplySecureTransport(CURL* handle, const std::string& url);
