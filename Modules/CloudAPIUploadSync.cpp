// The last step of an upload: CCloudAPIModule::UploadResourceSync registers a file whose content the
// upload server holds in full, and adds its node to the cloud folder it was uploaded into.
#include "Modules/CloudAPIModule.h"
#include "Modules/CloudFolder.h"
#include "Modules/CloudTreeLock.h"
#include "Modules/ResourceNode.h"
#include "Modules/ServiceCall.h"
#include "Modules/UserCancel.h"
#include "common/TextConvert.h"
#include "common/Trace.h"

namespace {

constexpr char kCompletePath[] = "/fs/upload/complete";
constexpr char kTextNoSyncParams[] = "为提供有效同步参数";
constexpr char kTextSyncFailed[] = "文件同步失败";

std::string ParentIdOf(const stUploadSyncReq& request) {
    return request.parentFolder ? request.parentFolder->GetResourceId() : request.parentId;
}

// A cancellable completion of an upload that a folder walk had started before the user stopped it.
bool CancelledByUser(const stUploadSyncReq& request) {
    return request.cancellable != 0 && g_bUserCancel &&
           TakeCancelledUpload(CancelledUploadKey(ParentIdOf(request), request.name, request.fileSize));
}

}  // namespace

bool CCloudAPIModule::UploadResourceSync(stUploadSyncReq* request, stUploadSyncResp* response) {
    CServiceCall call("UploadResourceSync", response != nullptr ? &response->message : nullptr,
                      ReplyTexts::Uniform(kTextSyncFailed));
    call.Log("START");
    if (request == nullptr || response == nullptr) {
        call.SetMessage(kTextNoSyncParams);
        call.Log("Invalide Param");
        call.Log("End");
        return false;
    }
    if (CancelledByUser(*request)) {
        call.SetMessage(kTextUserCancelled);
        OutputDebugFormat("CCloudAPIModule::UploadResourceSync[%s] quit when uploading sync!",
                          request->name.c_str());
        return true;
    }
    const auto settings = call.Settings();
    if (!settings) {
        return false;
    }
    const CloudFolderPtr& folder = request->parentFolder;
    FormBody body = Prefix(*settings, *request);
    body.Text("parent_id", ParentIdOf(*request))
        .Text("name", AnsiToUtf8String(request->name))
        .Text("file_uid", request->fileUid)
        .Text("file_sid", request->fileSid)
        .Number("size", request->fileSize)
        .Text("server_code", request->serverCode)
        .Number("model", request->model);
    if (!call.Run(kCompletePath, body.Str(), DataShape::kNone)) {
        return false;
    }
    CloudResourcePtr node;
    std::string badKey;
    if (folder && !ReadResourceNode(call.Data(), node, badKey)) {
        return call.FailBadMember(badKey);
    }
    response->parentFolder = folder;
    if (node) {
        // A node whose id the folder already holds is discarded there and not handed on.
        CloudTreeLock lock;
        if (folder->AddResource(node, true)) {
            folder->ChangeTotalCount(1);
            response->createdResource = node;
        }
    }
    call.Succeed();
    return true;
}
