// The folder and file change calls: CCloudAPIModule::MakeDir, CCloudAPIModule::RemoveResource,
// CCloudAPIModule::RenameResource and CCloudAPIModule::MoveResources. The tree changes only after every
// check passed, in one step under the tree lock.
#include "Modules/CloudAPIModule.h"
#include "Modules/CloudFolder.h"
#include "Modules/CloudTreeLock.h"
#include "Modules/ResourceIdLists.h"
#include "Modules/ServiceCall.h"
#include "common/TextConvert.h"

namespace {

constexpr char kMakeDirPath[] = "/fs/mkdir";
constexpr char kDeletePath[] = "/fs/resource/delete";
constexpr char kRenamePath[] = "/fs/rename";
constexpr char kMovePath[] = "/fs/remove";

constexpr char kTextNoParent[] = "未提供有效的父目录.";
constexpr char kTextMakeDirFailed[] = "目录创建失败";
constexpr char kTextBadParams[] = "操作参数无效";
constexpr char kTextNothingToDelete[] = "无删除项";
constexpr char kTextDeleteFailed[] = "文件删除失败";
constexpr char kTextNoRenameTarget[] = "未提供重命名目标.";
constexpr char kTextRenameFailed[] = "重命名失败";
constexpr char kTextAlreadyThere[] = "您要移动的文件已存在!";
constexpr char kTextNothingToMove[] = "无移动项";
constexpr char kTextMoveFailed[] = "文件移动失败";

constexpr char kSuccessLineWithText[] = "End with success.";

// Rename kinds of the wire: 2 for a file, 1 for everything else.
int RenameKind(const CCloudResource& resource) {
    return resource.GetResourceKind() == RESOURCE_KIND_FILE ? 2 : 1;
}

// Ends a call that could not be made: the message (when there is a response), "Invalid..." and "End".
bool RefuseParams(CServiceCall& call, const char* text, const char* event) {
    call.SetMessage(text);
    call.Log(event);
    call.Log("End");
    return false;
}

// Ends a call that has nothing to send: its message, "No Need", "End", and true.
bool NothingToDo(CServiceCall& call, const char* text) {
    call.SetMessage(text);
    call.Log("No Need");
    call.Log("End");
    return true;
}

// Posts the id lists of a selection (after the target folder's id, when there is one) and runs the
// reply checks; "data" is not read.
bool PostIdLists(CServiceCall& call, const char* path, const stBaseReq& request, const ResourceIdLists& lists,
                 const CloudFolderPtr& target = nullptr) {
    const auto settings = call.Settings();
    if (!settings) {
        return false;
    }
    FormBody body = CCloudAPIModule::Prefix(*settings, request);
    if (target) {
        body.Text("parent_id", target->GetResourceId());
    }
    body.Text("file_ids", lists.fileIds).Text("dir_ids", lists.folderIds);
    return call.Run(path, body.Str(), DataShape::kNone);
}

// The folder that "data" of a make-folder reply describes.
bool ReadNewFolder(CServiceCall& call, CloudFolderPtr& folder) {
    std::string id, name, createTime, updateTime;
    int dirLevel = 0;
    ReplyFields fields(call.Data());
    fields.Text("dirId", id).Text("name", name).Text("createTime", createTime).Text("updateTime", updateTime);
    fields.Int32("dirLevel", dirLevel);
    if (!fields.Ok()) {
        return call.FailBadMember(fields.BadKey());
    }
    folder = std::make_shared<CCloudFolder>(id);
    folder->SetName(name);
    folder->SetCreateTime(createTime);
    folder->SetUpdateTime(updateTime.empty() ? createTime : updateTime);
    folder->SetDirLevel(dirLevel);
    return true;
}

}  // namespace

bool CCloudAPIModule::MakeDir(stMakeDirReq* request, stMakeDirResp* response) {
    ReplyTexts texts = ReplyTexts::Uniform(kTextMakeDirFailed);
    texts.dataShape = nullptr;  // a "data" that is no object leaves the preset text
    CServiceCall call("MakeDir", response != nullptr ? &response->message : nullptr, texts);
    call.Log("START");
    if (request == nullptr || response == nullptr || (!request->parentFolder && request->parentId.empty())) {
        return RefuseParams(call, kTextNoParent, "Invalide Param");
    }
    const std::string parentId =
        request->parentFolder ? request->parentFolder->GetResourceId() : request->parentId;
    const auto settings = call.Settings();
    if (!settings) {
        return false;
    }
    FormBody body = Prefix(*settings, *request);
    body.Text("parent_id", parentId).Text("name", AnsiToUtf8String(request->name));
    CloudFolderPtr created;
    if (!call.Run(kMakeDirPath, body.Str(), DataShape::kObject) || !ReadNewFolder(call, created)) {
        return false;
    }
    if (request->parentFolder) {
        CloudTreeLock lock;
        response->parentFolder = request->parentFolder;
        if (request->parentFolder->AddResource(created, true)) {
            response->createdFolder = created;
            request->parentFolder->ChangeTotalCount(1);
        }
    }
    call.Succeed("End");
    return true;
}

bool CCloudAPIModule::RemoveResource(stRemoveResourceReq* request, stRemoveResourceResp* response) {
    CServiceCall call("RemoveResource", response != nullptr ? &response->message : nullptr,
                      ReplyTexts::Uniform(kTextDeleteFailed));
    if (request == nullptr || response == nullptr) {
        return RefuseParams(call, kTextBadParams, "Invalide Param");
    }
    const ResourceIdLists lists = BuildResourceIdLists(request->resources);
    if (lists.Empty()) {
        return NothingToDo(call, kTextNothingToDelete);
    }
    if (!PostIdLists(call, kDeletePath, *request, lists)) {
        return false;
    }
    response->resources = request->resources;
    response->folder = request->folder;
    call.Succeed(kSuccessLineWithText);
    return true;
}

bool CCloudAPIModule::RenameResource(stRenameResourceReq* request, stRenameResourceResp* response) {
    CServiceCall call("RenameResource", response != nullptr ? &response->message : nullptr,
                      ReplyTexts::Uniform(kTextRenameFailed));
    call.Log("START");
    if (request == nullptr || !request->resource || response == nullptr) {
        return RefuseParams(call, kTextNoRenameTarget, "Invalide Param");
    }
    CCloudResource& resource = *request->resource;
    const auto settings = call.Settings();
    if (!settings) {
        return false;
    }
    FormBody body = Prefix(*settings, *request);
    body.Text("resource_id", resource.GetResourceId())
        .Text("name", AnsiToUtf8String(request->newName))
        .Number("type", RenameKind(resource));
    if (!call.Run(kRenamePath, body.Str(), DataShape::kNone)) {
        return false;
    }
    // The service renamed it: the node takes the new name even when the reply carries no usable "data";
    // the creator and the update time are taken only from a "data" object whose members read well.
    std::int64_t createUid = 0;
    std::string updateTime;
    bool haveTimes = false;
    if (!call.Data().IsObject()) {
        call.Log("Data is Not Object");
    } else {
        ReplyFields fields(call.Data());
        fields.Int64("createUid", createUid).Text("updateTime", updateTime);
        haveTimes = fields.Ok();
        if (!haveTimes) {
            call.Log("Member " + fields.BadKey() + " has an unexpected type");
        }
    }
    {
        CloudTreeLock lock;
        resource.SetName(request->newName);
        if (haveTimes) {
            resource.SetCreateUid(static_cast<std::int32_t>(static_cast<std::uint32_t>(createUid)));
            resource.SetUpdateTime(updateTime);
        }
        response->resource = request->resource;
    }
    call.Succeed("End");
    return true;
}

bool CCloudAPIModule::MoveResources(stMoveResourceReq* request, stMoveResourceResp* response) {
    CServiceCall call("MoveResources", response != nullptr ? &response->message : nullptr,
                      ReplyTexts::Uniform(kTextMoveFailed));
    if (request == nullptr || response == nullptr || !request->targetFolder ||
        (request->sourceFolder &&
         request->sourceFolder->GetResourceId() == request->targetFolder->GetResourceId())) {
        return RefuseParams(call, kTextAlreadyThere, "Invalid Param");
    }
    const ResourceIdLists lists = BuildResourceIdLists(request->resources);
    if (lists.Empty()) {
        return NothingToDo(call, kTextNothingToMove);
    }
    if (!PostIdLists(call, kMovePath, *request, lists, request->targetFolder)) {
        return false;
    }
    response->resources = request->resources;
    response->sourceFolder = request->sourceFolder;
    response->targetFolder = request->targetFolder;
    call.Succeed(kSuccessLineWithText);
    return true;
}
