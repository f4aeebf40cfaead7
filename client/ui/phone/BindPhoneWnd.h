#pragma once
// The phone dialog of a held-back sign-in: binds a mobile phone to the account (mode 3) or checks the
// bound phone on a new device (mode 5) with an SMS verification code. The code request and the binding
// run on the session's short threads, which answer with WM_IDENCODE_FAILED and WM_BINDPHONE_RESULT
// (sent, so their records live only for the message). Modal results: 1 bound, 2 cancelled, 8 closed.
// The owner keeps the object and reads IsBound() after the modal run.
#include <string>

#include "uilib/UiLib.h"

// 11 ASCII digits, the first a "1": the mobile numbers the service accepts.
bool IsMobilePhoneNumber(const std::wstring& text);

class CBindPhoneWnd : public UiLib::IWindowBase {
public:
    static constexpr int kModeBind = 3;
    static constexpr int kModeCheck = 5;
    static constexpr UiLib::UINT_PTR TIMER_CODE_COUNTDOWN = 4096;  // every 1000 ms while counting down
    static constexpr UiLib::UINT_PTR TIMER_BIND_TIMEOUT = 4097;    // 30000 ms after the binding was sent
    static constexpr int kCountdownSeconds = 60;

    explicit CBindPhoneWnd(int mode);

    // The phone of the refused sign-in; set before the window is created.
    void SetPhone(std::wstring phone) { m_strPhone = std::move(phone); }
    bool IsBound() const { return m_bBound; }

    std::wstring GetWindowClassName() const override { return L"BindPhoneWnd"; }
    std::wstring GetSkinFolder() override;
    std::wstring GetSkinFile() override { return L"BindPhoneWnd.xml"; }
    void Init() override;
    void Notify(UiLib::TNotifyUI& msg) override;

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    void FindControls();
    void OnClick(UiLib::CControlUI* sender);
    void RequestCode();
    void SendBinding();
    void UpdateCodeButton();
    void OnCountdownTick();
    void GiveFormBack();  // the busy sign goes, the confirm button returns
    void ShowError(const std::wstring& text);
    void OnCodeFailed(WPARAM wParam);
    void OnBindResult(WPARAM wParam, LPARAM lParam);

    UiLib::CEditUI* m_pEdtPhoneNumber = nullptr;
    UiLib::CEditUI* m_pEdtYzCode = nullptr;
    UiLib::CLabelUI* m_pErrTip = nullptr;
    UiLib::CButtonUI* m_pBtnGetCode = nullptr;
    UiLib::CButtonUI* m_pBtnOk = nullptr;
    UiLib::CLabelUI* m_pTitle0 = nullptr;
    UiLib::CLabelUI* m_pTitle1 = nullptr;
    UiLib::CContainerUI* m_pGifContain = nullptr;

    std::wstring m_strCodeCaption = L"获取验证码";
    std::wstring m_strPhone;
    int m_nCountdown = 0;
    bool m_bBound = false;
    int m_nMode;
};
