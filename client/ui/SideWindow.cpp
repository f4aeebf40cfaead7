#include "client/ui/SideWindow.h"

#include "client/ui/SkinFolder.h"
#include "common/TextConvert.h"

CSideWindow::CSideWindow() {
    ReleasePostedRecordsOf(WM_LIST_LOADED);
}

// The window goes first, while every member and control is still there (an open menu closes with it).
CSideWindow::~CSideWindow() {
    DestroyWindow();
}

void CSideWindow::CreateBeside(const std::wstring& title, bool show) {
    Create(0, title, show ? UiLib::UI_WNDSTYLE_FRAME : UiLib::WS_OVERLAPPEDWINDOW, 0, 0, 0, kWidth, kHeight);
    SetWindowResizeable(false);
    CenterWindow();
}

void CSideWindow::ShowAgain() {
    ShowWindow(true);
    BringToFront();
}

std::wstring CSideWindow::GetSkinFolder() {
    return ::GetSkinFolder();
}

LRESULT CSideWindow::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == UiLib::VK_ESCAPE) {
        Hide();
    }
    return 1;
}

void CSideWindow::Notify(UiLib::TNotifyUI& msg) {
    if (msg.sType == L"click" && msg.pSender != nullptr && msg.pSender->GetName() == L"SysCloseBtn") {
        Hide();
        return;
    }
    IWindowBase::Notify(msg);
}

void CSideWindow::ShowErrorTip(const std::string& text) {
    UiLib::CControlUI* tip = m_PaintManager.FindControl(L"LblWrongTip");
    if (tip == nullptr) {
        return;
    }
    tip->SetText(ToWString(text));
    tip->SetVisible(true);
    SetTimer(kErrorTipTimer, kErrorTipMs);
}

LRESULT CSideWindow::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The system close and the desktop's close request (both WM_SYSCOMMAND with SC_CLOSE) and a Close()
    // only hide it: the main window destroys it when it goes itself.
    if ((uMsg == UiLib::WM_SYSCOMMAND && wParam == UiLib::SC_CLOSE) || uMsg == UiLib::WM_CLOSE) {
        Hide();
        return 0;
    }
    if (uMsg == UiLib::WM_TIMER && wParam == kErrorTipTimer) {
        KillTimer(kErrorTipTimer);
        if (UiLib::CControlUI* tip = m_PaintManager.FindControl(L"LblWrongTip")) {
            tip->SetVisible(false);
        }
        return 0;
    }
    return IWindowBase::HandleMessage(uMsg, wParam, lParam);
}

void CSideWindow::Hide() {
    ShowWindow(false);
}
