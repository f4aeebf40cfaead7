// What the sign-in window does when it first shows: the login service's token first, then the
// remembered account with automatic sign-in, or nothing (re-login, nothing remembered, values of
// another machine); and what a completed sign-in leaves in settings.ini.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "LoginTestBed.h"
#include "Modules/UserModule.h"
#include "client/ui/login/RememberedLogin.h"
#include "common/DesCipher.h"
#include "common/IniFile.h"
#include "common/Log.h"
#include "common/Trace.h"

using namespace UiLib;

namespace client_ui_test {
namespace {

// A settings.ini as a previous sign-in left it.
struct Remembered {
    // Written to setting/savelogin. The "automatic without saved values" case shows that autologin
    // alone fills nothing in when this is 0.
    int saveLogin = 0;
    int autoLogin = 0;
    std::string account;
    std::string password;
    // Lets a case store a qorbacount that differs from the encrypted account; the window must then
    // show nothing.
    std::string plainAccount;  // "qorbacount"; empty: the account
    // Any other key gives encrypted values that this machine's key cannot read, as another
    // machine's would.
    std::string key;           // empty: this machine's key
};

// Every value after the two flags defaults to empty, so Saved(0, 0) writes only the two flags.
Remembered Saved(int saveLogin, int autoLogin, std::string account = "", std::string password = "",
                 std::string plainAccount = "", std::string key = "") {
    return {saveLogin,     autoLogin, std::move(account), std::move(password), std::move(plainAccount),
            std::move(key)};
}

class LoginStartTest : public LoginTestBed {
protected:
    // Loads the file first and changes only the entries below. When the account is empty, an
    // earlier case's info entries stay in the file and only the flags change.
    void Remember(const Remembered& values) {
        CIniFile ini(SettingsPath());
        ASSERT_TRUE(ini.Load());
        // An empty key means the key KeyText derives on this machine, the same one the window
        // decrypts with.
        const std::string key = values.key.empty() ? KeyText() : values.key;
        ini.SetInt("setting", "savelogin", values.saveLogin);
        ini.SetInt("setting", "autologin", values.autoLogin);
        if (!values.account.empty()) {
            // qorbacount holds the plain account; qorba and qorbp hold the encrypted account and
            // password. The window compares the two accounts.
            ini.SetValue("info", "qorbacount",
                         values.plainAccount.empty() ? values.account : values.plainAccount);
            ini.SetValue("info", "qorba", DesEncrypt(values.account, key));
            ini.SetValue("info", "qorbp", DesEncrypt(values.password, key));
        }
        // A failed ASSERT returns only from this helper; gtest still marks the test failed.
        ASSERT_TRUE(ini.Save());
    }
    std::string Setting(const char* section, const char* key) {
        CIniFile ini(SettingsPath());
        ini.Load();
        // "<absent>" tells a missing entry apart from one whose value is empty.
        return ini.GetValue(section, key, "<absent>");
    }
};

TEST_F(LoginStartTest, RememberedAccountFillsTheFormAndSignsInOnlyWhenAllowed) {
    AddAccount("alice", "alice-pass");
    const struct {
        const char* name;
        Remembered remembered;
        bool relogin;
        const wchar_t* shownAccount;
        bool rememberBox, autoBox;
        bool signsIn;
    } cases[] = {
        {"remembered and automatic", Saved(1, 1, "alice", "alice-pass"), false, L"alice", true, true, true},
        {"remembered only", Saved(1, 0, "alice", "alice-pass"), false, L"alice", true, false, false},
        {"account does not match", Saved(1, 1, "alice", "alice-pass", "mallory"), false, L"", false, false,
         false},
        {"another machine's values", Saved(1, 1, "alice", "alice-pass", "", "OTHERKEY1234"), false, L"",
         false, false, false},
        {"automatic without saved values", Saved(0, 1, "alice", "alice-pass"), false, L"", false, false,
         false},
        {"nothing remembered", Saved(0, 0), false, L"", false, false, false},
        {"re-login", Saved(1, 1, "alice", "alice-pass"), true, L"", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Remember(c.remembered);
        // Requests accumulate over the cases, so only the growth from this count belongs to the
        // current case.
        const size_t sentBefore = AccountSignIns().size();
        CLoginWnd window;
        // The re-login case has the same saved values as the first case, yet it expects an empty
        // form and no sign-in.
        window.m_bNoAutoLogin = c.relogin;
        const UINT result = RunLogin(window, [&](HWND hwnd) {
            EXPECT_EQ(Text(window, L"EdtAccount"), c.shownAccount);
            // The password edit is filled exactly when an account is shown; an empty expected
            // account starts with L'\0'.
            EXPECT_EQ(Text(window, L"EdtPassword").empty(), *c.shownAccount == L'\0');
            EXPECT_EQ(Selected(window, L"CkbRemeberPassword"), c.rememberBox);
            EXPECT_EQ(Selected(window, L"CkbAutoLogin"), c.autoBox);
            // While an automatic sign-in runs, the spinner shows, the OK button is hidden and the
            // account edit is disabled.
            EXPECT_EQ(Visible(window, L"GifLogin"), c.signsIn);
            EXPECT_EQ(Visible(window, L"BtnOK"), !c.signsIn);
            EXPECT_EQ(Control(window, L"EdtAccount")->IsEnabled(), !c.signsIn)
                << "edits locked while signing in";
            if (c.signsIn) {
                // A successful sign-in destroys the window, so RunModal does not close it with
                // kLeftOpen and the result is IDOK.
                ASSERT_TRUE(WaitFor([&] { return !IsWindow(hwnd); }));
            }
        });
        EXPECT_EQ(result, c.signsIn ? IDOK : kLeftOpen);
        if (c.signsIn) {
            // Exactly one login request per automatic sign-in, and it carries the remembered
            // passport.
            EXPECT_EQ(AccountSignIns().size(), sentBefore + 1);
            EXPECT_EQ(AccountSignIns().back(), "alice");
        }
    }
}

TEST_F(LoginStartTest, SignInWritesSettingsThatReadBack) {
    AddAccount("bobby", "bob-pass-1");
    const struct { bool remember, automatic; } cases[] = {{true, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.remember) + std::to_string(c.automatic));
        // Each case starts without a settings file, so what is read back was written by this
        // sign-in alone.
        std::remove(SettingsPath().c_str());
        CLoginWnd window;
        const UINT result = RunLogin(window, [&](HWND hwnd) {
            // Typed with spaces around it; the checks below expect "bobby", so the account is
            // stored trimmed.
            Type(window, L"EdtAccount", L" bobby ");
            Type(window, L"EdtPassword", L"bob-pass-1");
            dynamic_cast<COptionUI*>(Control(window, L"CkbRemeberPassword"))->Selected(c.remember, false);
            dynamic_cast<COptionUI*>(Control(window, L"CkbAutoLogin"))->Selected(c.automatic, false);
            Click(window, L"BtnOK");
            ASSERT_TRUE(WaitFor([&] { return !IsWindow(hwnd); }));
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(Setting("setting", "savelogin"), c.remember ? "1" : "0");
        EXPECT_EQ(Setting("setting", "autologin"), c.automatic ? "1" : "0");
        // Decrypts with this machine's key, which shows that the stored values can be read back by
        // the same path the window reads them.
        const RememberedLogin readBack = ReadRememberedLogin(SettingsPath(), KeyText());
        if (c.remember) {
            EXPECT_EQ(Setting("info", "qorbacount"), "bobby");
            EXPECT_EQ(readBack.account, "bobby");
            EXPECT_EQ(readBack.password, "bob-pass-1");
        } else {
            // Without the remember box, no encrypted account is written; the file was removed
            // beforehand, so no old value can remain.
            EXPECT_EQ(Setting("info", "qorba"), "<absent>");
        }
        struct stat st {};
        ASSERT_EQ(stat(SettingsPath().c_str(), &st), 0);
        // Only the owner may read and write the file that holds the encrypted password.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

// Carol can sign in only through the token (user id 601); alice is remembered with both boxes, so
// any case without a token falls back to her automatic sign-in.
class LoginServiceTokenTest : public LoginStartTest {
protected:
    void SetUp() override {
        LoginStartTest::SetUp();
        // The window loads the login-service module from this folder, the same one module_ loaded.
        ClientUiBackend::SetProgramFolder(TestLoginModule::ProgramFolder());
        AddAccount("carol", "carol-pass", 0, 601, "token-of-carol");
        AddAccount("alice", "alice-pass");
        Remember(Saved(1, 1, "alice", "alice-pass"));
    }
    // Constructed with the fixture, before SetUp runs, so the module is loaded before any window
    // starts.
    TestLoginModule module_;
};

TEST_F(LoginServiceTokenTest, TokenFromTheServiceComesFirstAndLeavesTheRememberedAccount) {
    const struct {
        const char* name;
        bool running;
        const char* token;
        uint32_t neededLength;
        bool byToken;  // else the remembered account signs in
    } cases[] = {
        {"token handed over", true, "token-of-carol", 0, true},
        {"token cut to the length first asked", true, "token-of-carol-and-more", 14, true},
        {"service not running", false, "token-of-carol", 0, false},
        {"no token entry", true, nullptr, 0, false},
        {"empty token", true, "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten in every case because a token sign-in leaves savelogin at 0 (checked below).
        Remember(Saved(1, 1, "alice", "alice-pass"));
        // The last argument, 601, is the user id the module reports with the token; it matches
        // carol's account.
        module_.Script(c.running, c.token, c.neededLength, 601);
        const size_t tokenSignInsBefore = Service().RequestsTo("/token/login").size();
        CLoginWnd window;
        const UINT result = RunLogin(window, [&](HWND hwnd) {
            // After a token sign-in the form stays empty; after a fallback it shows alice.
            EXPECT_EQ(Text(window, L"EdtAccount"), c.byToken ? L"" : L"alice") << "remembered account read";
            EXPECT_TRUE(Visible(window, L"GifLogin"));
            ASSERT_TRUE(WaitFor([&] { return !IsWindow(hwnd); }));
        });
        EXPECT_EQ(result, IDOK);
        const auto tokenSignIns = Service().RequestsTo("/token/login");
        ASSERT_EQ(tokenSignIns.size(), tokenSignInsBefore + (c.byToken ? 1 : 0));
        if (c.byToken) {
            EXPECT_EQ(tokenSignIns.back().Pair("token"), "token-of-carol");
            EXPECT_EQ(tokenSignIns.back().Pair("user_id"), "601");
            // Neither box was selected, yet the remembered account stays for a later sign-in by account.
            EXPECT_EQ(Setting("setting", "savelogin"), "0");
            EXPECT_EQ(Setting("info", "qorbacount"), "alice");
            EXPECT_EQ(DesDecrypt(Setting("info", "qorbp"), KeyText()), "alice-pass");
        }
        // The signed-in user is carol (601) for a token, else the user of the account model's
        // latest session.
        EXPECT_EQ(CUserModule::GetInstance()->GetUserInfo().userId,
                  c.byToken ? 601 : Accounts().Sessions().back().userId);
    }
}

TEST_F(LoginServiceTokenTest, ModuleIsStartedStoppedAndToldOfSignInsByAccount) {
    // No service and no token; with automatic sign-in off, only the typed account signs in.
    module_.Script(false, nullptr, 0, 0);
    const TestLoginSrvRecord before = module_.Record();
    CLoginWnd window;
    window.m_bNoAutoLogin = true;
    const UINT result = RunLogin(window, [&](HWND hwnd) {
        // The module has been initialised by the time the script runs, once per window.
        EXPECT_EQ(module_.Record().initCalls, before.initCalls + 1);
        Type(window, L"EdtAccount", L"alice");
        Type(window, L"EdtPassword", L"alice-pass");
        Click(window, L"BtnOK");
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(hwnd); }));
    });
    EXPECT_EQ(result, IDOK);
    const TestLoginSrvRecord after = module_.Record();
    // After the sign-in by account the module was stopped once and told of the sign-in with the
    // typed account and password.
    EXPECT_EQ(after.stopCalls, before.stopCalls + 1);
    EXPECT_EQ(after.userLogins, before.userLogins + 1);
    EXPECT_STREQ(after.account, "alice");
    EXPECT_STREQ(after.password, "alice-pass");
}

TEST_F(LoginServiceTokenTest, NeitherPasswordNorTokenReachesTheLog) {
    std::vector<std::string> lines;
    std::mutex linesLock;
    // Log and trace lines can come from the session's threads, so the list is guarded by a mutex.
    const auto keep = [&](const std::string& line) {
        std::lock_guard<std::mutex> lock(linesLock);
        lines.push_back(line);
    };
    SetCloudLogCapture(keep);
    SetTraceSink(keep);
    module_.Script(true, "token-of-carol", 0, 601);
    // The first round signs in by token (automatic sign-in allowed); the second types alice's
    // password with the remember box selected, so both secrets pass through the code.
    for (bool byToken : {true, false}) {
        CLoginWnd window;
        window.m_bNoAutoLogin = !byToken;
        RunLogin(window, [&](HWND hwnd) {
            if (!byToken) {
                Type(window, L"EdtAccount", L"alice");
                Type(window, L"EdtPassword", L"alice-pass");
                dynamic_cast<COptionUI*>(Control(window, L"CkbRemeberPassword"))->Selected(true, false);
                Click(window, L"BtnOK");
            }
            ASSERT_TRUE(WaitFor([&] { return !IsWindow(hwnd); }));
        });
    }
    // Sinks are removed before the lines are read, so no thread adds to them during the checks.
    SetTraceSink(nullptr);
    SetCloudLogCapture(nullptr);
    std::lock_guard<std::mutex> lock(linesLock);
    // An empty capture would make the checks below pass without proving anything.
    EXPECT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("alice-pass"), std::string::npos) << line;
        EXPECT_EQ(line.find("token-of-carol"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace client_ui_test
