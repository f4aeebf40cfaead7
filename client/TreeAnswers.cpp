// Listings that the cloud tree can answer: the root while it is cached and a folder whose listing is
// loaded, unless the operation forces a new listing.
#include "Modules/CloudAPIModule.h"
#include "Modules/CloudFolder.h"
#include "Modules/CloudTree.h"
#include "Modules/UserModule.h"
#include "client/OperationWork.h"

namespace {

void AnswerFromTree(CUIOperation& operation, stTravelDirResp& response, CloudFolderPtr folder) {
    response.folder = std::move(folder);
    response.message = kTextSuccess;
    operation.SetResultText(kTextSuccess);
}

}  // namespace

void LoadRootWork(CUIOperation& operation, const OperationContext&) {
    auto* request = operation.RequestAs<stTravelDirReq>();
    auto* response = operation.ResponseAs<stTravelDirResp>();
    if (request == nullptr || response == nullptr) {
        operation.SetResultText(kTextDataError);
        return;
    }
    if (CloudFolderPtr cached = GetCachedRoot(); cached && !operation.GetForce()) {
        AnswerFromTree(operation, *response, std::move(cached));
        return;
    }
    request->parentId = CUserModule::GetInstance()->GetUserInfo().rootDirId;
    // A failed listing keeps the root that is cached: the views still show it and later searches of the
    // tree still find its nodes.
    if (CCloudAPIModule::TravelDir(request, response) && response->folder) {
        ReplaceCachedRoot(response->folder);
    }
    operation.SetResultText(response->message);
}

void OpenDirWork(CUIOperation& operation, const OperationContext& context) {
    auto* request = operation.RequestAs<stTravelDirReq>();
    auto* response = operation.ResponseAs<stTravelDirResp>();
    if (request != nullptr && response != nullptr && !operation.GetForce() &&
        (!request->folder || request->folder->IsLoaded())) {
        AnswerFromTree(operation, *response, request->folder);
        return;
    }
    CallService<stTravelDirReq, stTravelDirResp, &CCloudAPIModule::TravelDir>(operation, context);
}
