/*
 * Builds and opens the signed sign-on address: the signature is MD5 over the query's raw values in
 * name order with the signing key appended, while the address carries the redirect, token and
 * signature URL-encoded.
 */
#include "client/ui/web/SignedWebLogin.h"

#include <ctime>

#include "client/ui/web/WebPage.h"
#include "common/Md5.h"
#include "common/ServiceSettings.h"
#include "common/UrlEncode.h"

std::string WebLoginTimestamp(std::int64_t seconds) {
    // Keeps the low 32 bits and reads them as signed: 4294967301 gives 5, and 2147483648 gives
    // -2147483648.
    return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(seconds)));
}

std::string BuildSignedWebLoginAddress(const std::string& signOnPage, const std::string& redirect,
                                       const WebLoginValues& values) {
    const std::string timestamp = WebLoginTimestamp(values.now);
    const std::string uid = std::to_string(values.userId);
    // The signed text must hold the same values as the query before encoding; the uid is plain
    // digits, so it goes unencoded in the address.
    const std::string sign = GetMD5String(std::string("app_id=") + kWebLoginApplication +
                                          "&redirect_url=" + redirect + "&timestamp=" + timestamp +
                                          "&token=" + values.userToken + "&uid=" + uid + values.signingKey);
    return signOnPage + "app_id=" + kWebLoginApplication + "&redirect_url=" + UrlEncode(redirect) +
           "&timestamp=" + timestamp + "&token=" + UrlEncode(values.userToken) + "&uid=" + uid +
           "&sign=" + UrlEncode(sign);
}

std::string HttpsAddress(const std::string& address) {
    constexpr char kHttp[] = "http://";
    if (address.rfind(kHttp, 0) == 0) {
        return "https://" + address.substr(sizeof kHttp - 1);
    }
    return address;
}

bool OpenSignedWebLogin(const std::string& redirect, const std::string& userToken, int userId) {
    const auto settings = GetServiceSettings();
    // Without the settings there is no site or key, so nothing is opened.
    if (settings == nullptr) {
        return false;
    }
    WebLoginValues values;
    values.userToken = userToken;
    values.userId = userId;
    values.now = static_cast<std::int64_t>(std::time(nullptr));
    values.signingKey = settings->accountSigningKey;
    return OpenUrlInBrowser(
        BuildSignedWebLoginAddress(settings->accountSite + kWebLoginPath, redirect, values));
}
