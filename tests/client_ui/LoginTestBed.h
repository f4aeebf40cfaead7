#pragma once
// The fixture of the sign-in window and its dialogs: the fake service with its account model over HTTPS,
// the real session, and the headless backend with the program folder of the tests. Helpers run a window
// modally with a script acting inside its loop, wait on conditions while the loop runs, and reach the
// tests' login-service module.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ClientUiTest.h"
#include "client/ui/login/LoginWnd.h"
#include "tests/client_ui/loginsrv/TestLoginService.h"
#include "tests/support/ServiceTestBed.h"
#include "tests/support/routes/AccountModel.h"

namespace client_ui_test {

// The code a window closes with when a test's script left it open.
inline constexpr UINT kLeftOpen = 99;

// The tests' login-service module, loaded from the module's program folder (the window loads the same).
class TestLoginModule {
public:
    TestLoginModule();
    static std::wstring ProgramFolder();
    void Script(bool serviceRunning, const char* token, uint32_t neededLength, int32_t userId);
    TestLoginSrvRecord Record();

private:
    void* m_handle = nullptr;
    TestLoginSrvScriptFunction m_script = nullptr;
    TestLoginSrvRecordFunction m_record = nullptr;
};

class LoginTestBed : public ServiceTestBed {
protected:
    void SetUp() override;
    void TearDown() override;

    FakeAccounts& Accounts() { return *accounts_; }
    // An account of the fake service; `heldBackCode` holds every sign-in back for that step.
    void AddAccount(const std::string& passport, const std::string& password, int heldBackCode = 0,
                    int userId = 0, const std::string& userToken = std::string());
    // The key text of the remembered values on this machine with the tests' service.ini.
    static std::string KeyText();
    static std::string SettingsPath();

    // Creates the window (as the program does for the sign-in window: no parent, its window name and
    // style), lets `script` act inside its modal loop and returns the code it closed with (kLeftOpen when
    // the script left it open).
    UINT RunLogin(CLoginWnd& window, const std::function<void(HWND)>& script);
    UINT RunDialog(UiLib::IWindowBase& window, const std::function<void(HWND)>& script);
    // Runs the loop until the condition holds; false after a generous deadline.
    bool WaitFor(const std::function<bool()>& done);
    void Click(UiLib::IWindowBase& window, const wchar_t* name);
    void Type(UiLib::IWindowBase& window, const wchar_t* name, const std::wstring& text);
    static UiLib::CControlUI* Control(UiLib::IWindowBase& window, const wchar_t* name);
    static bool Visible(UiLib::IWindowBase& window, const wchar_t* name);
    static std::wstring Text(UiLib::IWindowBase& window, const wchar_t* name);
    static bool Selected(UiLib::IWindowBase& window, const wchar_t* name);
    // The sign-in requests by account that reached the service, by pass-port, in order.
    std::vector<std::string> AccountSignIns();

    ClientUiBackend ui;
    std::shared_ptr<FakeAccounts> accounts_;
};

// A window of the program with a skin of the test's own (XML text).
template <typename Window>
class WithSkin : public Window {
public:
    explicit WithSkin(std::wstring skin) : m_skin(std::move(skin)) {}
    std::wstring GetSkinFile() override { return m_skin; }

private:
    std::wstring m_skin;
};

}  // namespace client_ui_test
