// The in-place rename from the main window's side: the command starts it on the selected tile, and the
// view's answer (WM_RENAME_RESOURCE) becomes the rename operation.
#include <memory>

#include "Modules/Records/OperationRecords.h"
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/mainframe/NewNameCheck.h"
#include "client/ui/msgbox/MsgWnd.h"
#include "client/ui/view/IconUI.h"
#include "client/ui/view/IconViewUI.h"

void CMainFrame::StartRenameOfSelection() {
    if (m_pFileView == nullptr) {
        return;
    }
    const std::vector<CIconUI*> selection = m_pFileView->GetSelection();
    if (selection.size() == 1) {
        selection.front()->StartRename();
    }
}

void CMainFrame::OnRenameRequest(WPARAM wParam) {
    std::unique_ptr<stRenameResourceReq> request(reinterpret_cast<stRenameResourceReq*>(wParam));
    if (request == nullptr || request->resource == nullptr) {
        ShowMsgWnd(L"MWRenameEmpty.xml", "", "", 0, GetHWND());
        return;
    }
    const bool isFile = request->resource->GetResourceKind() == RESOURCE_KIND_FILE;
    if (!AcceptNewName(request->newName, isFile)) {
        ShowMsgWnd(L"MWRenameEmpty.xml", "", "", 0, GetHWND());
        return;
    }
    CUIOperation rename(this, true, UIOP_RENAME);
    if (rename.Attach(request.get())) {
        request.release();  // the operation's now
        PostOperation(std::move(rename));
    }
}
