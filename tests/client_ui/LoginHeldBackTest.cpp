// Sign-ins that fail or that the service holds back: the phone or agreement step runs (answered by a
// scripted dialog runner), the form comes back with the failure's text unless the step was completed,
// an agreed agreement completes the sign-in, and records that arrive when the window is gone are freed.
#include <gtest/gtest.h>

#include <thread>

#include "LoginTestBed.h"
#include "client/ui/phone/SignInStepDialogs.h"

using namespace UiLib;

namespace client_ui_test {
namespace {

class LoginHeldBackTest : public LoginTestBed {};

TEST_F(LoginHeldBackTest, HeldBackCodesRunTheirStepAndTheFormComesBack) {
    const struct {
        const char* passport;
        int heldBackCode;
        const wchar_t* password;
        bool userCompletes;  // the runner's answer
        SignInStep step;     // kNone: no dialog
        bool tipShown;
        const wchar_t* text;
        bool signedIn;
    } cases[] = {
        {"bind-yes", 10806, L"password1", true, SignInStep::kBindPhone, false, L"请绑定手机", false},
        {"bind-no", 10806, L"password1", false, SignInStep::kBindPhone, true, L"请绑定手机", false},
        {"check-no", 10807, L"password1", false, SignInStep::kCheckPhone, true, L"请验证手机", false},
        {"agree-yes", 10828, L"password1", true, SignInStep::kAgreement, false, L"", true},
        {"agree-no", 10828, L"password1", false, SignInStep::kAgreement, true, L"请同意网盘协议", false},
        {"wrong-pw", 0, L"password2", true, SignInStep::kNone, true, L"帐号或密码错误", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passport);
        AddAccount(c.passport, "password1", c.heldBackCode);
        std::vector<SignInStepRequest> asked;
        SetSignInStepRunner([&](const SignInStepRequest& request) {
            asked.push_back(request);
            return c.userCompletes;
        });
        const size_t agreementsBefore = Service().RequestsTo("/loginServer/agreement").size();
        HWND shown = 0;
        CLoginWnd window;
        const UINT result = RunLogin(window, [&](HWND hwnd) {
            shown = hwnd;
            Type(window, L"EdtAccount", UiLib::Utf8ToWide(c.passport));
            Type(window, L"EdtPassword", c.password);
            Click(window, L"BtnOK");
            if (c.signedIn) {
                ASSERT_TRUE(WaitFor([&] { return !IsWindow(hwnd); }));
                return;
            }
            ASSERT_TRUE(WaitFor([&] { return Visible(window, L"BtnOK"); }));
            EXPECT_EQ(Visible(window, L"HLWrongTip"), c.tipShown);
            if (c.tipShown) {
                EXPECT_EQ(Text(window, L"TxtError"), c.text);
            }
            EXPECT_FALSE(Visible(window, L"GifLogin"));
            EXPECT_TRUE(Control(window, L"EdtAccount")->IsEnabled());
        });
        EXPECT_EQ(result, c.signedIn ? IDOK : kLeftOpen);
        if (c.step == SignInStep::kNone) {
            EXPECT_TRUE(asked.empty());
            continue;
        }
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].step, c.step);
        EXPECT_EQ(asked[0].phone, L"13800000000");
        EXPECT_EQ(asked[0].parent, shown);
        EXPECT_EQ(Service().RequestsTo("/loginServer/agreement").size() - agreementsBefore,
                  c.step == SignInStep::kAgreement && c.userCompletes ? 1u : 0u);
    }
}

TEST_F(LoginHeldBackTest, FailureWithoutRecordShowsAGeneralTextAndNoDialog) {
    bool asked = false;
    SetSignInStepRunner([&](const SignInStepRequest&) { return asked = true; });
    CLoginWnd window;
    RunLogin(window, [&](HWND hwnd) {
        PostMessage(hwnd, WM_LOGIN_FAILED, 0, 0);
        ui.PumpUntilIdle();
        EXPECT_TRUE(Visible(window, L"HLWrongTip"));
        EXPECT_EQ(Text(window, L"TxtError"), L"登录失败，请稍后再试");
        EXPECT_TRUE(Visible(window, L"BtnOK"));
    });
    EXPECT_FALSE(asked);
}

// Outcomes that arrive after the window went, or whose message the window never handled, are freed
// (the leak checker of the sanitizer build fails the test otherwise) and change nothing.
TEST_F(LoginHeldBackTest, OutcomesTheWindowNeverHandlesAreFreed) {
    CLoginWnd window;
    const HWND hwnd = window.Create(0, L"DerizIvareLoginWnd", 0x96C80000, 0);
    ui.PumpUntilIdle();
    std::thread session([&] {
        window.OnLoginOK(new stUserInfo());
        stLoginFailInfo failure;
        failure.code = 10806;
        window.OnLoginFailed(&failure);
    });
    session.join();
    window.DestroyWindow();  // before the loop got to the two messages
    EXPECT_FALSE(IsWindow(hwnd));
    window.OnLoginOK(new stUserInfo());  // late: the window is gone
    ui.PumpUntilIdle();
}

}  // namespace
}  // namespace client_ui_test
