// Which folder the main window shows: the folder history, search results, sub-folders opened from the
// address bar, and the keys that move between folders.
#include "Modules/CloudTree.h"
#include "Modules/FolderHistory.h"
#include "Modules/Records/OperationRecords.h"
#include "Modules/UserCancel.h"
#include "Modules/UserModule.h"
#include "client/CloudManager.h"
#include "client/ui/address/URIAddress.h"
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/mainframe/MainFrameControls.h"
#include "client/ui/view/IconUI.h"
#include "client/ui/view/IconViewUI.h"
#include "common/TextConvert.h"

bool CMainFrame::IsSearchMode() const {
    // False when there is no file view.
    return m_pFileView != nullptr && m_pFileView->IsSearchMode();
}

void CMainFrame::ShowFolder(const CloudFolderPtr& folder, bool refresh, bool recordHistory) {
    if (recordHistory) {
        // When the history rejects the push, the folder is not shown at all. Only the search
        // position label is hidden.
        if (!GetFolderHistory()->Push(folder)) {
            SetVisible(m_controls->searchPos, false);
            return;
        }
        UpdateHistoryButtons();
    }
    if (m_pAddress != nullptr) {
        m_pAddress->ShowPath(folder);
    }
    if (m_pFileView != nullptr) {
        // A return of 0 from the view turns on the empty-folder notice, and any other value turns
        // it off.
        ShowEmptyNotice(m_pFileView->ShowFolder(folder, refresh) == 0);
        ApplySortColumn();
    }
    UpdateTotalText();
    UpdateToolbarState();
    // Leaving search results always hides the search position label.
    SetVisible(m_controls->searchPos, false);
}

// Search results always use the list layout: detail header and icon-view button visible, list-view
// button hidden. The search position label is shown, and the address bar shows the cached root
// with the keyword.
void CMainFrame::ShowResourceList(std::vector<CloudResourcePtr> resources, bool deleteOld, bool clearOpened) {
    SetVisible(m_controls->detailHead, true);
    SetVisible(m_controls->viewIcon, true);
    SetVisible(m_controls->viewList, false);
    SetVisible(m_controls->searchPos, true);
    if (m_pAddress != nullptr) {
        m_pAddress->ShowSearchPath(GetCachedRoot(), m_sSearchKeyword);
    }
    int shown = 0;
    if (m_pFileView != nullptr) {
        shown = m_pFileView->ShowSearchResults(std::move(resources), deleteOld, clearOpened);
    }
    UpdateTotalText();
    ShowEmptyNotice(shown == 0);
    UpdateToolbarState();
    if (m_pFileView != nullptr) {
        // Sets the mode the view already has again, once the new result tiles are in place.
        m_pFileView->SetViewMode(m_pFileView->GetViewMode());
    }
}

// Back is enabled past the first entry, and Forward before the last. For example, with 3 entries
// at index 2, Back is on and Forward is off.
void CMainFrame::UpdateHistoryButtons() {
    const CFolderHistory* history = GetFolderHistory();
    const int current = history->GetCurrentIndex();
    if (m_controls->back != nullptr) {
        m_controls->back->SetEnabled(current > 0);
    }
    if (m_controls->forward != nullptr) {
        m_controls->forward->SetEnabled(current < history->GetCount() - 1);
    }
}

void CMainFrame::StepBack() {
    CFolderHistory* history = GetFolderHistory();
    if (history->GetCurrentIndex() <= 0) {
        return;
    }
    // A null from Back() disables the Back button. The buttons are then recomputed from the index
    // either way.
    if (CloudFolderPtr folder = history->Back()) {
        ShowFolder(folder, false, false);
    } else if (m_controls->back != nullptr) {
        m_controls->back->SetEnabled(false);
    }
    UpdateHistoryButtons();
}

void CMainFrame::StepForward() {
    // There is no index check here. A null from Forward() means nothing is shown, and only the
    // buttons are updated.
    if (CloudFolderPtr folder = GetFolderHistory()->Forward()) {
        ShowFolder(folder, false, false);
    }
    UpdateHistoryButtons();
}

void CMainFrame::OnEscape() {
    // While a folder upload runs, Escape only raises the global cancel flag and does not change
    // folders.
    if (m_bFolderUploadRunning) {
        g_bUserCancel = true;
        return;
    }
    if (m_pFileView == nullptr) {
        return;
    }
    const CloudFolderPtr shown = m_pFileView->GetCurrentFolder();
    // Goes up to the parent and records it in the history. Nothing happens when no folder is
    // shown, as with search results, or when the folder has no parent.
    if (CloudFolderPtr parent = shown != nullptr ? shown->GetParent() : nullptr) {
        ShowFolder(parent, false, true);
    }
}

// Clears the search keyword and the text of the search box together with the history, so a later
// refresh cannot repeat an old search.
void CMainFrame::ClearHistory() {
    GetFolderHistory()->Clear();
    m_sSearchKeyword.clear();
    if (m_controls->search != nullptr) {
        m_controls->search->SetText(L"");
    }
}

void CMainFrame::ReopenSearchFolder() {
    if (m_pFileView == nullptr) {
        return;
    }
    // Unlike OnOpenSubFolder, this request carries only the id, with no folder object, and passes
    // true as the last argument.
    CUIOperation operation(this, true, UIOP_OPENDIR, true);
    operation.RequestAs<stTravelDirReq>()->parentId = m_pFileView->GetSearchOpenedFolderId();
    PostOperation(std::move(operation));
}

// Reached from OnRefreshClick after its check that a view exists. A folder opened from the results
// is reloaded; otherwise the keyword is searched again as ANSI text.
void CMainFrame::RefreshSearchResults() {
    if (!m_pFileView->GetSearchOpenedFolderId().empty()) {
        ReopenSearchFolder();
        return;
    }
    CUIOperation search(this, true, UIOP_SEARCH);
    search.RequestAs<stSearchResReq>()->name = WStringToAnsi(m_sSearchKeyword);
    PostOperation(std::move(search));
}

void CMainFrame::OnOpenSubFolder(const CloudFolderPtr& folder) {
    if (folder == nullptr) {
        return;
    }
    // A folder already loaded is shown from memory and recorded in the history. Any other folder
    // is first fetched by posting UIOP_OPENDIR.
    if (folder->IsLoaded()) {
        ShowFolder(folder, false, true);
        return;
    }
    CUIOperation operation(this, true, UIOP_OPENDIR, false);
    auto* request = operation.RequestAs<stTravelDirReq>();
    request->folder = folder;
    request->parentId = folder->GetResourceId();
    PostOperation(std::move(operation));
}

// Uses the folder opened from the search results, then the shown folder, then the root. The root
// id comes from the cached root or, when none is cached, from the user info. For example, a search
// with no folder opened gives the root id.
CMainFrame::NewItemTarget CMainFrame::TargetOfNewItems() const {
    NewItemTarget target;
    if (IsSearchMode()) {
        target.folderId = m_pFileView->GetSearchOpenedFolderId();
    } else if (m_pFileView != nullptr) {
        target.folder = m_pFileView->GetCurrentFolder();
    }
    if (target.folder == nullptr && target.folderId.empty()) {
        // Search results without an opened folder (or nothing shown yet): the root.
        const CloudFolderPtr root = GetCachedRoot();
        target.folderId =
            root != nullptr ? root->GetResourceId() : CUserModule::GetInstance()->GetUserInfo().rootDirId;
    }
    return target;
}

std::vector<std::string> CMainFrame::NamesInTarget(const NewItemTarget& target) const {
    std::vector<std::string> names;
    const CloudFolderPtr root = GetCachedRoot();
    // This case, results with no opened folder aimed at the root, lists the cached root's
    // children. The view holds search results here, not the root's contents.
    if (IsSearchMode() && m_pFileView->GetSearchOpenedFolderId().empty() && root != nullptr &&
        root->GetResourceId() == target.folderId) {
        for (const CloudResourcePtr& child : root->GetChildren()) {
            names.push_back(child->GetName());
        }
        return names;
    }
    // The view shows the target: the folder itself or the folder opened from the search results.
    const int count = m_pFileView != nullptr ? m_pFileView->GetCount() : 0;
    for (int index = 0; index < count; ++index) {
        // Tiles without a resource add no name.
        if (const CloudResourcePtr& resource = m_pFileView->GetTile(index)->GetResource()) {
            names.push_back(resource->GetName());
        }
    }
    return names;
}
