#pragma once
// The main program's sign-in window. It tries three ways in, in this order, when it first shows: a user
// token that a running login service hands over, the remembered account with automatic sign-in, and
// the account and password the user types. Sign-ins run on the session's threads; their outcome comes
// back as WM_LOGIN_OK / WM_LOGIN_FAILED posted to this window, so the window never waits on the
// network. A sign-in that the service holds back runs the phone or agreement dialog. Modal results:
// 1 signed in, 8 closed by the user (close button or Esc).
//
// The owner creates the window, runs it modally and deletes the object afterwards:
//   CLoginWnd* login = new CLoginWnd;             // registers itself with the session
//   login->m_bNoAutoLogin = relogin;              // a re-login neither asks the service nor auto-signs in
//   login->Create(parent, L"DerizIvareLoginWnd", 0x96C80000, 0);
//   login->CenterWindow();
//   UINT result = login->ShowModal();
//   delete login;
#include <atomic>
#include <string>

#include "Modules/UserInfo.h"
#include "client/ui/ClientMessages.h"
#include "client/ui/PostedRecords.h"
#include "client/ui/login/LoginServiceModule.h"
#include "uilib/UiLib.h"

class CLoginWnd : public UiLib::IWindowBase, public ILoginListener {
public:
    CLoginWnd();
    ~CLoginWnd() override;

    std::wstring GetWindowClassName() const override { return L"DerizIvaretLogin"; }
    std::wstring GetSkinFolder() override;
    std::wstring GetSkinFile() override { return L"LoginWnd.xml"; }
    void Init() override;
    void Notify(UiLib::TNotifyUI& msg) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    // ILoginListener, on the session's threads: the outcome is posted to the window.
    void OnLoginOK(stUserInfo* info) override;
    void OnLoginFailed(stLoginFailInfo* info) override;

    // Set by the main window before it shows a sign-in window for a re-login: such a window neither asks
    // the login service nor uses the remembered account.
    bool m_bNoAutoLogin = false;

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    void StartLoginService();
    void OnPrepare();
    void FindControls();
    void BindDelegates();
    bool SignInWithServiceToken();
    void SignInWithRememberedAccount();
    void ShowSigningIn(bool lockEdits);

    bool OnSignInClick(UiLib::TNotifyUI& msg);
    bool OnRegisterClick(UiLib::TNotifyUI& msg);
    bool OnFindPasswordClick(UiLib::TNotifyUI& msg);
    bool OnAutoLoginClick(UiLib::TNotifyUI& msg);
    bool OnRememberClick(UiLib::TNotifyUI& msg);
    void SignInWithForm();
    void ShowError(const std::wstring& text);

    void OnLoginFailedMessage(WPARAM wParam);
    void OnLoginOkMessage(WPARAM wParam);
    bool RunHeldBackStep(const stLoginFailInfo& failure);
    void SaveSignInSettings(const stUserInfo& info);

    // The ten controls (null when the skin lacks one, and after the window is gone).
    UiLib::CControlUI* m_pHLWrongTip = nullptr;
    UiLib::CLabelUI* m_pTxtError = nullptr;
    UiLib::CEditUI* m_pEdtAccount = nullptr;
    UiLib::CEditUI* m_pEdtPassword = nullptr;
    UiLib::CCheckBoxUI* m_pCkbRemeberPassword = nullptr;
    UiLib::CCheckBoxUI* m_pCkbAutoLogin = nullptr;
    UiLib::CButtonUI* m_pBtnOK = nullptr;
    UiLib::CButtonUI* m_pBtnRegist = nullptr;
    UiLib::CButtonUI* m_pBtnFindPassword = nullptr;
    UiLib::CControlUI* m_pGifLogin = nullptr;

    CLoginServiceModule m_loginService;
    // The account and password of the last sign-in by account (typed or remembered).
    std::string m_strAccount;
    std::string m_strPassword;
    std::string m_strMacText;  // key of the remembered values
    bool m_bFinalMessageSeen = false;
    std::atomic<HWND> m_hPostTarget{0};  // where the listener posts; 0 before Init and after the window
    CPostedRecords<stUserInfo> m_loginOkRecords;
    CPostedRecords<stLoginFailInfo> m_loginFailRecords;
};
