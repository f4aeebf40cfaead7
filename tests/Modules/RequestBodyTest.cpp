// Form bodies of the service calls: the common prefix and the signed form.
#include "Modules/RequestBody.h"

#include <gtest/gtest.h>

#include "common/Md5.h"
#include "tests/support/FormPairs.h"

namespace {

// The five pairs are app_id, platform, access_token, open_id and user_id in that order; values are
// form-encoded, so ';' becomes %3B, ':' %3A, '&' %26, '=' %3D and a space '+', and a negative user
// id is written as -5.
TEST(RequestBody, CommonPrefixHasItsFivePairsInOrderWithEncodedTexts) {
    const std::string body = CommonPrefix("0123456789abcdef0123456789abcdef",
                                          "id;1.0.0.0;AA:BB;pc;host;Debian 12", "t&k=1", "o p", -5)
                                 .Str();
    EXPECT_EQ(body,
              "app_id=0123456789abcdef0123456789abcdef"
              "&platform=id%3B1.0.0.0%3BAA%3ABB%3Bpc%3Bhost%3BDebian+12"
              "&access_token=t%26k%3D1&open_id=o+p&user_id=-5");
}

// A fresh FormBody begins its first pair with no '&'; UTF-8 text is encoded byte by byte and a
// number past 32 bits is written in full.
TEST(RequestBody, FollowingPairsAreJoinedWithoutALeadingSeparator) {
    FormBody body;
    body.Text("name", "新建 文件夹").Number("size", 4294967296LL);
    EXPECT_EQ(body.Str(), "name=%E6%96%B0%E5%BB%BA+%E6%96%87%E4%BB%B6%E5%A4%B9&size=4294967296");
}

// SignPairs sorts the pairs by key, joins the raw values as key=value with '&', and appends the
// key with no separator; the body carries the same order with encoded values and `sign` last, so
// decoding gives four pairs.
TEST(SignedRequest, SignsRawValuesInKeyOrderAndSendsThemEncoded) {
    const SignedRequest request =
        SignPairs({{"timestamp", "1700000000000"}, {"app_id", "app"}, {"passport", "a&b=c d"}}, "KEY");
    EXPECT_EQ(request.signingText, "app_id=app&passport=a&b=c d&timestamp=1700000000000KEY");
    EXPECT_EQ(request.sign, GetMD5String(request.signingText));
    EXPECT_EQ(request.body, "app_id=app&passport=a%26b%3Dc+d&timestamp=1700000000000&sign=" + request.sign);
    const FormPairs decoded = DecodeFormBody(request.body);
    ASSERT_EQ(decoded.size(), 4u);
    EXPECT_EQ(decoded[1].second, "a&b=c d");  // one value, not three pairs
}

// The timestamp is a whole number of seconds written in milliseconds, so it has at least 13 digits
// and ends in 000.
TEST(SignedRequest, TimestampIsWholeSecondsTimesAThousand) {
    const std::string timestamp = SignatureTimestamp();
    ASSERT_GE(timestamp.size(), 13u);
    EXPECT_EQ(timestamp.substr(timestamp.size() - 3), "000");
    EXPECT_EQ(timestamp.find_first_not_of("0123456789"), std::string::npos);
}

}  // namespace
