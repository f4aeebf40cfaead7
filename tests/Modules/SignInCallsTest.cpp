// Sign-in by account and by token, sign-out and token refresh over HTTPS against the fake service: the
// pairs on the wire, the session a reply grants, and what a refused sign-in keeps for the next step.
#include <gtest/gtest.h>

#include "Modules/CloudAPIModule.h"
#include "common/Md5.h"
#include "tests/support/ServiceTestBed.h"

namespace {

// The fixture adds nothing of its own; Service() and EventsOf, used throughout, come from
// ServiceTestBed.
class SignInCallsTest : public ServiceTestBed {};

// Every route scripted below answers with the given JSON text.
ScriptedReply Reply(const std::string& body) {
    return ScriptedReply::Json(body);
}

// The grant's exprie_time is 7200.9, so the expected 7200 shows the fraction is cut off. Its
// single "token" value is expected in accessToken, refreshToken and userToken alike.
const char kGrant[] =
    R"({"message":"success","data":{"open_id":"open-7","exprie_time":7200.9,"token":"tok-7","user_id":7}})";

// The password is given in clear here; the account test checks that only its MD5 leaves the
// process.
stLoginByPassPortReq AccountRequest(const std::string& passport, const std::string& password) {
    stLoginByPassPortReq request;
    request.passport = passport;
    request.password = password;
    return request;
}

// Login takes this request type on a separate overload, which sends to /token/login rather than
// /loginServer/login.
stLoginByUCTokenReq TokenRequest(int userId, const std::string& token) {
    stLoginByUCTokenReq request;
    request.ucUserId = userId;
    request.ucToken = token;
    return request;
}

// The code is preset to 5 so the test can show that a successful sign-in leaves it alone. The
// pass-port holds a blank, a plus and an ampersand, so a signature over the raw value and a round
// trip through form encoding are both exercised.
TEST_F(SignInCallsTest, SignInByAccountIsSignedAndFillsTheGrantedSession) {
    Service().Script("/loginServer/login", Reply(kGrant));
    stLoginResp response;
    response.code = 5;
    ASSERT_TRUE(CCloudAPIModule::Login(AccountRequest("my name+&", "pass word"), response))
        << response.message;
    EXPECT_EQ(response.message, "success");
    EXPECT_EQ(response.openId, "open-7");
    EXPECT_EQ(response.expireTime, 7200);
    EXPECT_EQ(response.accessToken, "tok-7");
    EXPECT_EQ(response.refreshToken, "tok-7");
    EXPECT_EQ(response.userToken, "tok-7");
    EXPECT_EQ(response.userId, 7);
    EXPECT_EQ(response.code, 5) << "success leaves the code as it was";

    const auto sent = Service().RequestsTo("/loginServer/login");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].signature, SignatureCheck::kValid) << sent[0].signatureProblem;
    // Only the keys are compared here, to pin their order: the call's own pairs sit between app_id
    // and platform, and sign comes last.
    std::vector<std::string> keys;
    for (const auto& pair : sent[0].pairs) {
        keys.push_back(pair.first);
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"app_id", "passport", "password", "platform", "timestamp", "sign"}));
    EXPECT_EQ(sent[0].Pair("passport"), "my name+&") << "signed raw, the pass-port keeps its blanks";
    EXPECT_EQ(sent[0].Pair("password"), GetMD5String("pass word"));
    // Searching the whole body, not only the password pair, shows that the clear password appears
    // nowhere in the request.
    EXPECT_EQ(sent[0].body.find("pass word"), std::string::npos);
    EXPECT_EQ(EventsOf("LoginByAccount"), (std::vector<std::string>{"START", "End"}));
}

// The expected pairs have no timestamp or sign, so the token call is checked as unsigned. The
// token holds "&" and "=" to show it is encoded and still arrives as one pair.
TEST_F(SignInCallsTest, SignInByTokenSendsItsOwnPairsUnsigned) {
    Service().Script("/token/login", Reply(kGrant));
    stLoginResp response;
    ASSERT_TRUE(CCloudAPIModule::Login(TokenRequest(42, "uc token&x=1"), response)) << response.message;
    EXPECT_EQ(response.userToken, "tok-7");
    const auto sent = Service().RequestsTo("/token/login");
    ASSERT_EQ(sent.size(), 1u);
    const FormPairs expected = {{"app_id", Service().Options().appId},
                                {"platform", CCloudAPIModule::GetPlatformString()},
                                {"user_id", "42"},
                                {"token", "uc token&x=1"}};
    EXPECT_EQ(sent[0].pairs, expected);
    EXPECT_EQ(EventsOf("LoginByToken"), (std::vector<std::string>{"START", "End"}));
}

// byToken selects both the route and the Login overload. The remaining fields hold the reply to
// script and the values the response is expected to have after the refusal.
struct RefusalCase {
    const char* name;
    bool byToken;
    std::string reply;
    std::string message;
    int code;
    std::string tempToken;
    std::string phone;
};

// Lets gtest print a case by its name rather than by its raw bytes.
void PrintTo(const RefusalCase& test, std::ostream* out) {
    *out << test.name;
}

class SignInRefusals : public ServiceTestBed, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SignInRefusals, KeepWhatTheNextStepNeeds) {
    const RefusalCase& test = GetParam();
    Service().Script(test.byToken ? "/token/login" : "/loginServer/login", Reply(test.reply));
    stLoginResp response;
    // Presetting a stale temp token means the cases that expect "" show the field is cleared, not
    // merely left untouched.
    response.tempToken = "stale";
    const bool result = test.byToken ? CCloudAPIModule::Login(TokenRequest(3, "t"), response)
                                     : CCloudAPIModule::Login(AccountRequest("a", "b"), response);
    EXPECT_FALSE(result);
    EXPECT_EQ(response.message, test.message);
    EXPECT_EQ(response.code, test.code);
    EXPECT_EQ(response.tempToken, test.tempToken);
    EXPECT_EQ(response.phone, test.phone);
    // A refusal never fills the session fields, whatever data the reply carries.
    EXPECT_TRUE(response.accessToken.empty());
    EXPECT_TRUE(response.openId.empty());
}

// This tail closes a reply whose message and code part is left open. It supplies both held values,
// so each case shows which of them the call keeps.
const char kHeldData[] = R"(,"data":{"temp_token":"tt-1","phone":"13800000000"}})";

// The code arrives as JSON text ("20001") and is expected as an integer. For 20001 the reply's
// "bad" is replaced by a fixed message. Account refusals keep the temp token and the phone. Token
// refusals keep only the temp token for 10806, 10807 and 10828, and nothing for 20001. A reply
// without a code gives code 0 and keeps nothing, even though it has a temp_token. The name
// generator turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Replies, SignInRefusals,
    ::testing::Values(RefusalCase{"AccountWrongPassword", false,
                                  std::string(R"({"message":"bad","code":"20001")") + kHeldData,
                                  "帐号或密码错误", 20001, "tt-1", "13800000000"},
                      RefusalCase{"AccountPhoneBinding", false,
                                  std::string(R"({"message":"请绑定手机","code":"10806")") + kHeldData,
                                  "请绑定手机", 10806, "tt-1", "13800000000"},
                      RefusalCase{"AccountAgreement", false,
                                  R"({"message":"请同意","code":"10828","data":{"temp_token":"tt-2"}})",
                                  "请同意", 10828, "tt-2", ""},
                      RefusalCase{"AccountWithoutCodeKeepsNothing", false,
                                  R"({"message":"busy","data":{"temp_token":"tt"}})", "busy", 0, "", ""},
                      RefusalCase{"TokenWrongTokenKeepsNothing", true,
                                  std::string(R"({"message":"bad","code":"20001")") + kHeldData,
                                  "帐号或密码错误", 20001, "", ""},
                      RefusalCase{"TokenPhoneBinding", true,
                                  std::string(R"({"message":"请绑定手机","code":"10806")") + kHeldData,
                                  "请绑定手机", 10806, "tt-1", ""},
                      RefusalCase{"TokenPhoneCheck", true,
                                  std::string(R"({"message":"请验证手机","code":"10807")") + kHeldData,
                                  "请验证手机", 10807, "tt-1", ""},
                      RefusalCase{"TokenAgreement", true,
                                  std::string(R"({"message":"请同意","code":"10828")") + kHeldData, "请同意",
                                  10828, "tt-1", ""},
                      RefusalCase{"TokenHeldBackWithoutData", true,
                                  R"({"message":"请绑定手机","code":"10806"})", "请绑定手机", 10806, "", ""}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The token holds a blank to check it is signed raw. Sign-out ends with "End Success", while
// sign-in ends with a plain "End".
TEST_F(SignInCallsTest, SignOutIsSignedWithTheAccessTokenAndEndsWithItsOwnLine) {
    Service().Script("/loginServer/logout", Reply(R"({"message":"success"})"));
    stLogoutReq request;
    request.logoutUserId = 9;
    request.logoutOpenId = "open-9";
    request.logoutAccessToken = "tok 9";
    stLogoutResp response;
    ASSERT_TRUE(CCloudAPIModule::Logout(request, response)) << response.message;
    EXPECT_EQ(response.message, "success");
    const auto sent = Service().RequestsTo("/loginServer/logout");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].signature, SignatureCheck::kValid) << sent[0].signatureProblem;
    EXPECT_EQ(sent[0].Pair("token"), "tok 9");
    EXPECT_EQ(sent[0].Pair("user_id"), "9");
    // open_id is set on the request but missing from the wire, so Pair returns an empty string.
    EXPECT_EQ(sent[0].Pair("open_id"), "") << "the open id is not sent";
    EXPECT_EQ(EventsOf("Logout"), (std::vector<std::string>{"START", "End Success"}));
}

// Each field gets a distinct value so the pair check below can tell which one went where.
stRefreshTokenReq RefreshRequest() {
    stRefreshTokenReq request;
    request.currentAccessToken = "old access";
    request.refreshToken = "old refresh";
    request.currentOpenId = "open-1";
    request.currentUserId = 11;
    return request;
}

// The reply has both access_token and token. The expected "a2" shows that refresh reads
// access_token and ignores token, unlike sign-in. Its exprie_time is a whole number here.
TEST_F(SignInCallsTest, RefreshSendsTheSessionAndReadsTheNewTokens) {
    Service().Script("/token/refresh",
                     Reply(R"({"message":"success","data":{"open_id":"open-2","exprie_time":3600,)"
                           R"("access_token":"a2","refresh_token":"r2","user_id":12,"token":"ignored"}})"));
    stRefreshResp response;
    ASSERT_TRUE(CCloudAPIModule::RefreshToken(RefreshRequest(), response)) << response.message;
    EXPECT_EQ(response.refreshedOpenId, "open-2");
    EXPECT_EQ(response.accessToken, "a2");
    EXPECT_EQ(response.refreshToken, "r2");
    EXPECT_EQ(response.userId, 12);
    EXPECT_EQ(response.expireTime, 3600);
    // Like the token sign-in, refresh is expected to send neither timestamp nor sign.
    const FormPairs expected = {{"app_id", Service().Options().appId},
                                {"platform", CCloudAPIModule::GetPlatformString()},
                                {"access_token", "old access"},
                                {"refresh_token", "old refresh"},
                                {"open_id", "open-1"},
                                {"user_id", "11"}};
    EXPECT_EQ(Service().RequestsTo("/token/refresh")[0].pairs, expected);
}

// Code 20003 fails the call even though the message says success. The message becomes the code
// text, no token is copied, and only START is logged, with no end event.
TEST_F(SignInCallsTest, RefreshRefusedWith20003FailsEvenWhenTheMessageIsSuccess) {
    Service().Script("/token/refresh",
                     Reply(R"({"message":"success","code":"20003","data":{"access_token":"a2"}})"));
    stRefreshResp response;
    EXPECT_FALSE(CCloudAPIModule::RefreshToken(RefreshRequest(), response));
    EXPECT_EQ(response.message, "20003");
    EXPECT_TRUE(response.accessToken.empty());
    EXPECT_EQ(EventsOf("RefreshToken"), (std::vector<std::string>{"START"}));
}

}  // namespace
