#pragma once
// The main program's one modal message box. The caller picks the skin, which carries the wording, the
// sign and the buttons; the box shows two texts and closes with the code of the button pressed
// (BtnOK 1, BtnYES 6, BtnNO 7, BtnAbort 3, BtnClose 8, BtnCloseDlg 1). The same window serves the
// share-result box (the shared item's icon and a copy-link button) and the invite box (a copy button).
#include <functional>
#include <string>

#include "uilib/UiLib.h"

// Runs the box of skinFile modally over parent (0: over the desktop) and returns the code it closed
// with. Only on the user-interface thread; the modal loop goes on dispatching the program's other
// messages, so the caller's window may have changed when it returns.
int ShowMsgWnd(const std::wstring& skinFile, std::string firstText, std::string secondText, int mode,
               HWND parent);

// What a box was asked to show; tests of the windows that ask questions answer through a runner.
struct MsgWndRequest {
    std::wstring skinFile;
    std::string firstText;
    std::string secondText;
    int mode = 0;
    HWND parent = 0;
};
using MsgWndRunner = std::function<int(const MsgWndRequest&)>;
// Replaces the real box for every ShowMsgWnd until reset with an empty runner; returns the previous one.
MsgWndRunner SetMsgWndRunner(MsgWndRunner runner);

class CMsgWnd : public UiLib::IWindowBase {
public:
    explicit CMsgWnd(std::wstring skinFile);

    // The texts and the mode (the shared item's kind in the share-result box: 1 a file, 2 a folder).
    void SetTexts(std::string firstText, std::string secondText, int mode);

    std::wstring GetWindowClassName() const override { return L"Msg_Wnd"; }
    std::wstring GetSkinFolder() override;
    std::wstring GetSkinFile() override { return m_skinFile; }
    void Notify(UiLib::TNotifyUI& msg) override;
    UiLib::CControlUI* CreateControl(const std::wstring& pstrClass) override;

protected:
    void OnFinalMessage(HWND hWnd) override;

private:
    void FindControls();
    void ShowTexts();
    void OnClick(UiLib::CControlUI* sender);

    std::wstring m_skinFile;
    std::string m_firstText;
    std::string m_secondText;
    int m_mode = 0;
    UiLib::CControlUI* m_pInfo = nullptr;  // LblInfo
    UiLib::CControlUI* m_pTip = nullptr;   // tip
    UiLib::CControlUI* m_pInviteAddress = nullptr;
    UiLib::CControlUI* m_pShareFileName = nullptr;
    UiLib::CControlUI* m_pSharedUrl = nullptr;
};
