// The sign-in form: the checks with their exact texts (lengths in UTF-8 bytes after trimming the
// account), Enter as the sign-in button, the coupling of the two check boxes, the web links, and a skin
// that lacks some of the named controls.
#include <gtest/gtest.h>

#include <string>

#include "LoginTestBed.h"
#include "client/ui/login/LoginFormCheck.h"
#include "client/ui/web/WebPage.h"
#include "common/Md5.h"
#include "common/ServiceSettings.h"

using namespace UiLib;

namespace client_ui_test {
namespace {

// The fixture adds nothing. It uses LoginTestBed's fake service, RunLogin and the Type, Click,
// Visible and Text helpers.
class LoginFormTest : public LoginTestBed {};

TEST_F(LoginFormTest, ChecksShowTheirTextOrSendTheSignIn) {
    // 32 bytes is the longest account that is accepted; a33 (a32 plus one 'a') is refused.
    const std::wstring a32(32, L'a');
    const struct {
        std::wstring account;
        std::wstring password;
        const wchar_t* error;  // null: the sign-in is sent
        const char* sentAccount;
    } cases[] = {
        {L"", L"secret12", kTextAccountEmpty, nullptr},
        {L"   ", L"secret12", kTextAccountEmpty, nullptr},
        {L"abc", L"secret12", kTextAccountLength, nullptr},
        {L"  abc  ", L"secret12", kTextAccountLength, nullptr},  // 3 bytes once trimmed
        {L"abcd", L"secret12", nullptr, "abcd"},
        {L" abcd\t", L"secret12", nullptr, "abcd"},
        {a32, L"secret12", nullptr, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {a32 + L"a", L"secret12", kTextAccountLength, nullptr},
        {L"中", L"secret12", kTextAccountLength, nullptr},  // one character, three bytes
        {L"中文", L"secret12", nullptr, "中文"},
        {L"abcd", L"", kTextPasswordEmpty, nullptr},
        {L"abcd", L"12345", kTextPasswordLength, nullptr},
        {L"abcd1", L"123456", nullptr, "abcd1"},
        {L"abcd2", L"1234567890123456", nullptr, "abcd2"},
        {L"abcd", L"12345678901234567", kTextPasswordLength, nullptr},
        {L"abcd", L"密码", nullptr, "abcd"},  // 6 bytes
        {L"abcd", L"密", kTextPasswordLength, nullptr},
        {L"abcd3", L"  12  ", nullptr, "abcd3"},  // the password is taken as typed
    };
    // Rules traced by the cases: the trimmed account must be 4 to 32 UTF-8 bytes, and the
    // password, not trimmed, 6 to 16 bytes. "中" is 3 bytes and is refused, while "中文" is 6. "密" is
    // 3 bytes and is refused, while "密码" is 6 and "  12  " is 6.
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.account) + " / " + WideToUtf8(c.password));
        const size_t sentBefore = AccountSignIns().size();
        CLoginWnd window;
        RunLogin(window, [&](HWND) {
            // Empty strings are not typed at all, so the edit box stays empty as the skin made it.
            if (!c.account.empty()) {
                Type(window, L"EdtAccount", c.account);
            }
            if (!c.password.empty()) {
                Type(window, L"EdtPassword", c.password);
            }
            Click(window, L"BtnOK");
            // On a refused form, the tip and its text show, the button stays offered, and the
            // progress animation stays hidden. Nothing is sent.
            if (c.error != nullptr) {
                EXPECT_TRUE(Visible(window, L"HLWrongTip"));
                EXPECT_EQ(Text(window, L"TxtError"), c.error);
                EXPECT_TRUE(Visible(window, L"BtnOK")) << "no sign-in started";
                EXPECT_FALSE(Visible(window, L"GifLogin"));
                return;
            }
            EXPECT_FALSE(Visible(window, L"HLWrongTip"));
            // The count is compared with the count before this case, because the fake service
            // keeps the sign-ins of earlier cases.
            ASSERT_TRUE(WaitFor([&] { return AccountSignIns().size() > sentBefore; }));
            const auto sent = Service().RequestsTo("/loginServer/login").back();
            EXPECT_EQ(sent.Pair("passport"), c.sentAccount);
            // The password goes out as GetMD5String of its UTF-8 form, taken exactly as typed.
            EXPECT_EQ(sent.Pair("password"), GetMD5String(WideToUtf8(c.password)));
            // No such account: the service's refusal comes back into the tip and the form returns.
            ASSERT_TRUE(WaitFor([&] { return Visible(window, L"HLWrongTip"); }));
            // No account was added in this test, so every sent sign-in is refused by the service,
            // and the form shows the sign-in button again.
            EXPECT_EQ(Text(window, L"TxtError"), L"帐号或密码错误");
            EXPECT_TRUE(Visible(window, L"BtnOK"));
            EXPECT_FALSE(Visible(window, L"GifLogin"));
        });
    }
}

TEST_F(LoginFormTest, EnterSignsInWhileTheButtonIsOffered) {
    AddAccount("enter-user", "enter-pass1");
    CLoginWnd window;
    const UINT result = RunLogin(window, [&](HWND hwnd) {
        Type(window, L"EdtAccount", L"enter-user");
        Type(window, L"EdtPassword", L"enter-pass1");
        ui.PressKey(hwnd, VK_RETURN);
        EXPECT_FALSE(Visible(window, L"BtnOK"));
        ui.PressKey(hwnd, VK_RETURN);  // signing in already: nothing more is sent
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(hwnd); }));
    });
    EXPECT_EQ(result, IDOK);
    // Exactly one sign-in reached the service, though Enter was pressed twice.
    EXPECT_EQ(AccountSignIns(), std::vector<std::string>{"enter-user"});
}

// Clicking auto sign-in toggles it, and turning it on also turns on remember. Turning remember off
// also turns auto off. Turning remember on leaves auto as it was.
TEST_F(LoginFormTest, CheckBoxesFollowEachOtherOnTheirClick) {
    const struct {
        bool remember, automatic;
        const wchar_t* clicked;
        bool rememberAfter, automaticAfter;
    } cases[] = {
        {false, false, L"CkbAutoLogin", true, true},  // automatic sign-in needs the remembered password
        {true, false, L"CkbAutoLogin", true, true},
        {true, true, L"CkbAutoLogin", true, false},
        {true, true, L"CkbRemeberPassword", false, false},  // no automatic sign-in without it
        {true, false, L"CkbRemeberPassword", false, false},
        {false, false, L"CkbRemeberPassword", true, false},
        {false, true, L"CkbRemeberPassword", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.clicked) + " after " + std::to_string(c.remember) +
                     std::to_string(c.automatic));
        CLoginWnd window;
        RunLogin(window, [&](HWND) {
            // The states are set with Selected(..., false), so only the click that follows can
            // trigger the coupling between the boxes.
            dynamic_cast<COptionUI*>(Control(window, L"CkbRemeberPassword"))->Selected(c.remember, false);
            dynamic_cast<COptionUI*>(Control(window, L"CkbAutoLogin"))->Selected(c.automatic, false);
            Click(window, c.clicked);
            EXPECT_EQ(Selected(window, L"CkbRemeberPassword"), c.rememberAfter);
            EXPECT_EQ(Selected(window, L"CkbAutoLogin"), c.automaticAfter);
        });
    }
}

TEST_F(LoginFormTest, LinksOpenTheWebDriveSitesPages) {
    std::vector<std::string> opened;
    // The recorder captures the addresses the two links open, in click order.
    SetWebPageOpener([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    CLoginWnd window;
    RunLogin(window, [&](HWND) {
        Click(window, L"BtnRegist");
        Click(window, L"BtnFindPassword");
    });
    const std::string site = GetServiceSettings()->webDriveSite;
    // Register opens the site's signup anchor, and find-password opens its pwd-forget page.
    EXPECT_EQ(opened, (std::vector<std::string>{site + "/#signup", site + "/pwd-forget"}));
}

TEST_F(LoginFormTest, SkinWithoutErrorTextOrCheckBoxesStillChecksAndSignsIn) {
    AddAccount("plain-user", "plain-pass");
    // This skin has no TxtError, no GifLogin and no check boxes. The form must check, show the tip
    // and sign in without them.
    WithSkin<CLoginWnd> window(
        L"<Window size=\"300,200\"><VerticalLayout>"
        L"<HorizontalLayout name=\"HLWrongTip\" height=\"20\" />"
        L"<Edit name=\"EdtAccount\" height=\"30\" /><Edit name=\"EdtPassword\" height=\"30\" />"
        L"<Button name=\"BtnOK\" height=\"30\" text=\"OK\" /></VerticalLayout></Window>");
    const UINT result = RunLogin(window, [&](HWND hwnd) {
        Type(window, L"EdtAccount", L"abc");
        Click(window, L"BtnOK");
        EXPECT_TRUE(Visible(window, L"HLWrongTip")) << "a refused form shows the tip";
        EXPECT_TRUE(Visible(window, L"BtnOK")) << "and sends nothing";
        // SetText replaces the refused account outright before the second try.
        dynamic_cast<CEditUI*>(Control(window, L"EdtAccount"))->SetText(L"plain-user");
        Type(window, L"EdtPassword", L"plain-pass");
        Click(window, L"BtnOK");
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(hwnd); }));
    });
    EXPECT_EQ(result, IDOK) << "signed in without check boxes in the skin";
    EXPECT_EQ(AccountSignIns(), std::vector<std::string>{"plain-user"});
}

}  // namespace
}  // namespace client_ui_test
