// Results that start or end transfers: download and copy rows, upload rows and their completion, and
// folder downloads, which list each folder page by page and queue one download per file.
#include "Modules/Records/OperationRecords.h"
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/mainframe/MainFrameControls.h"
#include "client/ui/tasks/TaskEngine.h"
#include "client/ui/tasks/TaskList.h"
#include "client/ui/tasks/TasksWnd.h"
#include "client/ui/view/IconViewUI.h"

// Creates the tasks window on first use as a 900 by 600 window that cannot be resized and is owned
// by this frame. Later calls return the same object.
CTasksWnd* CMainFrame::EnsureTasksWnd() {
    if (m_pTasksWnd == nullptr) {
        m_pTasksWnd = new CTasksWnd(m_engine, m_shell);
        m_pTasksWnd->Create(GetHWND(), L"下载管理器", 0x86C80000, 0, 0, 0, 900, 600);
        m_pTasksWnd->SetOwnerFrame(this);
        m_pTasksWnd->SetWindowResizeable(false);
        m_pTasksWnd->CenterWindow();
    }
    return m_pTasksWnd;
}

// Serves both UIOP_DOWNLOAD and UIOP_OPENFILE. The tasks window is created before the checks, so
// it exists even when the response is missing.
void CMainFrame::OnDownloadDone(CUIOperation& operation) {
    auto* response = operation.ResponseAs<stDownloadResp>();
    CTasksWnd* tasks = EnsureTasksWnd();
    CTaskList* running = tasks->GetRunningList();
    const std::string result = operation.GetResultText();
    if (response == nullptr || running == nullptr) {
        return;
    }
    // The second argument to AddDownloadTask is true only for downloads started by opening a file.
    if (operation.GetKind() == UIOP_OPENFILE) {
        if (result == "文件秒开") {
            return;  // the worker opened the complete local copy
        }
        running->AddDownloadTask(*response, true);
    } else if (result == "文件秒载") {
        running->AddCopyTask(*response);
    } else {
        running->AddDownloadTask(*response, false);
    }
    tasks->UpdateTabCaptions();
}

// A plain "success" hands the file to the task engine along with a prepared completion request.
// The other success text that reaches here, "文件秒传", is finished at once below.
void CMainFrame::OnUploadDone(CUIOperation& operation) {
    auto* request = operation.RequestAs<stUploadReq>();
    auto* response = operation.ResponseAs<stUploadResp>();
    if (request == nullptr || response == nullptr) {
        return;
    }
    CTasksWnd* tasks = EnsureTasksWnd();
    if (operation.GetResultText() == "success") {
        auto sync = std::make_unique<stUploadSyncReq>();
        sync->model = 1;
        sync->name = response->fileName;
        sync->fileSid = response->fileSid;
        sync->fileUid = response->fileUid;
        sync->fileSize = response->fileSize;  // the engine's expected size and the completion's "size"
        sync->parentFolder = response->parentFolder;
        sync->parentId = request->parentId;
        if (CTaskList* running = tasks->GetRunningList()) {
            // Ownership of the sync request passes to the list. Without a running list the
            // unique_ptr frees it, and only the uploading mark is cleared.
            running->AddUploadTask(*response, sync.release(), !operation.GetNotify());
            tasks->UpdateTabCaptions();
        } else {
            ClearUploadingMark(response->parentFolder, request->parentId, response->fileName);
        }
        return;
    }
    // "文件秒传": the service held the content already.
    const std::string parentId =
        request->parentFolder != nullptr ? request->parentFolder->GetResourceId() : request->parentId;
    ClearUploadingMark(nullptr, parentId, response->fileName);
    // The total is raised by 1 only when the cached parent accepts the resource, which keeps the
    // count in step with the children. The view gets the tile only for operations that notify.
    if (m_pFileView != nullptr && response->parentFolder != nullptr && response->createdResource != nullptr &&
        response->parentFolder->AddResource(response->createdResource, true)) {
        response->parentFolder->ChangeTotalCount(1);
        if (operation.GetNotify()) {
            AddToView(response->createdResource, true);
        }
    }
    RefreshUserSpace();
    tasks->AddFinishedUpload(response->fileName, response->localFolder, response->fileSize);
    // In search mode, the folder opened from the results is listed again when it is this upload's
    // parent.
    if (!request->parentId.empty() && IsSearchMode() &&
        m_pFileView->GetSearchOpenedFolderId() == request->parentId) {
        ReopenSearchFolder();
    }
}

// The engine row, found by the request's task id, is marked completed before the view is touched.
void CMainFrame::OnUploadSyncDone(CUIOperation& operation) {
    auto* request = operation.RequestAs<stUploadSyncReq>();
    auto* response = operation.ResponseAs<stUploadSyncResp>();
    if (request == nullptr) {
        return;
    }
    m_engine.SetTaskStatus(static_cast<std::uint32_t>(request->taskId), TDS_COMPLETED, "success");
    if (m_pFileView != nullptr) {
        // Same split as making a folder: with an id but no folder object, only a folder opened
        // from the search results can be refreshed.
        if (request->parentFolder == nullptr && !request->parentId.empty()) {
            if (IsSearchMode() && m_pFileView->GetSearchOpenedFolderId() == request->parentId) {
                ReopenSearchFolder();
            }
        } else if (operation.GetNotify() && response != nullptr) {
            AddToView(response->createdResource, false);
        }
    }
    RefreshUserSpace();
    // The response's folder is used when there is a response; otherwise the request's parent id
    // picks the folder.
    ClearUploadingMark(response != nullptr ? response->parentFolder : nullptr, request->parentId,
                       request->name);
}

void CMainFrame::OnUploadSyncFailed(CUIOperation& operation) {
    auto* request = operation.RequestAs<stUploadSyncReq>();
    if (request == nullptr) {
        return;
    }
    m_engine.SetTaskStatus(static_cast<std::uint32_t>(request->taskId), TDS_FAILED,
                           operation.GetResultText());
    if (request->parentFolder != nullptr) {
        ClearUploadingMark(request->parentFolder, "", request->name);
    }
}

// Each page ends the current listing, queues one download per child into the local folder, then
// asks for the next page when the page was full. Example: with limit 100, 100 children post page
// plus 1, while 40 children end that folder.
void CMainFrame::OnFolderDownloadListed(CUIOperation& operation) {
    EndFolderDownloadListing();
    auto* request = operation.RequestAs<stTravelDownloadDirReq>();
    auto* response = operation.ResponseAs<stTravelDownloadDirResp>();
    if (request != nullptr && response != nullptr && response->folder != nullptr) {
        const std::vector<CloudResourcePtr> children = response->folder->GetChildren();
        for (const CloudResourcePtr& child : children) {
            QueueDownloadInto(response->localFolder, child);
        }
        if (static_cast<int>(children.size()) >= request->limit) {
            PostFolderDownloadListing(request->parentId, request->localFolder, request->page + 1);
        }
    }
    // Runs whether or not the page held a folder, as on the error path.
    ReleaseLocalNamesWhenDone();
}
