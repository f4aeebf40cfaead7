/*
 * Drives the bind or check phone form. Getting a code validates the number, asks the user module
 * for a code and starts a one-second countdown that locks the code button and phone edit.
 * Confirming sends the code and shows a waiting animation until the WM_BINDPHONE_RESULT reply or a
 * 30-second timeout gives the form back.
 */
#include "client/ui/phone/BindPhoneWnd.h"

#include "Modules/Records/SessionRecords.h"
#include "Modules/SessionMessages.h"
#include "Modules/UserModule.h"
#include "client/ui/ControlAccess.h"
#include "client/ui/SkinFolder.h"
#include "common/TextConvert.h"

namespace {

// Texts shown in the error label and, in check mode, the two titles.
constexpr wchar_t kTextPhoneInvalid[] = L"请输入11位长度手机号码";
constexpr wchar_t kTextCodeEmpty[] = L"请输入有效的验证码";
constexpr wchar_t kTextBindFailed[] = L"绑定手机失败";
constexpr wchar_t kTitleCheck[] = L"验证手机";
constexpr wchar_t kSubtitleCheck[] = L"当前账号需验证设备";
constexpr UINT kCountdownMs = 1000;
constexpr UINT kBindTimeoutMs = 30000;

std::wstring TextOf(const UiLib::CControlUI* control) {
    return control != nullptr ? control->GetText() : std::wstring();
}

}  // namespace

// Requires exactly 11 characters, the first '1', all ASCII digits: "1" followed by ten digits
// passes, while ten digits or a leading "2" fail.
bool IsMobilePhoneNumber(const std::wstring& text) {
    if (text.size() != 11 || text[0] != L'1') {
        return false;
    }
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') {
            return false;
        }
    }
    return true;
}

CBindPhoneWnd::CBindPhoneWnd(int mode) : m_nMode(mode) {}

std::wstring CBindPhoneWnd::GetSkinFolder() {
    return ::GetSkinFolder();
}

void CBindPhoneWnd::Init() {
    FindControls();
    SetVisibleIfAny(m_pGifContain, false);
    if (m_pBtnGetCode != nullptr) {
        // The caption is kept so that UpdateCodeButton can restore it when the countdown ends.
        m_strCodeCaption = m_pBtnGetCode->GetText();
    }
    if (m_nMode != kModeCheck) {
        return;
    }
    if (m_pTitle0 != nullptr) {
        m_pTitle0->SetText(kTitleCheck);
    }
    if (m_pTitle1 != nullptr) {
        m_pTitle1->SetText(kSubtitleCheck);
    }
    if (!m_strPhone.empty() && m_pEdtPhoneNumber != nullptr) {
        m_pEdtPhoneNumber->SetText(m_strPhone);
        m_pEdtPhoneNumber->SetReadOnly(true);
    }
}

void CBindPhoneWnd::FindControls() {
    m_pEdtPhoneNumber = FindControlAs<UiLib::CEditUI>(m_PaintManager, L"EdtPhoneNumber");
    m_pEdtYzCode = FindControlAs<UiLib::CEditUI>(m_PaintManager, L"EdtYzCode");
    m_pErrTip = FindControlAs<UiLib::CLabelUI>(m_PaintManager, L"ErrTip");
    m_pBtnGetCode = FindControlAs<UiLib::CButtonUI>(m_PaintManager, L"BtnGetCode");
    m_pBtnOk = FindControlAs<UiLib::CButtonUI>(m_PaintManager, L"BtnOk");
    m_pTitle0 = FindControlAs<UiLib::CLabelUI>(m_PaintManager, L"title0");
    m_pTitle1 = FindControlAs<UiLib::CLabelUI>(m_PaintManager, L"title1");
    m_pGifContain = FindControlAs<UiLib::CContainerUI>(m_PaintManager, L"gifcontain");
}

// The base handles the message first; any edit change clears the error label.
void CBindPhoneWnd::Notify(UiLib::TNotifyUI& msg) {
    IWindowBase::Notify(msg);
    if (msg.sType == L"click" && msg.pSender != nullptr) {
        OnClick(msg.pSender);
    } else if (msg.sType == L"textchanged") {
        ShowError(std::wstring());
    }
}

void CBindPhoneWnd::OnClick(UiLib::CControlUI* sender) {
    const std::wstring name = sender->GetName();
    if (name == L"BtnGetCode") {
        RequestCode();
    } else if (name == L"BtnOk") {
        SendBinding();
    } else if (name == L"BtnCancel") {
        Close(UiLib::IDCANCEL);
    }
}

void CBindPhoneWnd::RequestCode() {
    const std::wstring phone = TextOf(m_pEdtPhoneNumber);
    if (!IsMobilePhoneNumber(phone)) {
        ShowError(kTextPhoneInvalid);
        return;
    }
    // The request goes out before the countdown starts, so the button stays locked until the timer
    // brings it back or WM_IDENCODE_FAILED stops it.
    CUserModule::GetInstance()->GetIdenCode(m_hWnd, WStringToString(phone).c_str(), m_nMode);
    m_nCountdown = kCountdownSeconds;
    UpdateCodeButton();
    SetTimer(TIMER_CODE_COUNTDOWN, kCountdownMs);
    // A new code voids any earlier entry: the waiting animation is hidden, OK is shown and the
    // code edit is emptied.
    SetVisibleIfAny(m_pGifContain, false);
    SetVisibleIfAny(m_pBtnOk, true);
    if (m_pEdtYzCode != nullptr) {
        m_pEdtYzCode->SetText(std::wstring());
    }
}

void CBindPhoneWnd::SendBinding() {
    const std::string code = WStringToString(TextOf(m_pEdtYzCode));
    // Nothing is sent without a code; the phone is read again from the edit.
    if (code.empty()) {
        ShowError(kTextCodeEmpty);
        return;
    }
    const std::string phone = WStringToString(TextOf(m_pEdtPhoneNumber));
    CUserModule::GetInstance()->BindOrCheckPhoneNumber(m_hWnd, WM_BINDPHONE_RESULT, phone.c_str(),
                                                       code.c_str(), m_nMode);
    // Hiding OK while waiting prevents a second send; the timeout timer gives the form back if no
    // result comes within 30 s.
    SetVisibleIfAny(m_pGifContain, true);
    SetVisibleIfAny(m_pBtnOk, false);
    SetTimer(TIMER_BIND_TIMEOUT, kBindTimeoutMs);
}

// While the countdown runs the button shows the seconds left ("%ds") and, like the phone edit, takes no
// input; otherwise it shows its caption again.
void CBindPhoneWnd::UpdateCodeButton() {
    // Any count outside 1 to kCountdownSeconds counts as stopped and is reset to 0.
    const bool counting = m_nCountdown >= 1 && m_nCountdown <= kCountdownSeconds;
    if (!counting) {
        m_nCountdown = 0;
    }
    if (m_pBtnGetCode != nullptr) {
        m_pBtnGetCode->SetEnabled(!counting);
        m_pBtnGetCode->SetText(counting ? std::to_wstring(m_nCountdown) + L"s" : m_strCodeCaption);
        m_pBtnGetCode->Invalidate();
    }
    SetEnabledIfAny(m_pEdtPhoneNumber, !counting);
}

void CBindPhoneWnd::OnCountdownTick() {
    // The count never goes below 0. On the tick that reaches 0 the timer is killed, and the button
    // shows its caption again.
    m_nCountdown = m_nCountdown > 0 ? m_nCountdown - 1 : 0;
    if (m_nCountdown == 0) {
        KillTimer(TIMER_CODE_COUNTDOWN);
    }
    UpdateCodeButton();
}

// Runs after a result and on the timeout; killing the timeout here keeps it from firing after a
// reply.
void CBindPhoneWnd::GiveFormBack() {
    SetVisibleIfAny(m_pGifContain, false);
    SetVisibleIfAny(m_pBtnOk, true);
    KillTimer(TIMER_BIND_TIMEOUT);
}

void CBindPhoneWnd::ShowError(const std::wstring& text) {
    if (m_pErrTip != nullptr) {
        m_pErrTip->SetText(text);
    }
}

void CBindPhoneWnd::OnCodeFailed(WPARAM wParam) {
    // The reply's message, or an empty one for a null reply, replaces the error. The countdown
    // stops at once so another code can be asked for.
    const auto* reply = reinterpret_cast<const stGetIdeCodeResp*>(wParam);
    ShowError(reply != nullptr ? ToWString(reply->message) : std::wstring());
    m_nCountdown = 0;
    KillTimer(TIMER_CODE_COUNTDOWN);
    UpdateCodeButton();
}

void CBindPhoneWnd::OnBindResult(WPARAM wParam, LPARAM lParam) {
    // A nonzero wParam means bound: the flag is set before closing with IDOK. Otherwise lParam's
    // reply text, or the fixed failure text, is shown.
    if (wParam != 0) {
        m_bBound = true;
        Close(UiLib::IDOK);
    } else {
        const auto* reply = reinterpret_cast<const stBindOrCheckPhoneResp*>(lParam);
        ShowError(reply != nullptr ? ToWString(reply->message) : kTextBindFailed);
    }
    GiveFormBack();
}

LRESULT CBindPhoneWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The base runs first, and its result is returned whatever is handled after it.
    const LRESULT result = IWindowBase::HandleMessage(uMsg, wParam, lParam);
    if (uMsg == UiLib::WM_TIMER && wParam == TIMER_CODE_COUNTDOWN) {
        OnCountdownTick();
    } else if (uMsg == UiLib::WM_TIMER && wParam == TIMER_BIND_TIMEOUT) {
        GiveFormBack();
    } else if (uMsg == WM_IDENCODE_FAILED) {
        OnCodeFailed(wParam);
    } else if (uMsg == WM_BINDPHONE_RESULT) {
        OnBindResult(wParam, lParam);
    }
    return result;
}

void CBindPhoneWnd::OnFinalMessage(HWND hWnd) {
    // Every control pointer is cleared before the base ends the window.
    m_pEdtPhoneNumber = m_pEdtYzCode = nullptr;
    m_pErrTip = m_pTitle0 = m_pTitle1 = nullptr;
    m_pBtnGetCode = m_pBtnOk = nullptr;
    m_pGifContain = nullptr;
    IWindowBase::OnFinalMessage(hWnd);
}
