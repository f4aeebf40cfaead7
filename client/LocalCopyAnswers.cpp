// Downloads and opens of one cloud file whose complete copy already lies in the temporary work folder are
// answered from that copy, without the service.
#include "Modules/CloudAPIModule.h"
#include "Modules/CloudTree.h"
#include "client/FileOpener.h"
#include "client/LocalPaths.h"
#include "client/OperationTexts.h"
#include "client/OperationWork.h"

namespace {

// The path of the complete local copy when the request names exactly one resource that has one.
// Only a node whose place is known can have one: a node of the cached tree, or a search result, which
// carries its path. A node of a folder that was listed on its own (a page of a folder download) hangs
// below a stand-in root, so its place would name another folder and could find another file's copy.
std::string SingleLocalCopy(const stDownloadReq& request) {
    if (request.resources.size() != 1) {
        return std::string();
    }
    const CCloudResource* resource = request.resources.front().get();
    if (resource == nullptr || (!IsResourceInTree(resource, nullptr) && resource->GetPath().empty())) {
        return std::string();
    }
    return GetLocalFileCopy(resource);
}

void AnswerFromCopy(CUIOperation& operation, const stDownloadReq& request, stDownloadResp& response,
                    const std::string& copy, const char* text) {
    response.localPath = copy;
    response.localFolder = request.localFolder;
    response.localFileName = request.localFileName;
    response.size = request.fileSize;
    response.message = text;
    operation.SetResultText(text);
}

void AskService(CUIOperation& operation, const OperationContext& context) {
    CallService<stDownloadReq, stDownloadResp, &CCloudAPIModule::DownloadResources>(operation, context);
}

// Answers from the complete local copy when there is one (answer gives the text for the copy's path),
// else asks the service.
template <typename Answer>
void WorkWithLocalCopy(CUIOperation& operation, const OperationContext& context, Answer answer) {
    auto* request = operation.RequestAs<stDownloadReq>();
    auto* response = operation.ResponseAs<stDownloadResp>();
    const std::string copy = request != nullptr ? SingleLocalCopy(*request) : std::string();
    if (copy.empty() || response == nullptr) {
        AskService(operation, context);
        return;
    }
    AnswerFromCopy(operation, *request, *response, copy, answer(copy));
}

}  // namespace

void DownloadWork(CUIOperation& operation, const OperationContext& context) {
    WorkWithLocalCopy(operation, context, [](const std::string&) { return kTextLocalDownload; });
}

void OpenFileWork(CUIOperation& operation, const OperationContext& context) {
    // "Opened" is reported only when an application really started; otherwise the user sees why not.
    WorkWithLocalCopy(operation, context, [&](const std::string& copy) {
        return context.opener.OpenWithDefaultApplication(copy) ? kTextLocalOpen : kTextOpenFailed;
    });
}
