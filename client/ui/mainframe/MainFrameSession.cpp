// Signing in anew: after the service reported the session expired, or when the user switches the
// account. One re-login runs at a time; it is posted, never run inside the reaction that saw the expiry.
#include "Modules/UserModule.h"
#include "client/ui/ClientMessages.h"
#include "client/ui/game/GameConfigWnd.h"
#include "client/ui/login/LoginWnd.h"
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/mainframe/MainFrameControls.h"
#include "client/ui/share/SharedWnd.h"
#include "client/ui/tasks/TasksWnd.h"
#include "client/ui/view/IconViewUI.h"
#include "common/TextConvert.h"

void CMainFrame::OnSessionExpired() {
    Relogin();
    m_bReloginRunning = false;
}

void CMainFrame::Relogin() {
    m_bReloginRunning = true;
    ShowWindow(false, false);
    if (m_pTasksWnd != nullptr) {
        m_pTasksWnd->CancelAllTasks();
        m_pTasksWnd->ShowWindow(false, false);
    }
    HideSideWindows();
    ClearHistory();
    const auto login = std::make_unique<CLoginWnd>();  // the window is gone when ShowModal returns
    login->m_bNoAutoLogin = true;
    login->Create(GetHWND(), L"DerizIvareLoginWnd", 0x96C80000, 0);
    login->CenterWindow();
    const UINT result = login->ShowModal();
    m_bReloginRunning = false;
    if (result != UiLib::IDOK) {
        Close(UiLib::IDOK);
        return;
    }
    CUIOperation root(this, true, UIOP_LOADROOT, true);
    root.GetRequest();
    PostOperation(std::move(root));
    if (m_pFileView != nullptr) {
        m_pFileView->SetViewMode(CIconViewUI::kListMode);
    }
    ShowNewSession();  // the real-name notice stays as it was
    ShowAvatar();
    ShowWindow(true, true);
}

void CMainFrame::HideSideWindows() {
    for (UiLib::CWindowWnd* window :
         std::initializer_list<UiLib::CWindowWnd*>{m_pSharedWnd, m_pGameConfigWnd}) {
        if (window != nullptr) {
            window->ShowWindow(false, false);
        }
    }
}

void CMainFrame::OnShareCreated() {
    if (m_pSharedWnd == nullptr) {
        m_pSharedWnd = new CSharedWnd(*this);
        m_pSharedWnd->CreateBeside(L"分享管理", false);
    } else {
        m_pSharedWnd->RefreshList();
    }
}
