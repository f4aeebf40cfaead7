/*
 * Implements the sign-in fixture's helpers on top of the service fixture. SetUp attaches a fresh
 * account model to the fake service, AddAccount fills it, and TearDown clears the scripted dialog
 * runner and the web-page opener, then stops the service before the user module shuts down.
 * RunLogin and RunDialog create the window and post one task into its modal loop; that task pumps,
 * runs the test's script and closes the window with kLeftOpen if it is still there. Click, Type
 * and the query helpers find controls by name through the window's paint manager. TestLoginModule
 * reaches the tests' login-service module through dlopen and dlsym.
 */
#include "tests/client_ui/LoginTestBed.h"

#include <dlfcn.h>

#include <chrono>
#include <thread>

#include "Modules/UserModule.h"
#include "client/ui/phone/SignInStepDialogs.h"
#include "client/ui/web/WebPage.h"
#include "common/IniFile.h"
#include "common/ServiceSettings.h"
#include "common/SystemInfo.h"
#include "tests/support/FakeCloudService.h"
#include "tests/support/routes/AccountRoutes.h"

namespace client_ui_test {

// Loads the module by the same folder and file name the window uses, so Script and Record act on
// the module the window talks to.
TestLoginModule::TestLoginModule() {
    const std::string path = UiLib::WideToUtf8(ProgramFolder()) + LOGINSRV_MODULE_FILE_NAME;
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // EXPECT rather than ASSERT: a module that fails to load fails the test but leaves the
    // function pointers null. Script then asserts and Record returns an empty record.
    EXPECT_NE(m_handle, nullptr) << dlerror();
    if (m_handle != nullptr) {
        m_script = reinterpret_cast<TestLoginSrvScriptFunction>(dlsym(m_handle, "TestLoginSrvScript"));
        m_record = reinterpret_cast<TestLoginSrvRecordFunction>(dlsym(m_handle, "TestLoginSrvRecordNow"));
    }
}

std::wstring TestLoginModule::ProgramFolder() {
    // The empty wide literal widens the folder macro by literal concatenation, so the macro must
    // be a plain string literal.
    return L"" CLIENT_UI_MODULE_PROGRAM_FOLDER;
}

void TestLoginModule::Script(bool serviceRunning, const char* token, uint32_t neededLength, int32_t userId) {
    ASSERT_NE(m_script, nullptr);
    m_script(serviceRunning ? 1 : 0, token, neededLength, userId);
}

TestLoginSrvRecord TestLoginModule::Record() {
    // A record with all fields zero when the record function was not found.
    return m_record != nullptr ? m_record() : TestLoginSrvRecord{};
}

void LoginTestBed::SetUp() {
    ServiceTestBed::SetUp();
    // A new model for each test, shared with the routes so that AddAccount changes what the
    // service answers.
    accounts_ = std::make_shared<FakeAccounts>();
    AddAccountRoutes(Service(), accounts_);
}

void LoginTestBed::TearDown() {
    // Cleared before the service stops, so that no later test sees this test's dialog runner or
    // opener.
    SetSignInStepRunner(nullptr);
    SetWebPageOpener(nullptr);
    Service().Stop();  // cuts scripted delays short, so the session's threads end at once
    CUserModule::GetInstance()->Shutdown();
    CUserModule::GetInstance()->SetLoginListener(nullptr);
    ServiceTestBed::TearDown();
}

void LoginTestBed::AddAccount(const std::string& passport, const std::string& password, int heldBackCode,
                              int userId, const std::string& userToken) {
    // Shared by every test in the process: without an explicit id the first account gets 701, the
    // next 702, and so on. Explicit ids such as 601 stay below this range.
    static int nextUserId = 700;
    FakeAccount account;
    account.passport = passport;
    account.password = password;
    account.userId = userId != 0 ? userId : ++nextUserId;
    account.userToken = userToken;
    account.heldBackCode = heldBackCode;
    account.phone = "13800000000";
    account.nickName = passport;
    account.quota = 10737418240;
    account.rootDirId = "root-" + passport;
    Accounts().AddAccount(account);
}

std::string LoginTestBed::KeyText() {
    return GetLocalMacString(GetServiceSettings()->cipherFallbackKey);
}

std::string LoginTestBed::SettingsPath() {
    return GetSettingsFilePath();
}

namespace {

UINT RunModal(UiLib::CHeadlessBackend& ui, UiLib::IWindowBase& window, HWND hwnd,
              const std::function<void(HWND)>& script) {
    // Only an expectation: a failed Create still enters ShowModal, and the test reports the
    // failure afterwards.
    EXPECT_NE(hwnd, 0u);
    window.CenterWindow();
    UiLib::PostTask([&ui, &window, hwnd, script] {
        // Pumps first, so the window has handled its startup messages (and laid out its controls)
        // before the script clicks or reads them.
        ui.PumpUntilIdle();
        script(hwnd);
        // A script that signed in has already let the window close, and ShowModal then returns
        // that window's own code (IDOK in the tests). Otherwise kLeftOpen ends the loop.
        if (::IsWindow(hwnd)) {
            window.Close(kLeftOpen);
        }
    });
    return window.ShowModal();
}

}  // namespace

UINT LoginTestBed::RunLogin(CLoginWnd& window, const std::function<void(HWND)>& script) {
    return RunModal(ui, window, window.Create(0, L"DerizIvareLoginWnd", 0x96C80000, 0), script);
}

UINT LoginTestBed::RunDialog(UiLib::IWindowBase& window, const std::function<void(HWND)>& script) {
    return RunModal(ui, window, window.Create(0, L"", UiLib::UI_WNDSTYLE_DIALOG, 0), script);
}

// Checks the condition only after each pump, so work posted by session threads gets handled. It
// polls every millisecond and gives up after 30 seconds.
bool LoginTestBed::WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        ui.PumpUntilIdle();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

UiLib::CControlUI* LoginTestBed::Control(UiLib::IWindowBase& window, const wchar_t* name) {
    return window.GetPaintManager().FindControl(name);
}

void LoginTestBed::Click(UiLib::IWindowBase& window, const wchar_t* name) {
    UiLib::CControlUI* control = Control(window, name);
    ASSERT_NE(control, nullptr) << UiLib::WideToUtf8(name);
    ASSERT_TRUE(control->IsVisible()) << UiLib::WideToUtf8(name) << " is hidden";
    const UiLib::RECT rc = control->GetPos();
    // Clicks the centre of the control's rectangle; for left 10 and right 30 that is x 20.
    ui.Click(window.GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

void LoginTestBed::Type(UiLib::IWindowBase& window, const wchar_t* name, const std::wstring& text) {
    // The click gives the edit the focus, so the typed text goes into it.
    Click(window, name);
    ui.TypeText(window.GetHWND(), text);
}

bool LoginTestBed::Visible(UiLib::IWindowBase& window, const wchar_t* name) {
    UiLib::CControlUI* control = Control(window, name);
    return control != nullptr && control->IsVisible();
}

std::wstring LoginTestBed::Text(UiLib::IWindowBase& window, const wchar_t* name) {
    UiLib::CControlUI* control = Control(window, name);
    // "<missing>" lets a missing control fail a comparison instead of passing as empty text.
    return control != nullptr ? control->GetText() : L"<missing>";
}

bool LoginTestBed::Selected(UiLib::IWindowBase& window, const wchar_t* name) {
    auto* box = dynamic_cast<UiLib::COptionUI*>(Control(window, name));
    return box != nullptr && box->IsSelected();
}

// Reads the passport pair of every recorded login request; the list grows across the cases of one
// test, so callers compare against a count taken beforehand.
std::vector<std::string> LoginTestBed::AccountSignIns() {
    std::vector<std::string> passports;
    for (const RecordedRequest& request : Service().RequestsTo("/loginServer/login")) {
        passports.push_back(request.Pair("passport"));
    }
    return passports;
}

}  // namespace client_ui_test
