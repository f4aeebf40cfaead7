#include "client/OperationWork.h"

#include "Modules/CloudAPIModule.h"
#include "client/OperationTexts.h"

namespace {

using Work = void (*)(CUIOperation& operation, const OperationContext& context);

// A folder download lists one page, then carries the local target folder over to the response.
void DownloadDirWork(CUIOperation& operation, const OperationContext& context) {
    CallService<stTravelDirReq, stTravelDirResp, &CCloudAPIModule::TravelDir>(operation, context);
    auto* request = operation.RequestAs<stTravelDownloadDirReq>();
    auto* response = operation.ResponseAs<stTravelDownloadDirResp>();
    if (request != nullptr && response != nullptr) {
        response->localFolder = request->localFolder;
    }
}

// A folder upload reports each file it starts to the operation's listener itself.
void UploadDirWork(CUIOperation& operation, const OperationContext&) {
    auto* request = operation.RequestAs<stUploadReq>();
    auto* response = operation.ResponseAs<stUploadResp>();
    if (request != nullptr && response != nullptr) {
        CCloudAPIModule::UploadDirResource(request, response, operation.GetListener());
    }
    operation.SetResultText(response != nullptr ? response->message : kTextDataError);
}

// A completion posted without notify belongs to a folder upload: the user's cancel of that upload may
// drop it.
void UploadSyncWork(CUIOperation& operation, const OperationContext& context) {
    if (auto* request = operation.RequestAs<stUploadSyncReq>()) {
        request->cancellable = operation.GetNotify() ? 0 : 1;
    }
    CallService<stUploadSyncReq, stUploadSyncResp, &CCloudAPIModule::UploadResourceSync>(operation, context);
}

// Cancelling a share has no response; the result text says whether the service confirmed it, so that the
// share manager removes the row only then.
void CancelShareWork(CUIOperation& operation, const OperationContext&) {
    auto* request = operation.RequestAs<stDelShareUrl>();
    const bool cancelled = request != nullptr && CCloudAPIModule::DelSharedListUrl(request);
    operation.SetResultText(cancelled ? kTextSuccess : kTextCancelShareFailed);
}

struct KindWork {
    int kind;
    Work work;
};

constexpr KindWork kWorkOfKind[] = {
    {UIOP_LOADROOT, &LoadRootWork},
    {UIOP_REFRESHDIR, &CallService<stTravelDirReq, stTravelDirResp, &CCloudAPIModule::TravelDir>},
    {UIOP_OPENDIR, &OpenDirWork},
    {UIOP_LOADMORE, &CallService<stTravelDirReq, stTravelDirResp, &CCloudAPIModule::TravelDir>},
    {UIOP_MAKEDIR, &CallService<stMakeDirReq, stMakeDirResp, &CCloudAPIModule::MakeDir>},
    {UIOP_REMOVE, &CallService<stRemoveResourceReq, stRemoveResourceResp, &CCloudAPIModule::RemoveResource>},
    {UIOP_RENAME, &CallService<stRenameResourceReq, stRenameResourceResp, &CCloudAPIModule::RenameResource>},
    {UIOP_MOVE, &CallService<stMoveResourceReq, stMoveResourceResp, &CCloudAPIModule::MoveResources>},
    {UIOP_DOWNLOAD, &DownloadWork},
    {UIOP_UPLOAD, &CallService<stUploadReq, stUploadResp, &CCloudAPIModule::UploadResource>},
    {UIOP_UPLOADDIR, &UploadDirWork},
    {UIOP_UPLOADSYNC, &UploadSyncWork},
    {UIOP_OPENFILE, &OpenFileWork},
    {UIOP_SEARCH, &CallService<stSearchResReq, stSearchResResp, &CCloudAPIModule::SearchResource>},
    {UIOP_CREATESHARE,
     &CallService<stCreateShareUrl, stCreateShareUrlResp, &CCloudAPIModule::CreateSharedUrl>},
    {UIOP_CANCELSHARE, &CancelShareWork},
    {UIOP_DOWNLOADDIR, &DownloadDirWork},
};

}  // namespace

void DoOperationWork(CUIOperation& operation, const OperationContext& context) {
    for (const KindWork& entry : kWorkOfKind) {
        if (entry.kind == operation.GetKind()) {
            entry.work(operation, context);
            return;
        }
    }
}
