// The user session end to end over HTTPS against the fake service: sign-in by account and by token, the
// refusals and the held-back steps (phone binding, phone check, agreement), the periodic refresh, the
// avatar, sign-out and shut-down.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>

#include "Modules/AvatarDownload.h"
#include "Modules/MaxUploadSize.h"
#include "Modules/Records/RecordDefaults.h"
#include "Modules/SessionMessages.h"
#include "common/Image.h"
#include "common/Md5.h"
#include "common/Trace.h"
#include "tests/Modules/SessionTestBed.h"
#include "tests/support/routes/AvatarRoutes.h"

namespace {

class UserModuleTest : public SessionTestBed {};

// Signs in by account, then checks three things: the listener's copy of the user data, the values
// the session keeps, and the session that later requests carry.
TEST_F(UserModuleTest, SignInByAccountHandsTheListenerTheUsersData) {
    Accounts().AddAccount(MakeAccount("alice", 501));
    // The failure message is streamed with the assertion so that an unexpected refusal shows the
    // service's own text.
    const LoginOutcome outcome = SignIn("alice", "alice-password");
    ASSERT_TRUE(outcome.ok) << outcome.failure.message;
    const stUserInfo& info = outcome.info;
    EXPECT_EQ(info.account, "alice");
    EXPECT_EQ(info.password, "alice-password") << "the listener's copy of a sign-in by account";
    EXPECT_EQ(info.nickName, "Nick alice");
    EXPECT_EQ(info.userId, 501);
    EXPECT_FALSE(info.openId.empty());
    EXPECT_FALSE(info.accessToken.empty());
    // Right after sign-in the refresh token and the user token both equal the access token; the
    // refresh tests below show that a refresh changes only the first two.
    EXPECT_EQ(info.refreshToken, info.accessToken);
    EXPECT_EQ(info.userToken, info.accessToken);
    EXPECT_EQ(info.rootDirId, "root-alice");
    EXPECT_EQ(info.quota, 10737418240);
    EXPECT_EQ(info.used, 1073741824);
    // The free space is the quota minus the used space: 10737418240 − 1073741824 = 9663676416.
    EXPECT_EQ(info.freeSpace, 9663676416);
    EXPECT_EQ(info.maxUploadFileSize, 4294967296);
    // The maximum upload size reaches the global g_maxUploadFileSize as well as the listener's
    // copy.
    EXPECT_EQ(g_maxUploadFileSize.load(), 4294967296);
    ASSERT_NE(info.avatar, nullptr);
    EXPECT_EQ(info.avatar->Width(), 5);
    EXPECT_EQ(info.avatar->Pixel(0, 0), 0xFF3366CCu);
    // The offer flags are mixed true and false, so the test shows that each flag is carried on its
    // own rather than all being set alike.
    EXPECT_TRUE(info.firstTask);
    EXPECT_TRUE(info.uploadOffer);
    EXPECT_FALSE(info.shareOffer);
    EXPECT_TRUE(info.webLoginOffer);
    EXPECT_FALSE(info.inviteOffer);
    EXPECT_TRUE(info.scoreOffer);
    // The invite link is the service web site base, then "/invite/", then the account name.
    EXPECT_EQ(info.inviteLink, ServiceWebSiteBase() + "/invite/alice");
    // The listener is called on a thread other than the test's.
    EXPECT_NE(outcome.thread, std::this_thread::get_id());

    // GetUserInfo is held by value here. Unlike the listener's copy, it must have no password.
    const stUserInfo held = Session()->GetUserInfo();
    EXPECT_TRUE(held.password.empty()) << "the session keeps no password";
    EXPECT_EQ(held.accessToken, info.accessToken);
    // The fake service must still count this access token, open id and user id 501 as one live
    // session.
    EXPECT_TRUE(Accounts().IsLiveSession(info.accessToken, info.openId, 501));
    stBaseReq later;  // every request from now on carries the session
    EXPECT_EQ(later.openId, info.openId);
    EXPECT_EQ(later.accessToken, info.accessToken);
    EXPECT_EQ(later.userId, 501);
    // Exactly one /user/get request is made, and it carries the new access token, so user data is
    // fetched with the session just opened.
    const auto userInfo = Service().RequestsTo("/user/get");
    ASSERT_EQ(userInfo.size(), 1u);
    EXPECT_EQ(userInfo[0].Pair("access_token"), info.accessToken);
}

// Login(string, long) signs in with a user token and a user id instead of an account and a
// password.
TEST_F(UserModuleTest, SignInByTokenCompletesWithoutAccount) {
    FakeAccount account = MakeAccount("bob", 502);
    // With no first task and a maximum of 0 KiB, the test checks that the follow-up requests and
    // the upload limit are both skipped.
    account.firstTask = false;
    account.maxUploadKiB = 0;
    Accounts().AddAccount(account);
    Session()->Login("bob-user-token", 502L);
    ASSERT_TRUE(listener_.WaitForOutcomes(1));
    const LoginOutcome outcome = listener_.Outcomes()[0];
    ASSERT_TRUE(outcome.ok) << outcome.failure.message;
    // A sign-in by token knows no account or password, so both stay empty in the outcome.
    EXPECT_TRUE(outcome.info.account.empty());
    EXPECT_TRUE(outcome.info.password.empty());
    EXPECT_EQ(outcome.info.userId, 502);
    EXPECT_EQ(outcome.info.rootDirId, "root-bob");
    EXPECT_TRUE(outcome.info.inviteLink.empty());
    EXPECT_EQ(g_maxUploadFileSize.load(), kDefaultMaxUploadFileSize) << "a maximum of 0 changes nothing";
    EXPECT_TRUE(Service().RequestsTo("/user/activity/list").empty()) << "no first task, no offers asked";
    EXPECT_TRUE(Service().RequestsTo("/user/invite/url").empty());
}

// The invite request answers "success" but with an empty url. The test expects this to count as a
// failure: firstTask turns false, while the offer flags already read stay true.
TEST_F(UserModuleTest, AFailedInviteRequestClearsTheFirstTaskFlagOnly) {
    Accounts().AddAccount(MakeAccount("cid", 520));
    // Script overrides the fake route's reply for /user/invite/url with a JSON body whose url is
    // empty.
    Service().Script("/user/invite/url", ScriptedReply::Json(R"({"message":"success","data":{"url":""}})"));
    const LoginOutcome outcome = SignIn("cid", "cid-password");
    ASSERT_TRUE(outcome.ok) << outcome.failure.message;
    EXPECT_FALSE(outcome.info.firstTask);
    EXPECT_TRUE(outcome.info.uploadOffer) << "the offers already read stay";
    EXPECT_TRUE(outcome.info.webLoginOffer);
    EXPECT_TRUE(outcome.info.inviteLink.empty());
}

TEST_F(UserModuleTest, WithoutAListenerTheSessionIsStillUpdated) {
    Accounts().AddAccount(MakeAccount("dee", 521));
    // Setting the listener to nullptr detaches listener_, so listener_ must record no outcome at
    // all.
    Session()->SetLoginListener(nullptr);
    Session()->Login("dee", "dee-password");
    // The test polls because no listener reports completion. A non-empty rootDirId marks that the
    // user data reached the session.
    ASSERT_TRUE(PollUntil([] { return !CUserModule::GetInstance()->GetUserInfo().rootDirId.empty(); }));
    EXPECT_EQ(Session()->GetUserInfo().account, "dee");
    EXPECT_TRUE(listener_.Outcomes().empty());
}

// One row of the refusal table: how to sign in, what the fake account holds back, whether the
// credentials are wrong, and what the listener and the session must show afterwards.
struct RefusalCase {
    const char* name;
    bool byToken;
    // This is 0 in every row with wrong credentials, so the wrong credentials alone cause those
    // refusals.
    int heldBackCode;
    bool wrongCredentials;
    int expectedCode;
    const char* expectedMessage;
    // True only in the rows where a step is held back: only then must the session keep a temporary
    // token for the next step.
    bool keepsTempToken;
    // Empty in every sign-in by token and in every row with wrong credentials; the other rows
    // expect 13800000000.
    const char* expectedPhone;
};

// gtest prints a parameter through this PrintTo, so a failing case shows its name rather than its
// raw bytes.
void PrintTo(const RefusalCase& test, std::ostream* out) {
    *out << test.name;
}

class SessionRefusals : public SessionTestBed, public ::testing::WithParamInterface<RefusalCase> {};

// Signs carol in once with the row's route and credentials, then checks the single outcome and
// what the session holds.
TEST_P(SessionRefusals, ReachTheListenerWithWhatTheNextStepNeeds) {
    const RefusalCase& test = GetParam();
    FakeAccount account = MakeAccount("carol", 503);
    account.heldBackCode = test.heldBackCode;
    Accounts().AddAccount(account);
    if (test.byToken) {
        // Both branches pass user id 503; only the token decides whether the sign-in is refused.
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
    // Compares whether a temporary token is present with what the row expects.
    EXPECT_EQ(!held.tempToken.empty(), test.keepsTempToken);
    // After any refusal, no access token or open id is held and /user/get is never asked, so no
    // half-open session remains.
    EXPECT_TRUE(held.accessToken.empty());
    EXPECT_TRUE(held.openId.empty());
    EXPECT_TRUE(Service().RequestsTo("/user/get").empty());
}

// Wrong credentials give 20001 by either route. Codes 10806, 10807 and 10828 come back unchanged
// with their own message; a sign-in by account also returns the phone number, and a sign-in by
// token returns none.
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

// Runs the held-back step to its end: the refused sign-in, the code request, the binding or check,
// and then the second listener outcome.
TEST_P(SessionPhoneSteps, CompleteTheHeldBackSignIn) {
    FakeAccount account = MakeAccount("dave", 504);
    account.heldBackCode = GetParam().heldBackCode;
    Accounts().AddAccount(account);
    const LoginOutcome refused = SignIn("dave", "dave-password");
    ASSERT_EQ(refused.failure.code, GetParam().heldBackCode);
    // Saved before the step, because the same temporary token must go out with both requests and
    // must be cleared once the sign-in completes.
    const std::string tempToken = Session()->GetUserInfo().tempToken;
    const HWND dialog = windows_.Open();

    // Uses the phone number that the refusal outcome carries.
    Session()->GetIdenCode(dialog, refused.failure.phone.c_str(), GetParam().kind);
    std::string code;
    // Polls the fake account store for the code it sent to that phone. The assignment inside the
    // lambda keeps the last value read, ready for the next call.
    ASSERT_TRUE(PollUntil([&] { return !(code = Accounts().LastCodeSentTo("13800000000")).empty(); }));
    Session()->BindOrCheckPhoneNumber(dialog, WM_BINDPHONE_RESULT, "13800000000", code.c_str(),
                                      GetParam().kind);
    // Two outcomes are expected: the first refusal and the completed sign-in.
    ASSERT_TRUE(listener_.WaitForOutcomes(2));

    const auto messages = windows_.Messages();
    // Only the binding result reaches the window. A wParam of 1 marks success, and outcomesBefore
    // 1 shows the message was sent while only the refusal had been reported.
    ASSERT_EQ(messages.size(), 1u) << "a successful code request sends nothing";
    EXPECT_EQ(messages[0].message, WM_BINDPHONE_RESULT);
    EXPECT_TRUE(messages[0].sent);
    EXPECT_EQ(messages[0].wParam, 1u);
    EXPECT_EQ(messages[0].replyMessage, "success");
    EXPECT_EQ(messages[0].outcomesBefore, 1u) << "the dialog is answered before the sign-in completes";
    const LoginOutcome completed = listener_.Outcomes()[1];
    ASSERT_TRUE(completed.ok) << completed.failure.message;
    // The same thread id shows that the dialog answer and the completion run on one thread.
    EXPECT_EQ(completed.thread, messages[0].thread) << "completed on the phone thread";
    EXPECT_EQ(completed.info.account, "dave");
    // The first attempt's password reaches the completed outcome, although the phone step itself
    // is given none.
    EXPECT_EQ(completed.info.password, "dave-password");
    EXPECT_EQ(completed.info.rootDirId, "root-dave");
    EXPECT_TRUE(Session()->GetUserInfo().tempToken.empty());
    EXPECT_EQ(Session()->GetSessionValues().accessToken, completed.info.accessToken);
    // Exactly one binding or check request must be sent, and it must carry the temporary token
    // saved at the start.
    const auto sent =
        Service().RequestsTo(GetParam().kind == 3 ? "/loginServer/bind" : "/loginServer/validatePhone");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Pair("temp_token"), tempToken);
    // The poll above found a sent code, so at least one code request exists for index 0.
    const auto codeRequests = Service().RequestsTo("/loginServer/getMobileAuthCode");
    EXPECT_EQ(codeRequests[0].Pair("temp_token"), tempToken);
    EXPECT_EQ(codeRequests[0].Pair("type"), std::to_string(GetParam().kind));
}

// Bind pairs code 10806 with kind 3; Validate pairs 10807 with kind 5.
INSTANTIATE_TEST_SUITE_P(Steps, SessionPhoneSteps,
                         ::testing::Values(PhoneCase{"Bind", 10806, 3}, PhoneCase{"Validate", 10807, 5}),
                         [](const ::testing::TestParamInfo<PhoneCase>& info) {
                             return std::string(info.param.name);
                         });

// Failures at each phone step reach only the dialog window: a failed code request posts
// WM_IDENCODE_FAILED, and a binding that fails posts WM_BINDPHONE_RESULT with wParam 0.
TEST_F(UserModuleTest, FailedPhoneRequestsAnswerTheDialogOnly) {
    FakeAccount account = MakeAccount("erin", 505);
    account.heldBackCode = 10806;
    Accounts().AddAccount(account);
    ASSERT_EQ(SignIn("erin", "erin-password").failure.code, 10806);
    const HWND dialog = windows_.Open();
    // The number differs from the account's 13800000000, and the test expects this code request to
    // fail.
    Session()->GetIdenCode(dialog, "2380000000", 3);
    ASSERT_TRUE(windows_.WaitForMessages(1));
    // No code was sent to this phone, so "000000" is expected to fail the binding.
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

    // After the window is closed, another code request must add no message; Shutdown runs before
    // the count, so that request has finished when it is checked.
    windows_.Close(dialog);  // a dialog that is gone gets nothing
    Session()->GetIdenCode(dialog, "2380000000", 3);
    Session()->Shutdown();  // joins the short thread
    EXPECT_EQ(windows_.Messages().size(), 2u);
}

// AgreeRegisterProto sends /loginServer/agreement and reports the completed sign-in before it
// returns, on the calling thread.
TEST_F(UserModuleTest, AgreementCompletesTheSignInOnTheCallingThread) {
    FakeAccount account = MakeAccount("fay", 506);
    account.heldBackCode = 10828;
    Accounts().AddAccount(account);
    ASSERT_EQ(SignIn("fay", "fay-password").failure.code, 10828);
    Session()->AgreeRegisterProto();
    // The outcomes are read with no wait, so a report that came late would fail here.
    ASSERT_EQ(listener_.Outcomes().size(), 2u) << "reported before AgreeRegisterProto returns";
    const LoginOutcome completed = listener_.Outcomes()[1];
    ASSERT_TRUE(completed.ok) << completed.failure.message;
    EXPECT_EQ(completed.thread, std::this_thread::get_id());
    EXPECT_EQ(completed.info.account, "fay");
    EXPECT_EQ(completed.info.password, "fay-password");
    EXPECT_EQ(Service().RequestsTo("/loginServer/agreement").size(), 1u);
}

// StartAgreeRegisterProto is the asynchronous form: the test waits for the outcome and expects it
// on a thread other than its own.
TEST_F(UserModuleTest, AgreementStartedForTheWindowCompletesOnAThreadOfTheSession) {
    FakeAccount account = MakeAccount("gus", 507);
    account.heldBackCode = 10828;
    Accounts().AddAccount(account);
    ASSERT_EQ(SignIn("gus", "gus-password").failure.code, 10828);
    Session()->StartAgreeRegisterProto();
    ASSERT_TRUE(listener_.WaitForOutcomes(2));
    const LoginOutcome completed = listener_.Outcomes()[1];
    ASSERT_TRUE(completed.ok) << completed.failure.message;
    EXPECT_NE(completed.thread, std::this_thread::get_id());
    EXPECT_EQ(completed.info.account, "gus");
    EXPECT_EQ(Session()->GetUserInfo().userId, 507);
}

}  // namespace

namespace {

// Fixture with a helper that finds the fake service's record of the session the client holds now.
class SessionLifetimeTest : public SessionTestBed {
protected:
    // The session of the fake service that the client holds now.
    FakeSession ServiceSessionOf(const SessionValues& values) {
        for (const FakeSession& session : Accounts().Sessions()) {
            if (session.openId == values.openId) {
                return session;
            }
        }
        return FakeSession();
    }
};

// After one refresh, the session must hold both new tokens and keep the user token, and later
// requests must still work with it.
TEST_F(SessionLifetimeTest, RefreshReplacesTheTokensAfterAPeriod) {
    Accounts().AddAccount(MakeAccount("gus", 507));
    Session()->SetRefreshPeriod(100);
    const LoginOutcome outcome = SignIn("gus", "gus-password");
    ASSERT_TRUE(outcome.ok) << outcome.failure.message;
    // There are two polls: the service counts a refresh before its reply has reached the session,
    // so the second poll waits until the client holds the tokens the service now has.
    ASSERT_TRUE(PollUntil([&] { return ServiceSessionOf(Session()->GetSessionValues()).refreshes >= 1; }));
    ASSERT_TRUE(PollUntil([&] {
        const FakeSession current = ServiceSessionOf(Session()->GetSessionValues());
        const stUserInfo held = Session()->GetUserInfo();
        return held.accessToken == current.accessToken && held.refreshToken == current.refreshToken;
    }));
    const stUserInfo held = Session()->GetUserInfo();
    EXPECT_NE(held.accessToken, outcome.info.accessToken);
    EXPECT_NE(held.refreshToken, outcome.info.refreshToken);
    EXPECT_EQ(held.userToken, outcome.info.userToken) << "the user token is not refreshed";
    // The first refresh request carries the sign-in tokens, the open id and the user id as the
    // text "507".
    const auto first = Service().RequestsTo("/token/refresh").at(0);
    EXPECT_EQ(first.Pair("access_token"), outcome.info.accessToken);
    EXPECT_EQ(first.Pair("refresh_token"), outcome.info.refreshToken);
    EXPECT_EQ(first.Pair("open_id"), outcome.info.openId);
    EXPECT_EQ(first.Pair("user_id"), "507");

    // Requests go on with the refreshed session.
    Accounts().UpdateAccount("gus", [](FakeAccount& account) { account.quotaUsed = 2048; });
    // RefreshUserInfo is called on each round until the changed used space of 2048 appears, which
    // shows that requests still succeed with the refreshed tokens.
    ASSERT_TRUE(PollUntil([&] {
        Session()->RefreshUserInfo();
        return Session()->GetUserInfo().used == 2048;
    }));
}

// A scripted refresh returns a new open id, new tokens and user id 9. All four must replace the
// held values, while the rest of the session stays as it was.
TEST_F(SessionLifetimeTest, RefreshReplacesAllFourValuesTheServiceSends) {
    Accounts().AddAccount(MakeAccount("hal", 508));
    const LoginOutcome outcome = SignIn("hal", "hal-password");
    ASSERT_TRUE(outcome.ok) << outcome.failure.message;
    Service().Script(
        "/token/refresh",
        ScriptedReply::Json(R"({"message":"success","data":{"open_id":"open-new","exprie_time":1,)"
                            R"("access_token":"access-new","refresh_token":"refresh-new","user_id":9}})"));
    // The shorter period takes effect only once the next Login arms it.
    Session()->SetRefreshPeriod(50);
    Session()->Login("hal", "hal-password");  // the new sign-in arms the shorter period
    ASSERT_TRUE(listener_.WaitForOutcomes(2));
    // "open-new" appears only after the scripted refresh reply is stored, so the poll waits on it.
    ASSERT_TRUE(PollUntil([&] { return Session()->GetSessionValues().openId == "open-new"; }));
    const stUserInfo held = Session()->GetUserInfo();
    EXPECT_EQ(held.accessToken, "access-new");
    EXPECT_EQ(held.refreshToken, "refresh-new");
    EXPECT_EQ(held.userId, 9);
    EXPECT_EQ(held.rootDirId, "root-hal") << "the rest of the session stays";
}

// Four readers copy the session through stBaseReq and GetUserInfo while the timer refreshes it at
// least three times. No copy may be torn.
TEST_F(SessionLifetimeTest, RecordsBuiltWhileTheTokenIsRefreshedCopyAWholeSession) {
    Accounts().AddAccount(MakeAccount("uma", 522));
    Session()->SetRefreshPeriod(20);
    const LoginOutcome outcome = SignIn("uma", "uma-password");
    ASSERT_TRUE(outcome.ok) << outcome.failure.message;
    std::atomic<bool> refreshed{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!refreshed) {
                stBaseReq record;  // copies the session while the timer thread replaces it
                const stUserInfo info = Session()->GetUserInfo();
                // An unscripted refresh keeps the open id, so any other open id, any user id but
                // 522, or an empty token counts as a torn copy.
                if (record.openId != outcome.info.openId || record.userId != 522 ||
                    record.accessToken.empty() || info.accessToken.empty()) {
                    ++torn;
                }
            }
        });
    }
    // EXPECT rather than ASSERT, so the readers are still stopped and joined on a time-out;
    // destroying a joinable std::thread calls std::terminate.
    EXPECT_TRUE(PollUntil([&] { return ServiceSessionOf(Session()->GetSessionValues()).refreshes >= 3; }));
    refreshed = true;
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(torn.load(), 0);
}

// With the refreshes refused, a second refresh request must still come, and the held tokens, open
// id and user id stay those of the sign-in.
TEST_F(SessionLifetimeTest, AFailedRefreshChangesNothing) {
    Accounts().AddAccount(MakeAccount("ida", 509));
    Accounts().RefuseRefreshes(true);
    Session()->SetRefreshPeriod(50);
    const LoginOutcome outcome = SignIn("ida", "ida-password");
    ASSERT_TRUE(outcome.ok) << outcome.failure.message;
    ASSERT_TRUE(PollUntil([&] { return Service().RequestsTo("/token/refresh").size() >= 2; }))
        << "a failed refresh is tried again one period later";
    const stUserInfo held = Session()->GetUserInfo();
    EXPECT_EQ(held.accessToken, outcome.info.accessToken);
    EXPECT_EQ(held.refreshToken, outcome.info.refreshToken);
    EXPECT_EQ(held.openId, outcome.info.openId);
    EXPECT_EQ(held.userId, 509);
}

// A second Shutdown must not sign out again. The one logout carries the access token as "token"
// and the user id as "510", and afterwards the session values are empty with a user id of 0.
TEST_F(SessionLifetimeTest, ShutdownSignsOutExactlyOnce) {
    Accounts().AddAccount(MakeAccount("jay", 510));
    const LoginOutcome outcome = SignIn("jay", "jay-password");
    ASSERT_TRUE(outcome.ok) << outcome.failure.message;
    Session()->Shutdown();
    Session()->Shutdown();
    EXPECT_EQ(Accounts().SignOutCount(), 1);
    const auto logout = Service().RequestsTo("/loginServer/logout");
    ASSERT_EQ(logout.size(), 1u);
    EXPECT_EQ(logout[0].Pair("token"), outcome.info.accessToken);
    EXPECT_EQ(logout[0].Pair("user_id"), "510");
    EXPECT_FALSE(Accounts().IsLiveSession(outcome.info.accessToken, outcome.info.openId, 510));
    const SessionValues values = Session()->GetSessionValues();
    EXPECT_TRUE(values.openId.empty());
    EXPECT_TRUE(values.accessToken.empty());
    EXPECT_EQ(values.userId, 0);
    EXPECT_TRUE(Session()->GetUserInfo().nickName.empty());
}

TEST_F(SessionLifetimeTest, ANewSignInSignsTheOldSessionOutFirst) {
    Accounts().AddAccount(MakeAccount("kim", 511));
    Accounts().AddAccount(MakeAccount("lou", 512));
    const LoginOutcome first = SignIn("kim", "kim-password");
    ASSERT_TRUE(first.ok) << first.failure.message;
    // Cleared so that requests[0] is the first request of the second sign-in: the logout of kim's
    // token must come before lou's login.
    Service().ClearRequests();
    const LoginOutcome second = SignIn("lou", "lou-password");
    ASSERT_TRUE(second.ok) << second.failure.message;
    const auto requests = Service().Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/loginServer/logout");
    EXPECT_EQ(requests[0].Pair("token"), first.info.accessToken);
    EXPECT_EQ(requests[1].path, "/loginServer/login");
    EXPECT_FALSE(Accounts().IsLiveSession(first.info.accessToken, first.info.openId, 511));
    EXPECT_EQ(Session()->GetUserInfo().account, "lou");
}

// With /user/get answering status 500, the sign-in fails with code 0. The service session that the
// login opened is signed out once, and a later Shutdown does not sign out again.
TEST_F(SessionLifetimeTest, AFailedUserInformationLeavesNoHalfSignedInSession) {
    Accounts().AddAccount(MakeAccount("max", 513));
    Service().Script("/user/get", ScriptedReply::Status(500), 4);
    const LoginOutcome outcome = SignIn("max", "max-password");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.failure.message, "获取用户信息失败");
    EXPECT_EQ(outcome.failure.code, 0);
    const SessionValues values = Session()->GetSessionValues();
    EXPECT_TRUE(values.openId.empty());
    EXPECT_TRUE(values.accessToken.empty());
    EXPECT_EQ(Accounts().SignOutCount(), 1) << "the session the service opened is closed again";
    Session()->Shutdown();
    EXPECT_EQ(Accounts().SignOutCount(), 1);
}

// Two overlapping sign-ins: each outcome must carry its own account and password, and the session
// ends as oli's.
TEST_F(SessionLifetimeTest, ASecondSignInWhileOneRunsKeepsItsOwnCredentials) {
    Accounts().AddAccount(MakeAccount("ned", 514));
    Accounts().AddAccount(MakeAccount("oli", 515));
    // The first sign-in request waits at the service until the second one was asked for.
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    // Copied into the route by value, together with the shared future, so the route uses them
    // without touching the fixture.
    auto accounts = accounts_;
    Service().SetRoute("POST", "/loginServer/login", [accounts, opened](const RecordedRequest& request) {
        // Only ned's request waits at the gate; oli's passes straight through.
        if (request.Pair("passport") == "ned") {
            opened.wait();
        }
        return accounts->SignInByPassport(request.Pair("passport"), request.Pair("password"));
    });
    Session()->Login("ned", "ned-password");
    // Waiting until ned's login has reached the service makes sure the second Login starts while
    // the first is still blocked.
    ASSERT_TRUE(PollUntil([&] { return Service().RequestsTo("/loginServer/login").size() == 1; }));
    Session()->Login("oli", "oli-password");
    gate.set_value();
    ASSERT_TRUE(listener_.WaitForOutcomes(2));

    const auto outcomes = listener_.Outcomes();
    ASSERT_TRUE(outcomes[0].ok && outcomes[1].ok);
    EXPECT_EQ(outcomes[0].info.account, "ned");
    EXPECT_EQ(outcomes[0].info.password, "ned-password");
    EXPECT_EQ(outcomes[1].info.account, "oli");
    EXPECT_EQ(outcomes[1].info.password, "oli-password");
    const auto logins = Service().RequestsTo("/loginServer/login");
    ASSERT_EQ(logins.size(), 2u);
    // The service receives GetMD5String of the password; the clear text reaches only the listener.
    EXPECT_EQ(logins[0].Pair("password"), GetMD5String("ned-password"));
    EXPECT_EQ(logins[1].Pair("passport"), "oli");
    EXPECT_EQ(logins[1].Pair("password"), GetMD5String("oli-password"));
    // Ned's session is no longer live once oli's sign-in has replaced it.
    EXPECT_FALSE(Accounts().IsLiveSession(outcomes[0].info.accessToken, outcomes[0].info.openId, 514));
    const stUserInfo held = Session()->GetUserInfo();
    EXPECT_EQ(held.account, "oli");
    EXPECT_EQ(held.userId, 515);
    EXPECT_EQ(held.rootDirId, "root-oli");
}

// With the avatar host stalled and a 300 ms time-out, the sign-in succeeds without an avatar and
// leaves a warning trace. With a 90 s time-out, Shutdown must still end within kDeadline.
TEST_F(SessionLifetimeTest, AStalledAvatarHostHoldsUpNeitherSignInNorShutdown) {
    FakeAccount account = MakeAccount("pat", 516);
    account.iconPath = "/avatar/stalled";
    Accounts().AddAccount(account);
    AddStalledAvatarRoute(Service(), "/avatar/stalled");
    AvatarDownloadLimits limits;
    limits.timeout = std::chrono::milliseconds(300);
    SetAvatarDownloadLimits(limits);
    std::vector<std::string> traces;
    std::mutex tracesLock;
    // The sink appends under a lock, because traces may come from the session's threads.
    SetTraceSink([&](const std::string& text) {
        std::lock_guard<std::mutex> lock(tracesLock);
        traces.push_back(text);
    });
    const LoginOutcome timedOut = SignIn("pat", "pat-password");
    // Detached right after the sign-in, so later traces do not reach this vector.
    SetTraceSink(nullptr);
    ASSERT_TRUE(timedOut.ok) << timedOut.failure.message;
    EXPECT_EQ(timedOut.info.avatar, nullptr);
    EXPECT_NE(std::find(traces.begin(), traces.end(), "[WARNING]CUserModule::DownLoadHeadICON timeout."),
              traces.end());

    // With a time-out far beyond the test's patience, shut-down still ends the download at once.
    limits.timeout = std::chrono::seconds(90);
    SetAvatarDownloadLimits(limits);
    Session()->Login("pat", "pat-password");
    // Two requests: one from the first sign-in and one from the new one, so the download is
    // stalled when shut-down starts.
    ASSERT_TRUE(PollUntil([&] { return Service().RequestsTo("/avatar/stalled").size() == 2; }));
    // Run through std::async so that a hang shows up as a time-out of wait_for.
    auto shutdown = std::async(std::launch::async, [] { CUserModule::GetInstance()->Shutdown(); });
    ASSERT_EQ(shutdown.wait_for(kDeadline), std::future_status::ready) << "shut-down hangs on the avatar";
    EXPECT_EQ(Accounts().SignOutCount(), 2)
        << "the first session at the second sign-in, the second at shut-down";
}

}  // namespace
