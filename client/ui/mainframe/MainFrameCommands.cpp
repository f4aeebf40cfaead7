// Tool-bar commands of the main window that its keys reach too (F5 refreshes, Delete deletes).
#include "Modules/Records/OperationRecords.h"
#include "client/ui/game/GameConfigWnd.h"
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/mainframe/MainFrameControls.h"
#include "client/ui/msgbox/MsgWnd.h"
#include "client/ui/share/SharedWnd.h"
#include "client/ui/tasks/TasksWnd.h"
#include "client/ui/view/IconUI.h"
#include "client/ui/view/IconViewUI.h"
#include "common/TextConvert.h"

// Keeps the order that GetSelection gives and skips any selected tile that has no resource. The
// result is empty when there is no view or nothing is selected, so callers test empty() rather
// than null.
std::vector<CloudResourcePtr> CMainFrame::SelectedResources() const {
    std::vector<CloudResourcePtr> resources;
    if (m_pFileView != nullptr) {
        for (CIconUI* tile : m_pFileView->GetSelection()) {
            if (tile->GetResource() != nullptr) {
                resources.push_back(tile->GetResource());
            }
        }
    }
    return resources;
}

void CMainFrame::OnRefreshClick() {
    if (m_pFileView == nullptr) {
        return;
    }
    // With search results shown, a refresh repeats the search or reopens the folder opened from
    // the results; it does not reload a folder.
    if (IsSearchMode()) {
        RefreshSearchResults();
        return;
    }
    const CloudFolderPtr shown = m_pFileView->GetCurrentFolder();
    // The tiles are cleared before the request is posted, so the view stays empty until the answer
    // fills it again.
    m_pFileView->ClearTiles();
    // When nothing is shown yet, the root is loaded instead of a folder.
    if (shown == nullptr) {
        CUIOperation root(this, true, UIOP_LOADROOT);
        root.GetRequest();
        PostOperation(std::move(root));
        return;
    }
    CUIOperation refresh(this, true, UIOP_REFRESHDIR);
    auto* request = refresh.RequestAs<stTravelDirReq>();
    // The request carries both the folder object and its id.
    request->folder = shown;
    request->parentId = shown->GetResourceId();
    PostOperation(std::move(refresh));
}

void CMainFrame::OnDeleteClick() {
    if (m_pFileView == nullptr) {
        return;
    }
    std::vector<CloudResourcePtr> selected = SelectedResources();
    // The || short-circuits, so an empty selection never shows the box, and any answer other than
    // IDYES cancels.
    if (selected.empty() || ShowMsgWnd(L"MWDeleteFile.xml", "", "", 0, GetHWND()) != UiLib::IDYES) {
        return;
    }
    // The box ran a loop: take the selection again, it may have changed meanwhile.
    selected = SelectedResources();
    if (selected.empty()) {
        return;
    }
    CUIOperation remove(this, true, UIOP_REMOVE);
    auto* request = remove.RequestAs<stRemoveResourceReq>();
    request->resources = std::move(selected);
    // The request records the folder shown at the time of posting, which can differ from the one
    // shown when the answer comes back.
    request->folder = m_pFileView->GetCurrentFolder();
    PostOperation(std::move(remove));
}

// List mode shows the detail header and the icon-view button and hides the list-view button.
// OnViewIconClick does the reverse, so only one of the two view buttons is visible at a time.
void CMainFrame::OnViewListClick() {
    SetVisible(m_controls->detailHead, true);
    SetVisible(m_controls->viewIcon, true);
    SetVisible(m_controls->viewList, false);
    if (m_pFileView != nullptr) {
        m_pFileView->SetViewMode(CIconViewUI::kListMode);
    }
}

void CMainFrame::OnViewIconClick() {
    SetVisible(m_controls->detailHead, false);
    SetVisible(m_controls->viewIcon, false);
    SetVisible(m_controls->viewList, true);
    if (m_pFileView != nullptr) {
        m_pFileView->SetViewMode(CIconViewUI::kIconMode);
    }
}

// The commands below come with the main window's command set.
// The rename command opens the in-place rename of the one selected tile.
void CMainFrame::OnRenameClick() {
    StartRenameOfSelection();
}

// The second half of the click dispatch. Senders that match none of these controls, BtnDetail
// among them, do nothing.
void CMainFrame::RunCommandOf(UiLib::CControlUI* sender) {
    Controls& c = *m_controls;
    if (sender == c.workingView) {
        OnTasksClick();
    } else if (sender == c.shareView) {
        OnSharesClick();
    } else if (sender == c.gameConfigView) {
        OnGameConfigsClick();
    } else if (sender == c.share) {
        OnShareClick();
    } else if (sender == c.searchButton) {
        OnSearch();
    } else if (sender == c.sortName) {
        // The indices 0, 1 and 2 line up with the name, date and size columns. Every column passes
        // true.
        SortBy(0, true);
    } else if (sender == c.sortDate) {
        SortBy(1, true);
    } else if (sender == c.sortSize) {
        SortBy(2, true);
    } else if (sender == c.nameAuth) {
        OnNameAuthClick();
    } else if (sender == c.activity) {
        OnActivityClick();
    } else if (sender == c.menu) {
        OnMenuClick();
    }
    // BtnDetail: handled, nothing to do.
}

void CMainFrame::OnTasksClick() {
    // The tasks window is created on the first click only, then kept in m_pTasksWnd and reused. It
    // is 900 by 600, cannot be resized, and opens centred.
    if (m_pTasksWnd == nullptr) {
        m_pTasksWnd = new CTasksWnd(m_engine, m_shell);
        m_pTasksWnd->Create(0, L"下载管理器", 0x10CF0000, 0, 0, 0, 900, 600);
        m_pTasksWnd->SetOwnerFrame(this);
        m_pTasksWnd->SetWindowResizeable(false);
        m_pTasksWnd->CenterWindow();
    }
    // Every click, including the first, shows the window and raises it.
    m_pTasksWnd->ShowWindow(true, true);
    m_pTasksWnd->BringToFront();
}

void CMainFrame::OnSharesClick() {
    // The first click creates the window, and CreateBeside shows it. It returns without
    // RefreshList, which later clicks call after ShowAgain.
    if (m_pSharedWnd == nullptr) {
        m_pSharedWnd = new CSharedWnd(*this);
        m_pSharedWnd->CreateBeside(L"分享管理", true);
        return;
    }
    m_pSharedWnd->ShowAgain();
    m_pSharedWnd->RefreshList();
}

void CMainFrame::OnGameConfigsClick() {
    // Follows the same create-once, show-again-and-refresh pattern as the shares window.
    if (m_pGameConfigWnd == nullptr) {
        m_pGameConfigWnd = new GameConfigWnd;
        m_pGameConfigWnd->CreateBeside(L"游戏配置", true);
        return;
    }
    m_pGameConfigWnd->ShowAgain();
    m_pGameConfigWnd->RefreshList();
}
