// The share-link calls and the thumbnail address: CCloudAPIModule::CreateSharedUrl, GetSharedListUrl,
// DelSharedListUrl and GetThumbUrl. Only CreateSharedUrl leaves a text for the user; the others answer
// true or false and their windows show texts of their own.
#include <optional>
#include <vector>

#include "Modules/CloudAPIModule.h"
#include "Modules/ServiceCall.h"
#include "common/UrlEncode.h"

namespace {

constexpr char kCreateSharePath[] = "/share/create";
constexpr char kDeleteSharePath[] = "/share/delete";
constexpr char kShareListPath[] = "/share/list";
constexpr char kThumbUrlPath[] = "/fs/img/view/url";

// The share calls write "Root Json Can't Parse!" and number their first two ends.
constexpr CallLogStyle kShareLogStyle{"Root Json Can't Parse!", true};

// Every id followed by ",". Each id is percent-encoded on its own (service ids are letters and digits,
// which stay as they are), so an id can never add a pair to the body.
std::string IdList(const std::vector<std::string>& ids) {
    std::string list;
    for (const std::string& id : ids) {
        list += UrlEncode(id);
        list += ',';
    }
    return list;
}

// The body of a share call after the common prefix; nothing without a request ("Invalide Param") or
// without the install settings.
std::optional<FormBody> PrefixedBody(CServiceCall& call, const stBaseReq* request) {
    if (request == nullptr) {
        call.Log("Invalide Param");
        return std::nullopt;
    }
    const auto settings = call.Settings();
    if (!settings) {
        return std::nullopt;
    }
    return CCloudAPIModule::Prefix(*settings, *request);
}

// One entry of the share list; false when a member has an unexpected type.
bool ReadSharedInfo(ReplyValue element, SharedInfo& entry, std::string& badKey) {
    if (!element.IsObject()) {
        badKey = "data";
        return false;
    }
    std::int64_t downloads = 0;
    std::string url;
    ReplyFields fields(element);
    fields.Int32("id", entry.id)
        .Text("resourceName", entry.resourceName)
        .Size("downCount", downloads)
        .Text("expireTime", entry.expireTime)
        .Text("url", url)
        .Int32("resourceType", entry.resourceType);
    badKey = fields.BadKey();
    entry.downloadCount = std::to_string(downloads);
    entry.link += url;
    return fields.Ok();
}

}  // namespace

bool CCloudAPIModule::CreateSharedUrl(stCreateShareUrl* request, stCreateShareUrlResp* response) {
    // Transport, parse, root and "message" failures leave the preset text.
    CServiceCall call("CreateSharedUrl", response != nullptr ? &response->message : nullptr,
                      ReplyTexts::LoggedOnly(), kShareLogStyle);
    // Without a response record there is nothing to answer into: refused as a missing request.
    std::optional<FormBody> body = PrefixedBody(call, response != nullptr ? request : nullptr);
    if (!body) {
        return false;
    }
    if (!request->fileIds.empty()) {
        body->Plain("file_ids", IdList(request->fileIds));
    }
    if (!request->folderIds.empty()) {
        body->Plain("dir_ids", IdList(request->folderIds));
    }
    if (!call.Run(kCreateSharePath, body->Str(), DataShape::kObject)) {
        return false;
    }
    std::string url;
    ReplyFields fields(call.Data());
    fields.Text("url", url);
    if (!fields.Ok()) {
        return call.FailBadMember(fields.BadKey());
    }
    // A reply without an address is no share link: never hand the bare site address to the user.
    if (url.empty()) {
        call.Log("Url is Empty");
        return false;
    }
    response->link += url;
    call.Succeed();
    return true;
}

bool CCloudAPIModule::DelSharedListUrl(stDelShareUrl* request) {
    CServiceCall call("DelSharedListUrl", nullptr, ReplyTexts::LoggedOnly(), kShareLogStyle);
    std::optional<FormBody> body = PrefixedBody(call, request);
    if (!body) {
        return false;
    }
    body->Number("share_ids", request->shareId);
    return call.Run(kDeleteSharePath, body->Str(), DataShape::kNone);
}

bool CCloudAPIModule::GetSharedListUrl(stGetShareList* request, std::vector<SharedInfo>& entries) {
    CServiceCall call("GetSharedListUrl", nullptr, ReplyTexts::LoggedOnly(), kShareLogStyle);
    std::optional<FormBody> body = PrefixedBody(call, request);
    if (!body) {
        return false;
    }
    body->Number("page", request->page)
        .Number("limit", request->limit)
        .Plain("order", "expireTime")
        .Number("desc", 1);
    // "data" must be there (check 6); its own "data" member is the list.
    if (!call.Run(kShareListPath, body->Str(), DataShape::kNone) || !call.CheckData(DataShape::kNone)) {
        return false;
    }
    const ReplyValue list = call.Data().Member("data");
    if (!list.IsArray()) {
        call.Log("Data is Not Object");
        return false;
    }
    std::vector<SharedInfo> read;
    for (unsigned index = 0; index < list.Size(); ++index) {
        SharedInfo entry;
        std::string badKey;
        if (!ReadSharedInfo(list.At(index), entry, badKey)) {
            return call.FailBadMember(badKey);
        }
        read.push_back(entry);
    }
    entries.insert(entries.end(), read.begin(), read.end());
    return true;
}

bool CCloudAPIModule::GetThumbUrl(stGetThumbUrlReq* request, std::string& address) {
    CServiceCall call("GetThumbUrl", nullptr, ReplyTexts::LoggedOnly(), kShareLogStyle);
    std::optional<FormBody> body = PrefixedBody(call, request);
    if (!body) {
        return false;
    }
    body->Text("file_uids", request->fileUid);
    if (!call.Run(kThumbUrlPath, body->Str(), DataShape::kObject)) {
        return false;
    }
    std::string found;
    if (!call.Data().Member(request->fileUid.c_str()).ReadText(found)) {
        return call.FailBadMember(request->fileUid);
    }
    if (found.empty()) {
        return false;
    }
    address = found;
    call.Succeed("end with success.");
    return true;
}
