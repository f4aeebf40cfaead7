// Making a new folder in the folder shown (in search mode: the folder opened from the results, else the
// root) under the first free name "新建文件夹", "新建文件夹 (1)", ...
#include "Modules/Records/OperationRecords.h"
#include "client/ui/mainframe/CommandNames.h"
#include "client/ui/mainframe/MainFrame.h"

void CMainFrame::OnNewFolderClick() {
    if (m_pFileView == nullptr) {
        return;
    }
    const NewItemTarget target = TargetOfNewItems();
    CUIOperation makeDir(this, true, UIOP_MAKEDIR);
    auto* request = makeDir.RequestAs<stMakeDirReq>();
    request->name = FreeNewFolderName(NamesInTarget(target));
    request->parentFolder = target.folder;
    request->parentId = target.folder != nullptr ? target.folder->GetResourceId() : target.folderId;
    PostOperation(std::move(makeDir));
}
