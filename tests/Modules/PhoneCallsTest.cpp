// Verification code, phone binding or validation and agreement over HTTPS against the fake service.
#include <gtest/gtest.h>

#include "Modules/CloudAPIModule.h"
#include "tests/support/ServiceTestBed.h"

namespace {

// Adds nothing to ServiceTestBed; Service() and EventsOf come from it.
class PhoneCallsTest : public ServiceTestBed {};

const char kGrant[] =
    R"({"message":"success","data":{"open_id":"open-3","exprie_time":7200,"token":"tok-3","user_id":3}})";

// The kind picks the route: 3 goes to /loginServer/bind and 5 to /loginServer/validatePhone, while
// 4 sends nothing, per the tests below.
stBindOrCheckPhoneReq PhoneRequest(int kind) {
    stBindOrCheckPhoneReq request;
    request.kind = kind;
    request.phone = "13800000000";
    request.tempToken = "temp 1";
    request.verificationCode = "123456";
    return request;
}

// The code type goes out as the "type" pair and the temp token as "temp_token"; the request must
// pass the fake service's signature check.
TEST_F(PhoneCallsTest, VerificationCodeIsSignedAndReadsNoData) {
    Service().Script("/loginServer/getMobileAuthCode", ScriptedReply::Json(R"({"message":"success"})"));
    stGetIdeCodeReq request;
    request.phone = "13800000000";
    request.tempToken = "temp 1";
    request.codeType = 5;
    stGetIdeCodeResp response;
    ASSERT_TRUE(CCloudAPIModule::GetIdenCode(request, response)) << response.message;
    const auto sent = Service().RequestsTo("/loginServer/getMobileAuthCode");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].signature, SignatureCheck::kValid) << sent[0].signatureProblem;
    EXPECT_EQ(sent[0].Pair("temp_token"), "temp 1");
    EXPECT_EQ(sent[0].Pair("type"), "5");
    EXPECT_EQ(EventsOf("GetIdenCode"), (std::vector<std::string>{"START", "End"}));
}

// Each call handles a refusal its own way. The verification code call replaces the service text
// and keeps no code. Bind uses its own text but keeps the code, parsed from the string "20001" to
// 20001. Validation keeps the service's own message. The agreement call uses its own text and
// keeps the code.
TEST_F(PhoneCallsTest, RefusalCodesMapToTheCallsOwnTexts) {
    Service().Script("/loginServer/getMobileAuthCode",
                     ScriptedReply::Json(R"({"message":"手机号码格式错误","code":"10200"})"));
    stGetIdeCodeResp code;
    EXPECT_FALSE(CCloudAPIModule::GetIdenCode(stGetIdeCodeReq(), code));
    EXPECT_EQ(code.message, "获取验证码失败");
    EXPECT_EQ(code.code, 0) << "the verification code call keeps no code";

    Service().Script("/loginServer/bind", ScriptedReply::Json(R"({"message":"验证码错误","code":"20001"})"));
    stBindOrCheckPhoneResp bind;
    EXPECT_FALSE(CCloudAPIModule::BindOrCheckPhoneNumber(PhoneRequest(3), bind));
    EXPECT_EQ(bind.message, "绑定手机失败");
    EXPECT_EQ(bind.code, 20001);
    EXPECT_EQ(bind.success, 0);

    Service().Script("/loginServer/validatePhone",
                     ScriptedReply::Json(R"({"message":"不符","code":"20002"})"));
    stBindOrCheckPhoneResp validate;
    EXPECT_FALSE(CCloudAPIModule::BindOrCheckPhoneNumber(PhoneRequest(5), validate));
    EXPECT_EQ(validate.message, "不符");
    EXPECT_EQ(validate.code, 20002);

    Service().Script("/loginServer/agreement", ScriptedReply::Json(R"({"message":"x","code":"20001"})"));
    stBindOrCheckPhoneResp agreement;
    EXPECT_FALSE(CCloudAPIModule::AgreeRegisterProto(stAgreeProtoReq(), agreement));
    EXPECT_EQ(agreement.message, "获取网盘注册协议失败");
    EXPECT_EQ(agreement.code, 20001);
}

// The temp token is set beforehand so the test can show that a granted session clears it.
TEST_F(PhoneCallsTest, ValidationGrantsTheSessionAndSetsTheBoundFlag) {
    Service().Script("/loginServer/validatePhone", ScriptedReply::Json(kGrant));
    stBindOrCheckPhoneResp response;
    response.tempToken = "temp 1";
    ASSERT_TRUE(CCloudAPIModule::BindOrCheckPhoneNumber(PhoneRequest(5), response)) << response.message;
    EXPECT_EQ(response.success, 1);
    EXPECT_EQ(response.openId, "open-3");
    EXPECT_EQ(response.accessToken, "tok-3");
    EXPECT_EQ(response.refreshToken, "tok-3");
    EXPECT_EQ(response.userToken, "tok-3");
    EXPECT_EQ(response.userId, 3);
    EXPECT_TRUE(response.tempToken.empty());
    const auto sent = Service().RequestsTo("/loginServer/validatePhone");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].signature, SignatureCheck::kValid) << sent[0].signatureProblem;
    // The verification code goes out as the "captcha" pair.
    EXPECT_EQ(sent[0].Pair("captcha"), "123456");
    // Validation logs under BindPhoneNumber, not under its own name.
    EXPECT_EQ(EventsOf("BindPhoneNumber"), (std::vector<std::string>{"START", "End"}));
}

// Kind 4 matches neither route, so the call fails before any request with the logged "Root Cann't
// Parse".
TEST_F(PhoneCallsTest, AnotherKindSendsNothing) {
    stBindOrCheckPhoneResp response;
    EXPECT_FALSE(CCloudAPIModule::BindOrCheckPhoneNumber(PhoneRequest(4), response));
    EXPECT_EQ(response.message, "未获取到绑定手机结果信息");
    EXPECT_TRUE(Service().Requests().empty());
    EXPECT_EQ(EventsOf("BindPhoneNumber"), (std::vector<std::string>{"START", "Root Cann't Parse", "End"}));
}

TEST_F(PhoneCallsTest, AgreementGrantsTheSessionAndLeavesTheBoundFlag) {
    Service().Script("/loginServer/agreement", ScriptedReply::Json(kGrant));
    stAgreeProtoReq request;
    request.tempToken = "temp 2";
    stBindOrCheckPhoneResp response;
    ASSERT_TRUE(CCloudAPIModule::AgreeRegisterProto(request, response)) << response.message;
    // The agreement grants the same session, but success stays 0; only validation sets it to 1.
    EXPECT_EQ(response.success, 0);
    EXPECT_EQ(response.userToken, "tok-3");
    EXPECT_EQ(Service().RequestsTo("/loginServer/agreement")[0].Pair("temp_token"), "temp 2");
}

}  // namespace
