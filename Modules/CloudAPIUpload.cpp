// The first step of an upload: CCloudAPIModule::UploadResource tells the service about a local file (its
// name, size and MD5). The service either already holds the content ("文件秒传", the file exists now) or
// hands out a serial number and a token, which the upload-server lookup turns into the address of the
// server that takes the content. The response then holds everything the transfer engine needs.
#include <filesystem>

#include "Modules/CloudAPIModule.h"
#include "Modules/CloudFolder.h"
#include "Modules/ResourceNode.h"
#include "Modules/ServiceCall.h"
#include "Modules/UploadServerLookup.h"
#include "common/Md5.h"
#include "common/SystemInfo.h"
#include "common/TextConvert.h"
#include "common/Trace.h"

namespace {

constexpr char kInitializePath[] = "/fs/upload/initialize";
constexpr char kApplicationText[] = "cloud_api";  // the upload server's application id of this client

constexpr char kTextNoUploadItem[] = "未提供上传项";
constexpr char kTextNoUploadInfo[] = "获取上传信息失败";
constexpr char kTextUploadFailed[] = "文件上传失败";
constexpr char kTextFileUnreadable[] = "文件读取失败";

ReplyTexts UploadTexts() {
    ReplyTexts texts = ReplyTexts::Uniform(kTextNoUploadInfo);
    texts.noMessage = kTextUploadFailed;
    texts.dataShape = kTextNoUploadInfo;
    return texts;
}

void TraceFailure(const char* what, const std::string& name) {
    OutputDebugFormat("CCloudAPIModule::UploadResource %s for Res[%s].", what, name.c_str());
}

// The size and MD5 of a local file; false when it is no regular file or cannot be read whole. The type is
// looked at first, so a pipe or a device is never opened (that could wait forever).
bool MeasureLocalFile(const std::string& path, std::uint64_t& size, std::string& hash) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    size = GetFileSize64(path.c_str());
    hash = GetFileMD5(path);
    return !hash.empty();
}

// The members of an initialisation's "data" that the content upload needs.
struct UploadGrant {
    std::string serialNumber;
    std::string url;
    int userId = 0;
    std::string token;
    std::string fileSid;
    std::string fileUid;
};

// The grant, or false (message and log line set) when a member has an unexpected type or a value that
// becomes a header line of the content upload holds a line break.
bool ReadGrant(CServiceCall& call, UploadGrant& grant) {
    ReplyFields fields(call.Data());
    fields.Text("serialNumber", grant.serialNumber)
        .Text("url", grant.url)
        .Int32("userId", grant.userId)
        .Text("token", grant.token)
        .Text("fileSid", grant.fileSid)
        .Text("fileUid", grant.fileUid);
    if (!fields.Ok()) {
        return call.FailBadMember(fields.BadKey());
    }
    const std::pair<const char*, const std::string*> lineValues[] = {
        {"serialNumber", &grant.serialNumber}, {"token", &grant.token}, {"url", &grant.url}};
    for (const auto& [key, value] : lineValues) {
        if (value->find_first_of("\r\n") != std::string::npos) {
            call.SetMessage(kTextNoUploadInfo);
            call.Log(std::string("Member ") + key + " holds a line break");
            return false;
        }
    }
    return true;
}

// What both the instant and the normal upload keep of the request.
void KeepRequest(const stUploadReq& request, std::uint64_t size, stUploadResp& response) {
    response.fileName = request.fileName;
    response.localFolder = request.localFolder;
    response.fileSize = static_cast<std::int64_t>(size);
}

// "文件秒传": the file exists on the service now; with a parent folder the node is built (not yet added).
bool FinishInstantUpload(CServiceCall& call, const stUploadReq& request, std::uint64_t size,
                         const std::string& body, stUploadResp& response) {
    CloudResourcePtr node;
    if (request.parentFolder) {
        std::string badKey;
        if (!ReadResourceNode(call.Data(), node, badKey)) {
            return call.FailBadMember(badKey);
        }
        KeepRequest(request, size, response);
        response.createdResource = node;
    }
    response.initializeBody = body;
    response.parentFolder = request.parentFolder;
    call.SetMessage(kTextInstantUpload);
    call.SetEndEvent("IM End for Res:" + response.fileName);
    return true;
}

}  // namespace

bool CCloudAPIModule::UploadResource(stUploadReq* request, stUploadResp* response) {
    CServiceCall call("UploadResource", response != nullptr ? &response->message : nullptr, UploadTexts());
    if (request == nullptr || response == nullptr || request->fileName.empty()) {
        call.SetMessage(kTextNoUploadItem);
        call.Log("Invalide Param");
        call.Log("End");
        return false;
    }
    call.Log("START");
    const std::string& name = request->fileName;
    std::uint64_t size = 0;
    std::string hash;
    if (!MeasureLocalFile(request->localFolder + name, size, hash)) {
        // Never announce a file that cannot be read: it would go out with size 0 and an empty hash.
        call.SetMessage(kTextFileUnreadable);
        call.Log("File Cannot Be Read");
        call.Log("End");
        TraceFailure("File Cannot Be Read", name);
        return false;
    }
    const auto settings = call.Settings();
    if (!settings) {
        return false;
    }
    const std::string parentId =
        request->parentFolder ? request->parentFolder->GetResourceId() : request->parentId;
    FormBody body = Prefix(*settings, *request);
    body.Text("parent_id", parentId)
        .Text("name", AnsiToUtf8String(name))
        .Number("size", static_cast<std::int64_t>(size))
        .Plain("hash", hash);
    if (!call.Send(kInitializePath, body.Str())) {
        TraceFailure("CRULE ERROR", name);
        return false;
    }
    if (!call.ParseRoot()) {
        TraceFailure(call.RootParsed() ? "Root is Empty" : "Root Cann't Parse", name);
        return false;
    }
    std::string message;
    if (call.Root().Member("message").ReadText(message) && message == kTextInstantUpload) {
        return FinishInstantUpload(call, *request, size, body.Str(), *response);
    }
    if (!call.CheckMessage()) {
        return false;
    }
    call.SetMessage(kTextSuccess);
    response->initializeBody = body.Str();
    response->parentFolder = request->parentFolder;
    KeepRequest(*request, size, *response);
    if (!call.Data().IsObject() || call.Data().MemberCount() == 0) {
        call.SetMessage(kTextNoUploadInfo);
        call.Log("Data is Not Object");
        TraceFailure("Data is Not Object", name);
        return false;
    }
    UploadGrant grant;
    if (!ReadGrant(call, grant)) {
        return false;
    }
    response->serialNumber = grant.serialNumber;
    response->serviceUserId = grant.userId;
    response->uploadToken = grant.token;
    response->applicationText = kApplicationText;
    response->fileSid = grant.fileSid;
    response->fileUid = grant.fileUid;
    UploadServer server;
    if (!LookUpUploadServer(*settings, grant.serialNumber, &response->message, server)) {
        return false;
    }
    // The token and the content travel only over TLS.
    response->uploadUrl = "https://" + server.host + ":" + std::to_string(server.port) + grant.url;
    call.SetEndEvent("End with success for Res:" + name);
    return true;
}
