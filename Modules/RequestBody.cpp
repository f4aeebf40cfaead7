/*
 * Builds form bodies by appending key=value pairs to one string; Key puts the & separator before
 * every pair but the first. SignPairs sorts raw pairs, signs their unencoded join with MD5 and
 * builds the matching percent-encoded body.
 */
#include "Modules/RequestBody.h"

#include <algorithm>
#include <ctime>

#include "common/Md5.h"
#include "common/UrlEncode.h"

void FormBody::Key(const std::string& key) {
    if (!body_.empty()) {
        body_ += '&';
    }
    body_ += key;
    body_ += '=';
}

FormBody& FormBody::Text(const std::string& key, const std::string& value) {
    Key(key);
    body_ += UrlEncode(value);
    return *this;
}

FormBody& FormBody::Plain(const std::string& key, const std::string& value) {
    Key(key);
    body_ += value;
    return *this;
}

FormBody& FormBody::Number(const std::string& key, std::int64_t value) {
    Key(key);
    body_ += std::to_string(value);
    return *this;
}

FormBody CommonPrefix(const std::string& appId, const std::string& platform, const std::string& accessToken,
                      const std::string& openId, int userId) {
    FormBody body;
    body.Plain("app_id", appId)
        .Text("platform", platform)
        .Text("access_token", accessToken)
        .Text("open_id", openId)
        .Number("user_id", userId);
    return body;
}

SignedRequest SignPairs(RawPairs pairs, const std::string& signingKey) {
    // The sort is stable, so pairs with the same key keep their input order in both the signing
    // text and the body.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    SignedRequest request;
    FormBody body;
    for (const auto& [key, value] : pairs) {
        if (!request.signingText.empty()) {
            request.signingText += '&';
        }
        request.signingText += key + "=" + value;
        body.Text(key, value);
    }
    // The signing key is appended with no separator. Example: pairs b=2 and a=1 with key K give
    // "a=1&b=2K".
    request.signingText += signingKey;
    request.sign = GetMD5String(request.signingText);
    body.Plain("sign", request.sign);
    request.body = body.Str();
    return request;
}

std::string SignatureTimestamp() {
    // Whole seconds are scaled rather than read at millisecond precision, so the last three digits
    // are zero; 5 seconds gives "5000".
    return std::to_string(static_cast<unsigned long long>(std::time(nullptr)) * 1000ULL);
}
