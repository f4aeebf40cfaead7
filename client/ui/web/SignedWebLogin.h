#pragma once
// The account service's single sign-on address: it signs the client's user in on the web and leads on to
// a page of the service (the redirect). The query names the application "orvane_api", the redirect, the
// time, the user's token and id, and an MD5 signature over those raw values followed by the account
// signing key of service.ini; the key itself never leaves the digest.
#include <cstdint>
#include <string>

inline constexpr char kWebLoginApplication[] = "orvane_api";
inline constexpr char kWebLoginPath[] = "/new/agent/login.do?";  // below the account service site

struct WebLoginValues {
    std::string userToken;
    int userId = 0;
    std::int64_t now = 0;  // seconds since 1970
    std::string signingKey;
};

// The time as the signature takes it: its low 32 bits as a signed decimal number.
std::string WebLoginTimestamp(std::int64_t seconds);

// The signed address: signOnPage (the account site + kWebLoginPath) followed by the query.
std::string BuildSignedWebLoginAddress(const std::string& signOnPage, const std::string& redirect,
                                       const WebLoginValues& values);

// The same address with "http://" turned into "https://" (the service web site's HTTPS form).
std::string HttpsAddress(const std::string& address);

// Opens the signed sign-on page (service.ini's account site and key, the current time) for the user
// (the session's user token and id) with the redirect; false when the settings cannot be read or no
// browser could be started.
bool OpenSignedWebLogin(const std::string& redirect, const std::string& userToken, int userId);
