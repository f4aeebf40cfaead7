// The sign-in window with the real session and the real dialogs against the fake service over HTTPS:
// an account signs in and the window closes with 1; accounts held back for the phone binding and for
// the agreement go through their dialog and end signed in.
#include <gtest/gtest.h>

#include "LoginTestBed.h"
#include "Modules/UserModule.h"
#include "client/ui/phone/AgreeProtoWnd.h"
#include "client/ui/phone/BindPhoneWnd.h"
#include "client/ui/phone/SignInStepDialogs.h"

using namespace UiLib;

namespace client_ui_test {
namespace {

class LoginEndToEndTest : public LoginTestBed {
protected:
    // Signs in through the form; the dialog of a held-back sign-in gets `actInDialog` inside its loop.
    UINT SignInThroughTheForm(const std::wstring& account, const std::wstring& password,
                              std::function<void(UiLib::IWindowBase&)> actInDialog) {
        SetSignInStepRunner([this, actInDialog](const SignInStepRequest& request) {
            PostTask([this, actInDialog] {
                ui.PumpUntilIdle();
                auto* dialog = dynamic_cast<IWindowBase*>(FindWindowObject(GetTopLevel(GetFocus())));
                ASSERT_NE(dialog, nullptr) << "no dialog has the focus";
                actInDialog(*dialog);
            });
            return RunSignInStepWindow(request);
        });
        CLoginWnd window;
        return RunLogin(window, [&](HWND hwnd) {
            Type(window, L"EdtAccount", account);
            Type(window, L"EdtPassword", password);
            Click(window, L"BtnOK");
            ASSERT_TRUE(WaitFor([&] { return !IsWindow(hwnd); }));
        });
    }
};

TEST_F(LoginEndToEndTest, AccountSignsInAndTheWindowClosesWithOne) {
    AddAccount("demo", "demo123456");
    EXPECT_EQ(SignInThroughTheForm(L"demo", L"demo123456", nullptr), IDOK);
    const stUserInfo session = CUserModule::GetInstance()->GetUserInfo();
    EXPECT_EQ(session.account, "demo");
    EXPECT_FALSE(session.accessToken.empty());
}

TEST_F(LoginEndToEndTest, AccountHeldForThePhoneIsBoundWithTheSmsCodeAndSignsIn) {
    AddAccount("phone-user", "phone-pass", 10806);
    const std::string phone = "13912345678";
    const UINT result = SignInThroughTheForm(L"phone-user", L"phone-pass", [&](IWindowBase& dialog) {
        EXPECT_NE(dynamic_cast<CBindPhoneWnd*>(&dialog), nullptr);
        Type(dialog, L"EdtPhoneNumber", Utf8ToWide(phone));
        Click(dialog, L"BtnGetCode");
        ASSERT_TRUE(WaitFor([&] { return !Accounts().LastCodeSentTo(phone).empty(); }));
        Type(dialog, L"EdtYzCode", Utf8ToWide(Accounts().LastCodeSentTo(phone)));
        Click(dialog, L"BtnOk");
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(CUserModule::GetInstance()->GetUserInfo().account, "phone-user");
    EXPECT_EQ(Service().RequestsTo("/loginServer/bind").size(), 1u);
}

TEST_F(LoginEndToEndTest, AccountHeldForTheAgreementIsAgreedAndSignsIn) {
    AddAccount("agree-user", "agree-pass", 10828);
    const UINT result = SignInThroughTheForm(L"agree-user", L"agree-pass", [&](IWindowBase& dialog) {
        EXPECT_NE(dynamic_cast<CAgreeProtoWnd*>(&dialog), nullptr);
        Click(dialog, L"BtnOK");
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(CUserModule::GetInstance()->GetUserInfo().account, "agree-user");
}

}  // namespace
}  // namespace client_ui_test
