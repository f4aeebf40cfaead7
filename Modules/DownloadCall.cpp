// The download-address call CCloudAPIModule::DownloadResources. Its log lines number every exit.
#include "Modules/CloudAPIModule.h"
#include "Modules/ResourceIdLists.h"
#include "Modules/ServiceCall.h"
#include "common/Trace.h"

namespace {

constexpr char kDownloadPath[] = "/fs/download/file/url";
constexpr char kTextNoItems[] = "未提供下载项.";
constexpr char kTextNothingToDownload[] = "未提供下载项";
constexpr char kTextNoDownloadInfo[] = "获取下载信息失败";

// The exits of the call and their end lines.
constexpr char kEndTransport[] = "End[0]";
constexpr char kEndParse[] = "End[1]";
constexpr char kEndRoot[] = "End[2]";
constexpr char kEndRefused[] = "End[3]";
constexpr char kEndData[] = "End[4]";
constexpr char kEndSuccess[] = "End[9]";
constexpr char kEndNoMessage[] = "End[10]";

// The reply checks with the call's own end lines; "data" must be an object with at least one member.
bool CheckReply(CServiceCall& call, const std::string& body, stDownloadResp& response) {
    // Each failing check records its own end line and stops; only the empty-data case sets its
    // message here.
    if (!call.Send(kDownloadPath, body)) {
        call.SetEndEvent(kEndTransport);
        return false;
    }
    // The request body is kept in the response's tag once the send succeeds.
    response.tag = body;
    if (!call.ParseRoot()) {
        // End[2] when the root was parsed but ParseRoot still failed, End[1] otherwise.
        call.SetEndEvent(call.RootParsed() ? kEndRoot : kEndParse);
        return false;
    }
    if (!call.CheckMessage()) {
        call.SetEndEvent(call.Refused() ? kEndRefused : kEndNoMessage);
        return false;
    }
    const ReplyValue data = call.Data();
    if (!data.IsObject() || data.MemberCount() == 0) {
        call.SetMessage(kTextNoDownloadInfo);
        call.Log("Data is Empty");
        call.SetEndEvent(kEndData);
        return false;
    }
    return true;
}

}  // namespace

bool CCloudAPIModule::DownloadResources(stDownloadReq* request, stDownloadResp* response) {
    // A missing request, an empty resource list or a missing response fails; the message is set
    // only when a response exists.
    if (request == nullptr || request->resources.empty() || response == nullptr) {
        if (response != nullptr) {
            response->message = kTextNoItems;
        }
        OutputDebugFormat("[ERROR]CLOUDAPI:DownloadResources Invalid Param.");
        return false;
    }
    const ResourceIdLists lists = BuildResourceIdLists(request->resources);
    // With no ids to send, the message is set but the answer is true, and no call is made.
    if (lists.Empty()) {
        response->message = kTextNothingToDownload;
        OutputDebugFormat("[ERROR]CLOUDAPI:DownloadResources nothing to download.");
        return true;
    }
    // 1 only for a single file; one folder or several resources give 0.
    response->singleFile =
        request->resources.size() == 1 && request->resources[0]->GetResourceKind() == RESOURCE_KIND_FILE ? 1
                                                                                                         : 0;
    CServiceCall call("DownloadResources", &response->message, ReplyTexts::Uniform(kTextNoDownloadInfo));
    const auto settings = call.Settings();
    // Without settings the call ends with false here, before any body is built.
    if (!settings) {
        return false;
    }
    FormBody body = Prefix(*settings, *request);
    // Files and folders travel in separate fields of the form body.
    body.Text("file_ids", lists.fileIds).Text("dir_ids", lists.folderIds);
    if (!CheckReply(call, body.Str(), *response)) {
        return false;
    }
    std::string url;
    // A missing or non-text url ends the call through FailBadMember with the data end line.
    if (!call.Data().Member("url").ReadText(url)) {
        call.SetEndEvent(kEndData);
        return call.FailBadMember("url");
    }
    // The local file name, folder and size are copied from the request into the response.
    response->downloadUrl = url;
    response->localFileName = request->localFileName;
    response->localFolder = request->localFolder;
    response->size = request->fileSize;
    call.Succeed(kEndSuccess);
    return true;
}
