/*
 * The sign-in window. On "windowinit" it finds its controls, binds clicks and shows itself. Unless
 * automatic sign-in is off, it first tries the login service's token and then the remembered
 * account. Sign-ins go to CUserModule, whose listener calls can come off the window's thread (the
 * target handle is atomic). Their records are held in m_loginOkRecords and m_loginFailRecords and
 * posted as messages, then handled in HandleMessage. Success tells the service of an account
 * sign-in, saves the remembered settings and closes with IDOK. Failure restores the form, may run
 * a phone or agreement step, and shows the error.
 */
#include "client/ui/login/LoginWnd.h"

#include "Modules/UserModule.h"
#include "client/ui/ControlAccess.h"
#include "client/ui/SkinFolder.h"
#include "client/ui/login/LoginFormCheck.h"
#include "client/ui/login/RememberedLogin.h"
#include "client/ui/phone/SignInStepDialogs.h"
#include "client/ui/web/WebPage.h"
#include "common/IniFile.h"
#include "common/Log.h"
#include "common/ServiceSettings.h"
#include "common/StringUtil.h"
#include "common/SystemInfo.h"
#include "common/TextConvert.h"
#include "common/Trace.h"

namespace {

constexpr wchar_t kWindowTitle[] = L"Pellar云盘";
constexpr UINT kWindowIcon = 102;
constexpr char kSignUpPage[] = "/#signup";
constexpr char kFindPasswordPage[] = "/pwd-forget";
// Shown for a failure that came without its record.
constexpr wchar_t kTextLoginFailed[] = L"登录失败，请稍后再试";

// A missing box counts as not selected.
bool IsSelected(const UiLib::COptionUI* box) {
    return box != nullptr && box->IsSelected();
}

std::string FileTextOf(const UiLib::CControlUI* control) {
    // A missing edit yields empty text, which CheckLoginForm reports as an empty field.
    return control != nullptr ? ToFileString(control->GetText().c_str()) : std::string();
}

// The key text of the remembered values: the adapter's address, or the installation's fallback.
std::string MacKeyText() {
    const auto settings = GetServiceSettings();
    return settings != nullptr ? GetLocalMacString(settings->cipherFallbackKey) : GetLocalMacString();
}

}  // namespace

CLoginWnd::CLoginWnd() {
    // Registered at construction; the destructor unregisters only if OnFinalMessage never ran.
    CUserModule::GetInstance()->SetLoginListener(this);
}

CLoginWnd::~CLoginWnd() {
    if (!m_bFinalMessageSeen) {
        CUserModule::GetInstance()->SetLoginListener(nullptr);  // never shown, or deleted while shown
    }
}

std::wstring CLoginWnd::GetSkinFolder() {
    return ::GetSkinFolder();
}

void CLoginWnd::Init() {
    SetWindowText(kWindowTitle);
    SetIcon(kWindowIcon);
    // The service is loaded here, before OnPrepare asks it for a token.
    StartLoginService();
    m_strMacText = MacKeyText();
    // Set last: until now the listener calls find no target, and their records are dropped.
    m_hPostTarget = m_hWnd;
}

void CLoginWnd::StartLoginService() {
    const std::string folder = WStringToString(UiLib::CPaintManagerUI::GetInstancePath());
    // The window object itself is passed only to identify this sign-in window.
    switch (m_loginService.Load(folder, this)) {
        case CLoginServiceModule::LoadResult::kStarted:
            break;
        case CLoginServiceModule::LoadResult::kNoInit:
            CLOUD_LOG << ":登陆服务启动失败";
            break;
        case CLoginServiceModule::LoadResult::kMissing:
            CLOUD_LOG << ":未找到登陆服务模块";
            OutputDebugFormat("[WARNING]CLoginWnd::Init hasn't found login service module.");
            break;
    }
}

void CLoginWnd::Notify(UiLib::TNotifyUI& msg) {
    if (msg.sType == L"windowinit") {
        // OnPrepare runs before the base sees the message.
        OnPrepare();
    }
    IWindowBase::Notify(msg);
}

void CLoginWnd::OnPrepare() {
    FindControls();
    // The spinner and the error tip start hidden.
    SetVisibleIfAny(m_pGifLogin, false);
    SetVisibleIfAny(m_pHLWrongTip, false);
    BindDelegates();
    ShowWindow(true, true);
    BringToFront();
    // With m_bNoAutoLogin set, the form simply waits for the user.
    if (m_bNoAutoLogin) {
        return;
    }
    // The remembered account is tried only when no token sign-in was started.
    if (!SignInWithServiceToken()) {
        SignInWithRememberedAccount();
    }
}

void CLoginWnd::FindControls() {
    m_pHLWrongTip = m_PaintManager.FindControl(L"HLWrongTip");
    m_pTxtError = FindControlAs<UiLib::CLabelUI>(m_PaintManager, L"TxtError");
    m_pEdtAccount = FindControlAs<UiLib::CEditUI>(m_PaintManager, L"EdtAccount");
    m_pEdtPassword = FindControlAs<UiLib::CEditUI>(m_PaintManager, L"EdtPassword");
    m_pCkbRemeberPassword = FindControlAs<UiLib::CCheckBoxUI>(m_PaintManager, L"CkbRemeberPassword");
    m_pCkbAutoLogin = FindControlAs<UiLib::CCheckBoxUI>(m_PaintManager, L"CkbAutoLogin");
    m_pBtnOK = FindControlAs<UiLib::CButtonUI>(m_PaintManager, L"BtnOK");
    m_pBtnRegist = FindControlAs<UiLib::CButtonUI>(m_PaintManager, L"BtnRegist");
    m_pBtnFindPassword = FindControlAs<UiLib::CButtonUI>(m_PaintManager, L"BtnFindPassword");
    m_pGifLogin = m_PaintManager.FindControl(L"GifLogin");
}

void CLoginWnd::BindDelegates() {
    using UiLib::MakeDelegate;
    if (m_pBtnOK != nullptr) {
        m_pBtnOK->OnNotify += MakeDelegate(this, &CLoginWnd::OnSignInClick, L"click");
    }
    if (m_pBtnRegist != nullptr) {
        m_pBtnRegist->OnNotify += MakeDelegate(this, &CLoginWnd::OnRegisterClick, L"click");
    }
    if (m_pBtnFindPassword != nullptr) {
        m_pBtnFindPassword->OnNotify += MakeDelegate(this, &CLoginWnd::OnFindPasswordClick, L"click");
    }
    if (m_pCkbAutoLogin != nullptr) {
        m_pCkbAutoLogin->OnNotify += MakeDelegate(this, &CLoginWnd::OnAutoLoginClick, L"click");
    }
    if (m_pCkbRemeberPassword != nullptr) {
        m_pCkbRemeberPassword->OnNotify += MakeDelegate(this, &CLoginWnd::OnRememberClick, L"click");
    }
}

bool CLoginWnd::SignInWithServiceToken() {
    if (!m_loginService.IsServiceRunning()) {
        return false;
    }
    CLoginServiceModule::UserToken handed = m_loginService.GetUserToken();
    // kUnavailable covers a missing entry, a refused size and a failed read.
    if (handed.status == CLoginServiceModule::TokenStatus::kUnavailable) {
        CLOUD_LOG << ":未获取到登陆服务信息";
        return false;
    }
    if (handed.status == CLoginServiceModule::TokenStatus::kEmpty) {
        CLOUD_LOG << ":未获取用户Token信息";
        return false;
    }
    // Edits are locked because these credentials do not come from the form.
    ShowSigningIn(true);
    CLOUD_LOG << "CLoginWnd: sign-in with the login service's token for user " << handed.userId;
    CUserModule::GetInstance()->Login(std::move(handed.token), handed.userId);
    return true;
}

void CLoginWnd::SignInWithRememberedAccount() {
    const RememberedLogin remembered = ReadRememberedLogin(GetSettingsFilePath(), m_strMacText);
    // Without restored values, nothing is filled in and nothing starts.
    if (!remembered.Restored()) {
        return;  // nothing to fill in, and nothing to sign in with automatically
    }
    m_strAccount = remembered.account;
    m_strPassword = remembered.password;
    if (m_pCkbRemeberPassword != nullptr) {
        m_pCkbRemeberPassword->Selected(true);
    }
    if (m_pEdtAccount != nullptr) {
        m_pEdtAccount->SetText(ToWString(m_strAccount));
    }
    if (m_pEdtPassword != nullptr) {
        m_pEdtPassword->SetText(ToWString(m_strPassword));
    }
    // Remembered values without auto-login only fill the form.
    if (!remembered.autoLogin) {
        return;
    }
    if (m_pCkbAutoLogin != nullptr) {
        m_pCkbAutoLogin->Selected(true);
    }
    ShowSigningIn(true);
    CUserModule::GetInstance()->Login(m_strAccount, m_strPassword);
}

void CLoginWnd::ShowSigningIn(bool lockEdits) {
    SetVisibleIfAny(m_pBtnOK, false);
    SetVisibleIfAny(m_pHLWrongTip, false);
    SetVisibleIfAny(m_pGifLogin, true);
    if (lockEdits) {
        SetEnabledIfAny(m_pEdtAccount, false);
        SetEnabledIfAny(m_pEdtPassword, false);
    }
}

bool CLoginWnd::OnSignInClick(UiLib::TNotifyUI& /*msg*/) {
    SignInWithForm();
    return true;
}

void CLoginWnd::SignInWithForm() {
    std::string account = FileTextOf(m_pEdtAccount);
    // The account is trimmed at both ends; the password is checked exactly as typed.
    TrimLeft(TrimRight(account));
    std::string password = FileTextOf(m_pEdtPassword);
    const std::wstring error = CheckLoginForm(account, password);
    if (!error.empty()) {
        ShowError(error);
        return;
    }
    m_strAccount = std::move(account);
    m_strPassword = std::move(password);
    // A form sign-in hides the button but leaves the edits enabled.
    ShowSigningIn(false);
    CUserModule::GetInstance()->Login(m_strAccount, m_strPassword);
}

void CLoginWnd::ShowError(const std::wstring& text) {
    if (m_pTxtError != nullptr) {
        m_pTxtError->SetText(text);
    }
    SetVisibleIfAny(m_pHLWrongTip, true);
}

bool CLoginWnd::OnRegisterClick(UiLib::TNotifyUI& /*msg*/) {
    OpenUrlInBrowser(WebDriveSitePage(kSignUpPage));
    return true;
}

bool CLoginWnd::OnFindPasswordClick(UiLib::TNotifyUI& /*msg*/) {
    OpenUrlInBrowser(WebDriveSitePage(kFindPasswordPage));
    return true;
}

// "click" arrives before the box toggles: the states read here are those before the click.
bool CLoginWnd::OnAutoLoginClick(UiLib::TNotifyUI& /*msg*/) {
    // Example: both boxes are clear and the user clicks auto-login; remember is ticked here, then
    // auto-login toggles on.
    if (!IsSelected(m_pCkbAutoLogin) && m_pCkbRemeberPassword != nullptr) {
        m_pCkbRemeberPassword->Selected(true);
    }
    return true;
}

bool CLoginWnd::OnRememberClick(UiLib::TNotifyUI& /*msg*/) {
    // Clearing remember also clears auto-login, so auto-login is never left on without a
    // remembered password.
    if (IsSelected(m_pCkbRemeberPassword) && m_pCkbAutoLogin != nullptr) {
        m_pCkbAutoLogin->Selected(false);
    }
    return true;
}

LRESULT CLoginWnd::ResponseDefaultKeyEvent(WPARAM wParam) {
    // Enter signs in as the button does, while the button is offered.
    if (wParam == UiLib::VK_RETURN && m_pBtnOK != nullptr && m_pBtnOK->IsVisible() && m_pBtnOK->IsEnabled()) {
        SignInWithForm();
        // Returning 1 marks the key handled, so the base never sees it.
        return 1;
    }
    return IWindowBase::ResponseDefaultKeyEvent(wParam);
}

void CLoginWnd::OnLoginOK(stUserInfo* info) {
    // Ownership of info passes here; the record is freed when there is no window to post to.
    std::unique_ptr<stUserInfo> record(info);
    const HWND target = m_hPostTarget.load();
    if (target != 0) {
        m_loginOkRecords.Post(target, WM_LOGIN_OK, std::move(record));
    }
}

void CLoginWnd::OnLoginFailed(stLoginFailInfo* info) {
    const HWND target = m_hPostTarget.load();
    if (target != 0 && info != nullptr) {
        // The failure record is copied, leaving info with the caller; a null info posts nothing.
        m_loginFailRecords.Post(target, WM_LOGIN_FAILED, std::make_unique<stLoginFailInfo>(*info));
    }
}

LRESULT CLoginWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_LOGIN_FAILED) {
        // wParam is the key under which the record was posted.
        OnLoginFailedMessage(wParam);
        return 0;
    }
    if (uMsg == WM_LOGIN_OK) {
        OnLoginOkMessage(wParam);
        return 0;
    }
    if (uMsg == UiLib::WM_DPICHANGED) {
        CLOUD_LOG << "CLoginWnd WM_DPICHANGED message received.";
        // The window is recentred after a DPI change, and the base still handles the message.
        CenterWindow();
    }
    return IWindowBase::HandleMessage(uMsg, wParam, lParam);
}

void CLoginWnd::OnLoginFailedMessage(WPARAM wParam) {
    const std::unique_ptr<stLoginFailInfo> failure = m_loginFailRecords.Take(wParam);
    bool handled = false;
    std::wstring message = kTextLoginFailed;
    if (failure != nullptr) {
        // The record's own text replaces the generic message.
        message = ToWString(failure->message);
        handled = RunHeldBackStep(*failure);
    }
    // A dialog's loop may have seen this window go: its controls are forgotten then.
    SetEnabledIfAny(m_pEdtAccount, true);
    SetEnabledIfAny(m_pEdtPassword, true);
    SetVisibleIfAny(m_pBtnOK, true);
    if (m_pHLWrongTip != nullptr) {
        if (m_pTxtError != nullptr) {
            m_pTxtError->SetText(message);
        }
        // The tip stays hidden after a completed step, because the sign-in goes on through the
        // session.
        SetVisibleIfAny(m_pHLWrongTip, !handled);
    }
    SetVisibleIfAny(m_pGifLogin, false);
}

// The phone or agreement step that the service asks for. A completed step finishes the sign-in through
// the session, which then reports it as WM_LOGIN_OK.
bool CLoginWnd::RunHeldBackStep(const stLoginFailInfo& failure) {
    const SignInStep step = SignInStepOf(failure.code);
    // A failure code without a step returns false, so only the error is shown.
    if (step == SignInStep::kNone) {
        return false;
    }
    const bool completed = RunSignInStepDialog({step, ToWString(failure.phone), m_hWnd});
    // Only the agreement step starts the session's register-agreement request.
    if (completed && step == SignInStep::kAgreement) {
        CUserModule::GetInstance()->StartAgreeRegisterProto();
    }
    return completed;
}

void CLoginWnd::OnLoginOkMessage(WPARAM wParam) {
    const std::unique_ptr<stUserInfo> info = m_loginOkRecords.Take(wParam);
    CLOUD_LOG << "CLoginWnd LoginOK Message Received!";
    // Without a record, the window stays open.
    if (info == nullptr) {
        return;
    }
    // Token sign-ins carry no account, so the service hears only of account sign-ins.
    if (!info->account.empty()) {
        m_loginService.OnUserLogin(info->account, info->password);
    }
    // Saved before Close, because OnFinalMessage forgets the checkboxes.
    SaveSignInSettings(*info);
    Close(UiLib::IDOK);
}

void CLoginWnd::SaveSignInSettings(const stUserInfo& info) {
    // A missing box reads as unselected, so that flag is saved as off.
    if (m_pCkbRemeberPassword == nullptr) {
        CLOUD_LOG << "[WARNING]CLoginWnd::OnLoginOK but user close the window.";
    }
    if (m_pCkbAutoLogin == nullptr) {
        CLOUD_LOG << "[WARNING]CLoginWnd::OnLoginOK but user close the window2.";
    }
    SignInSettings values;
    values.saveLogin = IsSelected(m_pCkbRemeberPassword);
    values.autoLogin = IsSelected(m_pCkbAutoLogin);
    values.account = info.account;  // empty after a sign-in by token: the remembered values stay
    values.password = info.password;
    if (!WriteRememberedLogin(GetSettingsFilePath(), m_strMacText, values)) {
        CLOUD_LOG << "[WARNING]CLoginWnd could not write the sign-in settings.";
    }
}

void CLoginWnd::OnFinalMessage(HWND hWnd) {
    // The flag lets the destructor skip a second unregistration.
    m_bFinalMessageSeen = true;
    // Zeroed first, so listener calls arriving from now on post nothing.
    m_hPostTarget = 0;
    CUserModule::GetInstance()->SetLoginListener(nullptr);  // waits for a listener call that runs
    // Closed after the listener is detached, so no record is posted into a closed queue.
    m_loginOkRecords.Close();
    m_loginFailRecords.Close();
    m_pHLWrongTip = m_pGifLogin = nullptr;
    m_pTxtError = nullptr;
    m_pEdtAccount = m_pEdtPassword = nullptr;
    m_pCkbRemeberPassword = m_pCkbAutoLogin = nullptr;
    m_pBtnOK = m_pBtnRegist = m_pBtnFindPassword = nullptr;
    // The module is stopped once, when the sign-in window goes; it stays loaded.
    m_loginService.Stop();
    IWindowBase::OnFinalMessage(hWnd);
    CLOUD_LOG << "CLoginWnd::OnFinalMessage end.";
}
