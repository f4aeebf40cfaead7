// Tool-bar commands of the main window that its keys reach too (F5 refreshes, Delete deletes).
#include "Modules/Records/OperationRecords.h"
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/msgbox/MsgWnd.h"
#include "client/ui/view/IconUI.h"
#include "client/ui/view/IconViewUI.h"
#include "common/TextConvert.h"

void CMainFrame::OnRefreshClick() {
    if (m_pFileView == nullptr) {
        return;
    }
    if (IsSearchMode()) {
        if (!m_pFileView->GetSearchOpenedFolderId().empty()) {
            ReopenSearchFolder();
        } else {
            CUIOperation search(this, true, UIOP_SEARCH);
            search.RequestAs<stSearchResReq>()->name = WStringToAnsi(m_sSearchKeyword);
            PostOperation(std::move(search));
        }
        return;
    }
    const CloudFolderPtr shown = m_pFileView->GetShownFolder();
    m_pFileView->RemoveAll();
    if (shown == nullptr) {
        CUIOperation root(this, true, UIOP_LOADROOT);
        root.GetRequest();
        PostOperation(std::move(root));
        return;
    }
    CUIOperation refresh(this, true, UIOP_REFRESHDIR);
    auto* request = refresh.RequestAs<stTravelDirReq>();
    request->folder = shown;
    request->parentId = shown->GetResourceId();
    PostOperation(std::move(refresh));
}

void CMainFrame::OnDeleteClick() {
    if (m_pFileView == nullptr) {
        return;
    }
    std::vector<CloudResourcePtr> selected = m_pFileView->GetSelectedResources();
    if (selected.empty() || ShowMsgWnd(L"MWDeleteFile.xml", "", "", 0, GetHWND()) != UiLib::IDYES) {
        return;
    }
    // The box ran a loop: take the selection again, it may have changed meanwhile.
    selected = m_pFileView->GetSelectedResources();
    if (selected.empty()) {
        return;
    }
    CUIOperation remove(this, true, UIOP_REMOVE);
    auto* request = remove.RequestAs<stRemoveResourceReq>();
    request->resources = std::move(selected);
    request->folder = m_pFileView->GetShownFolder();
    PostOperation(std::move(remove));
}
