#pragma once
// Form bodies of the service calls: "key=value" pairs joined by "&". Text values are percent-encoded with
// UrlEncode so that typed text can never add or override pairs.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class FormBody {
public:
    FormBody& Text(const std::string& key, const std::string& value);   // UrlEncode(value)
    FormBody& Plain(const std::string& key, const std::string& value);  // as is: ids and digits only
    FormBody& Number(const std::string& key, std::int64_t value);       // decimal

    const std::string& Str() const { return body_; }

private:
    void Key(const std::string& key);

    std::string body_;
};

// The prefix of every call of a signed-in user: app_id, platform, access_token, open_id, user_id.
FormBody CommonPrefix(const std::string& appId, const std::string& platform, const std::string& accessToken,
                      const std::string& openId, int userId);

// A signed request: the pairs in ascending key order with raw values, signed as "k=v&k=v" immediately
// followed by the signing key (MD5, 32 lower-case hexadecimal digits). The body carries the same pairs in
// the same order with each value percent-encoded, then "&sign=" and the signature.
using RawPairs = std::vector<std::pair<std::string, std::string>>;

struct SignedRequest {
    std::string signingText;
    std::string sign;
    std::string body;
};

SignedRequest SignPairs(RawPairs pairs, const std::string& signingKey);

// "timestamp" of a signed call: whole seconds since 1970 (UTC) times 1000, in decimal.
std::string SignatureTimestamp();
