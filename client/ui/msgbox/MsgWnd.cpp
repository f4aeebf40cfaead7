/*
 * Shows a skinned modal message box, or hands the request to a test runner when one is set. The
 * box fills its named controls from the two texts at "windowinit", closes with the code of a
 * closing button and deletes itself after its final message.
 */
#include "client/ui/msgbox/MsgWnd.h"

#include <utility>

#include "client/ui/SkinFolder.h"
#include "client/ui/msgbox/SharedIconItem.h"
#include "common/TextConvert.h"

namespace {

// A function-local static, so the runner exists on first use; while it is empty the real box is
// shown.
MsgWndRunner& Runner() {
    static MsgWndRunner runner;
    return runner;
}

// The buttons that close the box, with their codes.
struct ClosingButton {
    const wchar_t* name;
    UINT code;
};
// BtnCloseDlg closes with the same code as BtnOK.
constexpr ClosingButton kClosingButtons[] = {{L"BtnOK", UiLib::IDOK},       {L"BtnYES", UiLib::IDYES},
                                             {L"BtnNO", UiLib::IDNO},       {L"BtnAbort", UiLib::IDABORT},
                                             {L"BtnClose", UiLib::IDCLOSE}, {L"BtnCloseDlg", UiLib::IDOK}};

void SetControlText(UiLib::CControlUI* control, const std::string& text) {
    if (control != nullptr) {
        control->SetText(ToWString(text));
    }
}

}  // namespace

MsgWndRunner SetMsgWndRunner(MsgWndRunner runner) {
    UI_THREAD_ONLY();
    // Returns the previous runner so a test can put it back.
    return std::exchange(Runner(), std::move(runner));
}

int ShowMsgWnd(const std::wstring& skinFile, std::string firstText, std::string secondText, int mode,
               HWND parent) {
    UI_THREAD_ONLY();
    if (parent == 0) {
        parent = UiLib::GetDesktopWindow();
    }
    // With a runner set, no window is created and the runner's answer becomes the result.
    if (Runner()) {
        return Runner()({skinFile, std::move(firstText), std::move(secondText), mode, parent});
    }
    auto* box = new CMsgWnd(skinFile);  // deletes itself after its last message
    box->SetTexts(std::move(firstText), std::move(secondText), mode);
    box->Create(parent, L"MsgWnd", UiLib::UI_WNDSTYLE_DIALOG, 0);
    box->CenterWindow();
    return static_cast<int>(box->ShowModal());
}

CMsgWnd::CMsgWnd(std::wstring skinFile) : m_skinFile(std::move(skinFile)) {}

void CMsgWnd::SetTexts(std::string firstText, std::string secondText, int mode) {
    m_firstText = std::move(firstText);
    m_secondText = std::move(secondText);
    m_mode = mode;
}

std::wstring CMsgWnd::GetSkinFolder() {
    return ::GetSkinFolder();
}

void CMsgWnd::Notify(UiLib::TNotifyUI& msg) {
    // Controls are looked up before texts are set; absent ones stay null and are skipped.
    if (msg.sType == L"windowinit") {
        FindControls();
        ShowTexts();
    } else if (msg.sType == L"click" && msg.pSender != nullptr) {
        OnClick(msg.pSender);
    }
    IWindowBase::Notify(msg);
}

UiLib::CControlUI* CMsgWnd::CreateControl(const std::wstring& pstrClass) {
    // Only this class is built here; its icon comes from the first text and the mode. Any other
    // class gets null.
    if (pstrClass == L"SharedIconItem") {
        return new CSharedIconItem(m_firstText, m_mode);
    }
    return nullptr;
}

void CMsgWnd::OnFinalMessage(HWND hWnd) {
    IWindowBase::OnFinalMessage(hWnd);
    // The base runs first, and nothing of the object is used after the delete.
    delete this;
}

void CMsgWnd::FindControls() {
    m_pInfo = m_PaintManager.FindControl(L"LblInfo");
    m_pTip = m_PaintManager.FindControl(L"tip");
    m_pInviteAddress = m_PaintManager.FindControl(L"txIviteAddress");
    m_pShareFileName = m_PaintManager.FindControl(L"TxShareFilename");
    m_pSharedUrl = m_PaintManager.FindControl(L"txSharedUrl");
}

// The first text fills the info, invite address and file name controls; the second fills the link
// and the tip.
void CMsgWnd::ShowTexts() {
    SetControlText(m_pInfo, m_firstText);
    SetControlText(m_pInviteAddress, m_firstText);
    SetControlText(m_pShareFileName, m_firstText);
    SetControlText(m_pSharedUrl, m_secondText);
    SetControlText(m_pTip, m_secondText);
}

void CMsgWnd::OnClick(UiLib::CControlUI* sender) {
    const std::wstring name = sender->GetName();
    // Closing buttons are matched first; the copy buttons leave the box open.
    for (const ClosingButton& button : kClosingButtons) {
        if (name == button.name) {
            Close(button.code);
            return;
        }
    }
    if (name == L"BtnIvite") {
        UiLib::SetClipboardText(ToWString(m_firstText));
    } else if (name == L"BtnCopyShareUrl") {
        UiLib::SetClipboardText(ToWString(m_secondText));
    }
}
