// Applying finished operations on the window thread: the common part (log line, overlay, error tip,
// freeing the records on every path) and the success handling of the kinds that change the view.
// Transfers (downloads, uploads, folder downloads) are in MainFrameTransfers.cpp.
#include "Modules/CloudTree.h"
#include "Modules/CloudTreeLock.h"
#include "Modules/Records/OperationRecords.h"
#include "client/ui/address/URIAddress.h"
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/mainframe/MainFrameControls.h"
#include "client/ui/msgbox/MsgWnd.h"
#include "client/ui/share/SharedWnd.h"
#include "client/ui/view/IconUI.h"
#include "client/ui/view/IconViewUI.h"
#include "common/Log.h"
#include "common/TextConvert.h"

namespace {

bool IsSuccessText(const std::string& text) {
    return text == "success" || text == "文件秒传" || text == "文件秒开" || text == "文件秒载";
}

// Frees the operation's records and the copy when the reaction ends, whichever way it ends.
struct OperationCopyRelease {
    CUIOperation* operation;
    // Release runs before delete so the records are freed while the copy that holds them still
    // exists. Because the guard is declared right after the null check, every later return passes
    // through here, the error return included.
    ~OperationCopyRelease() {
        operation->Release();
        delete operation;
    }
};

}  // namespace

// Takes ownership of a heap copy of a finished operation: the guard deletes it when this returns,
// so the pointer must not be used afterwards. It logs, calls ShowProcessWnd with false for
// operations that notify, then branches on the result text.
void CMainFrame::Reaction(CUIOperation* operation) {
    UI_THREAD_ONLY();
    if (operation == nullptr) {
        return;
    }
    // Declared before the result is read, so the records are freed on both the error and the
    // success branch below.
    const OperationCopyRelease release{operation};
    // Read once and used for the log line, the success test and the error tip.
    const std::string result = operation->GetResultText();
    CLOUD_LOG << "  NewTask:" << operation->GetKind() << "  Res:" << result;
    if (operation->GetNotify()) {
        ShowProcessWnd(operation->GetKind(), false);
    }
    // The tip is shown before the kind-specific cleanup; apart from the UIOP_UPLOADDIR case inside
    // ReactToError, the success handling never runs for these.
    if (!IsSuccessText(result)) {
        ShowErrorTip(result);
        ReactToError(*operation);
        return;
    }
    ReactToSuccess(*operation);
}

// Undoes what each kind set up when it started: the uploading marks, the page request and the
// folder-download listing. Kinds not listed need nothing beyond the tip already shown.
void CMainFrame::ReactToError(CUIOperation& operation) {
    switch (operation.GetKind()) {
        case UIOP_UPLOADDIR: {
            auto* response = operation.ResponseAs<stUploadResp>();
            // A nonzero folderCreated means the folder exists in the cloud, so it still joins the
            // view through the success path.
            if (response != nullptr && response->folderCreated != 0) {
                ReactToSuccess(operation);  // the cloud folder was made before the upload failed
            }
            break;
        }
        case UIOP_UPLOADSYNC:
            OnUploadSyncFailed(operation);
            break;
        case UIOP_UPLOAD:
            // Only requests that carry a parent folder object clear their uploading mark here.
            if (auto* request = operation.RequestAs<stUploadReq>();
                request != nullptr && request->parentFolder) {
                ClearUploadingMark(request->parentFolder, "", request->fileName);
            }
            break;
        case UIOP_LOADMORE:
            if (m_pFileView != nullptr) {
                m_pFileView->EndPageRequest();  // a failed page lets the next scroll ask again
            }
            break;
        case UIOP_CANCELSHARE:
            OnShareCancelDone(operation);  // the share manager keeps the row and shows why
            break;
        case UIOP_DOWNLOADDIR:
            EndFolderDownloadListing();  // the rest of that folder is not downloaded
            // Called on both the error and the success path of a folder listing, always after the
            // listing is ended.
            ReleaseLocalNamesWhenDone();
            break;
        default:
            break;
    }
}

// Dispatches on the kind; UIOP_UPLOADDIR also arrives here from ReactToError when its cloud folder
// was created.
void CMainFrame::ReactToSuccess(CUIOperation& operation) {
    switch (operation.GetKind()) {
        case UIOP_LOADROOT:
            // A root load also refreshes the space figures before the listed root is shown.
            RefreshUserSpace();
            ShowListedFolder(operation);
            break;
        case UIOP_REFRESHDIR:
        case UIOP_OPENDIR:
            ShowListedFolder(operation);
            break;
        case UIOP_LOADMORE:
            // A page is appended only when it belongs to the folder still shown, so a page that
            // arrives after the view moved to another folder is dropped.
            if (auto* response = operation.ResponseAs<stTravelDirResp>();
                response != nullptr && m_pFileView != nullptr && response->folder != nullptr &&
                response->folder == m_pFileView->GetCurrentFolder()) {
                m_pFileView->AppendPage();
                UpdateTotalText();
            }
            break;
        case UIOP_MAKEDIR:
            OnMakeDirDone(operation);
            break;
        case UIOP_REMOVE:
            OnRemoveDone(operation);
            break;
        case UIOP_RENAME:
            OnRenameDone(operation);
            break;
        case UIOP_MOVE:
            OnMoveDone(operation);
            break;
        case UIOP_DOWNLOAD:
        case UIOP_OPENFILE:
            OnDownloadDone(operation);
            break;
        case UIOP_UPLOAD:
            OnUploadDone(operation);
            break;
        case UIOP_UPLOADDIR:
            if (auto* response = operation.ResponseAs<stUploadResp>(); response != nullptr) {
                // False passes AddToView's rename flag off, so the uploaded folder is added
                // without the in-place rename a new folder gets.
                AddToView(response->createdResource, false);
            }
            break;
        case UIOP_UPLOADSYNC:
            OnUploadSyncDone(operation);
            break;
        case UIOP_SEARCH:
            if (auto* response = operation.ResponseAs<stSearchResResp>(); response != nullptr) {
                ShowResourceList(response->resources, true, true);
            }
            break;
        case UIOP_CREATESHARE:
            OnShareDone(operation);
            break;
        case UIOP_DOWNLOADDIR:
            OnFolderDownloadListed(operation);
            break;
        case UIOP_CANCELSHARE:
            OnShareCancelDone(operation);
            break;
        default:
            break;
    }
}

// Refresh, open and root loads pass different flags to ShowFolder. In search mode an opened
// folder's children are shown as a result list instead of switching the view to that folder.
void CMainFrame::ShowListedFolder(CUIOperation& operation) {
    auto* response = operation.ResponseAs<stTravelDirResp>();
    if (response == nullptr || response->folder == nullptr) {
        return;  // a listing without a folder changes nothing
    }
    switch (operation.GetKind()) {
        case UIOP_REFRESHDIR:
            ShowFolder(response->folder, true, false);
            break;
        case UIOP_OPENDIR:
            if (IsSearchMode()) {
                ShowResourceList(response->folder->GetChildren(), true, false);
            } else {
                ShowFolder(response->folder, false, true);
            }
            break;
        default:
            ShowFolder(response->folder, false, true);
            break;
    }
}

// The view's answer decides the rest: only a resource that AddResource accepts hides the empty
// notice and updates the total, so a rejected add changes nothing else.
void CMainFrame::AddToView(const CloudResourcePtr& resource, bool rename) {
    if (m_pFileView != nullptr && resource != nullptr && m_pFileView->AddResource(resource, rename)) {
        ShowEmptyNotice(false);
        UpdateTotalText();
    }
}

// The folder object's id wins over parentId; with a null folder the given parentId is used, and
// callers that hold only a folder pass it as empty.
void CMainFrame::ClearUploadingMark(const CloudFolderPtr& folder, const std::string& parentId,
                                    const std::string& name) {
    if (m_pFileView != nullptr) {
        m_pFileView->ClearFileUploadingState(folder != nullptr ? folder->GetResourceId() : parentId, name);
    }
}

// A request made with only a parent id and no folder object has no cached folder to add to. In
// search mode, with a folder opened from the results, that folder is listed again; otherwise
// nothing is shown.
void CMainFrame::OnMakeDirDone(CUIOperation& operation) {
    auto* request = operation.RequestAs<stMakeDirReq>();
    auto* response = operation.ResponseAs<stMakeDirResp>();
    if (request != nullptr && request->parentFolder == nullptr && !request->parentId.empty()) {
        if (IsSearchMode() && m_pFileView != nullptr && !m_pFileView->GetSearchOpenedFolderId().empty()) {
            ReopenSearchFolder();
        }
        return;
    }
    if (response != nullptr) {
        // True asks the view to start the in-place rename on the new folder's tile.
        AddToView(response->createdFolder, true);
    }
}

// In search mode the results and the space figures are refreshed instead of editing the view or
// the cached tree.
void CMainFrame::OnRemoveDone(CUIOperation& operation) {
    auto* response = operation.ResponseAs<stRemoveResourceResp>();
    if (IsSearchMode()) {
        RefreshSearchResults();
        RefreshUserSpace();
        return;
    }
    if (m_pFileView == nullptr || response == nullptr) {
        return;
    }
    {
        // One lock hold covers the whole loop, so the view removal and the tree edit of every
        // resource happen under it.
        CloudTreeLock lock;
        for (const CloudResourcePtr& resource : response->resources) {
            // A zero from RemoveResource is taken as an empty view and shows the empty notice.
            if (m_pFileView->RemoveResource(resource) == 0) {
                ShowEmptyNotice(true);
            }
            // With the folder known, only its child list is edited; without one, the resource is
            // taken out of the whole cached root.
            if (response->folder != nullptr) {
                response->folder->RemoveChildById(resource->GetResourceId());
            } else {
                RemoveResourceFromTree(GetCachedRoot(), resource.get());
            }
        }
    }
    RefreshUserSpace();
    UpdateTotalText();
    // A child count that differs from the folder's total, as when only some pages are loaded,
    // triggers a full refresh of the folder.
    if (response->folder != nullptr &&
        static_cast<int>(response->folder->GetChildCount()) != response->folder->GetTotalCount()) {
        OnRefreshClick();
    }
}

// Only repaints: every tile whose resource id matches is invalidated. No name is changed here, and
// the tiles redraw from their resource.
void CMainFrame::OnRenameDone(CUIOperation& operation) {
    auto* response = operation.ResponseAs<stRenameResourceResp>();
    if (m_pFileView == nullptr || response == nullptr || response->resource == nullptr) {
        return;
    }
    const std::string id = response->resource->GetResourceId();
    for (int i = 0; i < m_pFileView->GetCount(); ++i) {
        CIconUI* tile = m_pFileView->GetTile(i);
        if (tile != nullptr && tile->GetResource() != nullptr && tile->GetResource()->GetResourceId() == id) {
            tile->Invalidate();
        }
    }
}

// For each resource: take it out of the source (its child list and the view, or the whole tree
// when the source is unknown), then insert it into the target when one is known. The last argument
// tells InsertMovedResource whether the source was known.
void CMainFrame::OnMoveDone(CUIOperation& operation) {
    auto* response = operation.ResponseAs<stMoveResourceResp>();
    if (m_pFileView == nullptr || response == nullptr) {
        return;
    }
    {
        CloudTreeLock lock;
        for (CloudResourcePtr resource : response->resources) {
            if (response->sourceFolder != nullptr) {
                response->sourceFolder->RemoveChildById(resource->GetResourceId());
                // Only a move with a known source folder removes the tile from the view.
                if (m_pFileView->RemoveResource(resource) == 0) {
                    ShowEmptyNotice(true);
                }
            } else {
                RemoveResourceFromTree(GetCachedRoot(), resource.get());
            }
            if (response->targetFolder != nullptr) {
                InsertMovedResource(resource, response->targetFolder, response->sourceFolder != nullptr);
            }
        }
    }
    UpdateTotalText();
    ShowOkTip("移动成功");
    // As after a removal, a source folder whose child count differs from its total is listed
    // again.
    if (response->sourceFolder != nullptr && static_cast<int>(response->sourceFolder->GetChildCount()) !=
                                                 response->sourceFolder->GetTotalCount()) {
        OnRefreshClick();
    }
}

// sharedName and sharedKind were set on the response when OnShareClick built the operation. After
// the result box, the share manager is opened or refreshed.
void CMainFrame::OnShareDone(CUIOperation& operation) {
    auto* response = operation.ResponseAs<stCreateShareUrlResp>();
    if (response == nullptr) {
        return;
    }
    ShowMsgWnd(L"ShareUrlResultWnd.xml", response->sharedName, response->link, response->sharedKind,
               GetHWND());
    OnShareCreated();
}

// Reached from both the error and the success path. The share window gets the share id, whether
// the text was exactly "success", and the text itself.
void CMainFrame::OnShareCancelDone(CUIOperation& operation) {
    auto* request = operation.RequestAs<stDelShareUrl>();
    if (m_pSharedWnd != nullptr && request != nullptr) {
        const std::string result = operation.GetResultText();
        m_pSharedWnd->OnShareCancelled(request->shareId, result == "success", result);
    }
}
