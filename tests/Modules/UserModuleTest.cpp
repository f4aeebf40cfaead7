// The user session end to end over HTTPS against the fake service: sign-in by account and by token, the
// refusals and the held-back steps (phone binding, phone check, agreement), the periodic refresh, the
// avatar, sign-out and shut-down.
#include <gtest/gtest.h>

#include <future>

#include "Modules/AvatarDownload.h"
#include "Modules/MaxUploadSize.h"
#include "Modules/Records/RecordDefaults.h"
#include "Modules/SessionMessages.h"
#include "common/Image.h"
#include "common/Md5.h"
#include "tests/Modules/SessionTestBed.h"
#include "tests/support/routes/AvatarRoutes.h"

namespace {

class UserModuleTest : public SessionTestBed {};

TEST_F(UserModuleTest, SignInByAccountHandsTheListenerTheUsersData) {
    Accounts().AddAccount(MakeAccount("alice", 501));
    const LoginOutcome outcome = SignIn("alice", "alice-password");
    ASSERT_TRUE(outcome.ok) << outcome.failure.message;
    const stUserInfo& info = outcome.info;
    EXPECT_EQ(info.account, "alice");
    EXPECT_EQ(info.password, "alice-password") << "the listener's copy of a sign-in by account";
    EXPECT_EQ(info.nickName, "Nick alice");
    EXPECT_EQ(info.userId, 501);
    EXPECT_FALSE(info.openId.empty());
    EXPECT_FALSE(info.accessToken.empty());
    EXPECT_EQ(info.refreshToken, info.accessToken);
    EXPECT_EQ(info.userToken, info.accessToken);
    EXPECT_EQ(info.rootDirId, "root-alice");
    EXPECT_EQ(info.quota, 10737418240);
    EXPECT_EQ(info.used, 1073741824);
    EXPECT_EQ(info.freeSpace, 9663676416);
    EXPECT_EQ(info.maxUploadFileSize, 4294967296);
    EXPECT_EQ(g_maxUploadFileSize.load(), 4294967296);
    ASSERT_NE(info.avatar, nullptr);
    EXPECT_EQ(info.avatar->Width(), 5);
    EXPECT_EQ(info.avatar->Pixel(0, 0), 0xFF3366CCu);
    EXPECT_TRUE(info.firstTask);
    EXPECT_TRUE(info.uploadOffer);
    EXPECT_FALSE(info.shareOffer);
    EXPECT_TRUE(info.webLoginOffer);
    EXPECT_FALSE(info.inviteOffer);
    EXPECT_TRUE(info.scoreOffer);
    EXPECT_EQ(info.inviteLink, ServiceWebSiteBase() + "/invite/alice");
    EXPECT_NE(outcome.thread, std::this_thread::get_id());

    const stUserInfo held = Session()->GetUserInfo();
    EXPECT_TRUE(held.password.empty()) << "the session keeps no password";
    EXPECT_EQ(held.accessToken, info.accessToken);
    EXPECT_TRUE(Accounts().IsLiveSession(info.accessToken, info.openId, 501));
    stBaseReq later;  // every request from now on carries the session
    EXPECT_EQ(later.openId, info.openId);
    EXPECT_EQ(later.accessToken, info.accessToken);
    EXPECT_EQ(later.userId, 501);
    const auto userInfo = Service().RequestsTo("/user/get");
    ASSERT_EQ(userInfo.size(), 1u);
    EXPECT_EQ(userInfo[0].Pair("access_token"), info.accessToken);
}

TEST_F(UserModuleTest, SignInByTokenCompletesWithoutAccount) {
    FakeAccount account = MakeAccount("bob", 502);
    account.firstTask = false;
    Accounts().AddAccount(account);
    Session()->Login("bob-user-token", 502L);
    ASSERT_TRUE(listener_.WaitForOutcomes(1));
    const LoginOutcome outcome = listener_.Outcomes()[0];
    ASSERT_TRUE(outcome.ok) << outcome.failure.message;
    EXPECT_TRUE(outcome.info.account.empty());
    EXPECT_TRUE(outcome.info.password.empty());
    EXPECT_EQ(outcome.info.userId, 502);
    EXPECT_EQ(outcome.info.rootDirId, "root-bob");
    EXPECT_TRUE(outcome.info.inviteLink.empty());
    EXPECT_TRUE(Service().RequestsTo("/user/activity/list").empty()) << "no first task, no offers asked";
    EXPECT_TRUE(Service().RequestsTo("/user/invite/url").empty());
}

struct RefusalCase {
    const char* name;
    bool byToken;
    int heldBackCode;
    bool wrongCredentials;
    int expectedCode;
    const char* expectedMessage;
    bool keepsTempToken;
    const char* expectedPhone;
};

void PrintTo(const RefusalCase& test, std::ostream* out) {
    *out << test.name;
}

class SessionRefusals : public SessionTestBed, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SessionRefusals, ReachTheListenerWithWhatTheNextStepNeeds) {
    const RefusalCase& test = GetParam();
    FakeAccount account = MakeAccount("carol", 503);
    account.heldBackCode = test.heldBackCode;
    Accounts().AddAccount(account);
    if (test.byToken) {
        Session()->Login(test.wrongCredentials ? "wrong token" : "carol-user-token", 503L);
    } else {
        Session()->Login("carol", test.wrongCredentials ? "wrong" : "carol-password");
    }
    ASSERT_TRUE(listener_.WaitForOutcomes(1));
    const LoginOutcome outcome = listener_.Outcomes()[0];
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.failure.code, test.expectedCode);
    EXPECT_EQ(outcome.failure.message, test.expectedMessage);
    EXPECT_EQ(outcome.failure.phone, test.expectedPhone);
    const stUserInfo held = Session()->GetUserInfo();
    EXPECT_EQ(!held.tempToken.empty(), test.keepsTempToken);
    EXPECT_TRUE(held.accessToken.empty());
    EXPECT_TRUE(held.openId.empty());
    EXPECT_TRUE(Service().RequestsTo("/user/get").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SessionRefusals,
    ::testing::Values(
        RefusalCase{"WrongPassword", false, 0, true, 20001, "帐号或密码错误", false, ""},
        RefusalCase{"PhoneBinding", false, 10806, false, 10806, "请绑定手机", true, "13800000000"},
        RefusalCase{"PhoneCheck", false, 10807, false, 10807, "请验证手机", true, "13800000000"},
        RefusalCase{"Agreement", false, 10828, false, 10828, "请同意网盘协议", true, "13800000000"},
        RefusalCase{"WrongToken", true, 0, true, 20001, "帐号或密码错误", false, ""},
        RefusalCase{"TokenPhoneBinding", true, 10806, false, 10806, "请绑定手机", true, ""},
        RefusalCase{"TokenPhoneCheck", true, 10807, false, 10807, "请验证手机", true, ""},
        RefusalCase{"TokenAgreement", true, 10828, false, 10828, "请同意网盘协议", true, ""}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

struct PhoneCase {
    const char* name;
    int heldBackCode;
    int kind;
};

void PrintTo(const PhoneCase& test, std::ostream* out) {
    *out << test.name;
}

class SessionPhoneSteps : public SessionTestBed, public ::testing::WithParamInterface<PhoneCase> {};

TEST_P(SessionPhoneSteps, CompleteTheHeldBackSignIn) {
    FakeAccount account = MakeAccount("dave", 504);
    account.heldBackCode = GetParam().heldBackCode;
    Accounts().AddAccount(account);
    const LoginOutcome refused = SignIn("dave", "dave-password");
    ASSERT_EQ(refused.failure.code, GetParam().heldBackCode);
    const std::string tempToken = Session()->GetUserInfo().tempToken;
    const HWND dialog = windows_.Open();

    Session()->GetIdenCode(dialog, refused.failure.phone.c_str(), GetParam().kind);
    std::string code;
    ASSERT_TRUE(PollUntil([&] { return !(code = Accounts().LastCodeSentTo("13800000000")).empty(); }));
    Session()->BindOrCheckPhoneNumber(dialog, WM_BINDPHONE_RESULT, "13800000000", code.c_str(),
                                      GetParam().kind);
    ASSERT_TRUE(listener_.WaitForOutcomes(2));

    const auto messages = windows_.Messages();
    ASSERT_EQ(messages.size(), 1u) << "a successful code request sends nothing";
    EXPECT_EQ(messages[0].message, WM_BINDPHONE_RESULT);
    EXPECT_TRUE(messages[0].sent);
    EXPECT_EQ(messages[0].wParam, 1u);
    EXPECT_EQ(messages[0].replyMessage, "success");
    EXPECT_EQ(messages[0].outcomesBefore, 1u) << "the dialog is answered before the sign-in completes";
    const LoginOutcome completed = listener_.Outcomes()[1];
    ASSERT_TRUE(completed.ok) << completed.failure.message;
    EXPECT_EQ(completed.thread, messages[0].thread) << "completed on the phone thread";
    EXPECT_EQ(completed.info.account, "dave");
    EXPECT_EQ(completed.info.password, "dave-password");
    EXPECT_EQ(completed.info.rootDirId, "root-dave");
    EXPECT_TRUE(Session()->GetUserInfo().tempToken.empty());
    EXPECT_EQ(Session()->GetSessionValues().accessToken, completed.info.accessToken);
    const auto sent =
        Service().RequestsTo(GetParam().kind == 3 ? "/loginServer/bind" : "/loginServer/validatePhone");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Pair("temp_token"), tempToken);
    const auto codeRequests = Service().RequestsTo("/loginServer/getMobileAuthCode");
    EXPECT_EQ(codeRequests[0].Pair("temp_token"), tempToken);
    EXPECT_EQ(codeRequests[0].Pair("type"), std::to_string(GetParam().kind));
}

INSTANTIATE_TEST_SUITE_P(Steps, SessionPhoneSteps,
                         ::testing::Values(PhoneCase{"Bind", 10806, 3}, PhoneCase{"Validate", 10807, 5}),
                         [](const ::testing::TestParamInfo<PhoneCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(UserModuleTest, FailedPhoneRequestsAnswerTheDialogOnly) {
    FakeAccount account = MakeAccount("erin", 505);
    account.heldBackCode = 10806;
    Accounts().AddAccount(account);
    ASSERT_EQ(SignIn("erin", "erin-password").failure.code, 10806);
    const HWND dialog = windows_.Open();
    Session()->GetIdenCode(dialog, "2380000000", 3);
    ASSERT_TRUE(windows_.WaitForMessages(1));
    Session()->BindOrCheckPhoneNumber(dialog, WM_BINDPHONE_RESULT, "13800000000", "000000", 3);
    ASSERT_TRUE(windows_.WaitForMessages(2));
    const auto messages = windows_.Messages();
    EXPECT_EQ(messages[0].message, WM_IDENCODE_FAILED);
    EXPECT_EQ(messages[0].replyMessage, "获取验证码失败");
    EXPECT_EQ(messages[1].message, WM_BINDPHONE_RESULT);
    EXPECT_EQ(messages[1].wParam, 0u);
    EXPECT_EQ(messages[1].replyMessage, "绑定手机失败");
    EXPECT_EQ(listener_.Outcomes().size(), 1u) << "a failed binding completes nothing";
    EXPECT_FALSE(Session()->GetUserInfo().tempToken.empty()) << "the user may try again";

    windows_.Close(dialog);  // a dialog that is gone gets nothing
    Session()->GetIdenCode(dialog, "2380000000", 3);
    Session()->Shutdown();  // joins the short thread
    EXPECT_EQ(windows_.Messages().size(), 2u);
}

TEST_F(UserModuleTest, AgreementCompletesTheSignInOnTheCallingThread) {
    FakeAccount account = MakeAccount("fay", 506);
    account.heldBackCode = 10828;
    Accounts().AddAccount(account);
    ASSERT_EQ(SignIn("fay", "fay-password").failure.code, 10828);
    Session()->AgreeRegisterProto();
    ASSERT_EQ(listener_.Outcomes().size(), 2u) << "reported before AgreeRegisterProto returns";
    const LoginOutcome completed = listener_.Outcomes()[1];
    ASSERT_TRUE(completed.ok) << completed.failure.message;
    EXPECT_EQ(completed.thread, std::this_thread::get_id());
    EXPECT_EQ(completed.info.account, "fay");
    EXPECT_EQ(completed.info.password, "fay-password");
    EXPECT_EQ(Service().RequestsTo("/loginServer/agreement").size(), 1u);
}

}  // namespace
