// The folder listing and search calls: CCloudAPIModule::TravelDir, CCloudAPIModule::MakeResourcePath and
// CCloudAPIModule::SearchResource. Replies are read completely before the tree changes, and a listing's
// nodes go into their folder in one step under the tree lock (docs/threading.md).
#include <algorithm>
#include <string>
#include <vector>

#include "Modules/CloudAPIModule.h"
#include "Modules/CloudTree.h"
#include "Modules/CloudTreeLock.h"
#include "Modules/ResourceNode.h"
#include "Modules/ServiceCall.h"
#include "common/TextConvert.h"

namespace {

constexpr char kListPath[] = "/fs/dir/resources";
constexpr char kSearchPath[] = "/fs/search/resources";
constexpr char kTextNoFolderInfo[] = "未获取到目录信息";

// Sort keys of listings and searches.
const char* OrderKey(int order) {
    switch (order) {
        case 0:
            return "name";
        case 1:
            return "size";
        default:
            return "updateTime";
    }
}

// page, limit, order, desc and model, the tail of every listing and search body.
FormBody& PagePairs(FormBody& body, int page, int limit, int order, int descending) {
    return body.Number("page", page)
        .Number("limit", limit)
        .Plain("order", OrderKey(order))
        .Number("desc", descending != 0 ? 1 : 0)
        .Number("model", 1);
}

std::string ListingBody(const ServiceSettings& settings, const stTravelDirReq& request,
                        const std::string& parentId) {
    FormBody body = CCloudAPIModule::Prefix(settings, request);
    body.Text("parent_id", parentId);
    return PagePairs(body, request.page, request.limit, request.order, request.descending).Str();
}

// Every failure after the transport reads "未获取到目录信息".
ReplyTexts ListingTexts() {
    ReplyTexts texts = ReplyTexts::Uniform(kTextNoFolderInfo);
    texts.dataShape = kTextNoFolderInfo;
    return texts;
}

// The parts of a search result's path: the texts between the "/" separators; a final "/" adds none.
std::vector<std::string> PathParts(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
        parts.push_back(path.substr(start, slash - start));
    }
    if (start < path.size()) {
        parts.push_back(path.substr(start));
    }
    return parts;
}

// A listing of a search result's folder runs on the folder of the tree: walk from the cached root down
// the result's path (the first part stands for the root) and its own name. False when a level is missing.
bool ResolveSearchFolder(stTravelDirReq& request) {
    if (!request.folder) {
        return true;
    }
    std::vector<std::string> parts = PathParts(request.folder->GetPath());
    if (parts.empty()) {
        return true;
    }
    parts.push_back(request.folder->GetName());
    CloudFolderPtr current = GetCachedRoot();
    for (std::size_t i = 1; i < parts.size(); ++i) {
        current = CCloudAPIModule::MakeResourcePath(current, parts[i], &request);
        if (!current) {
            return false;
        }
    }
    request.folder = current;
    return true;
}

// A list that is no array is a failure, so the message that already read "success" must not stay.
bool FailNoArray(CServiceCall& call) {
    call.SetMessage(kTextNoFolderInfo);
    call.Log("No Array");
    return false;
}

// A page holds at most the entries it asked for: a longer one is a malformed reply, and none of it is
// read into nodes (a page far longer than asked would cost time and memory for entries never wanted).
bool PageWithinLimit(CServiceCall& call, const ReplyValue& list, int limit) {
    const unsigned entries = list.Size();
    if (entries <= static_cast<unsigned>(std::max(limit, 0))) {
        return true;
    }
    return call.FailMalformed("Page holds " + std::to_string(entries) + " entries, more than its limit " +
                              std::to_string(limit));
}

// The listing counters of a reply: "totalCount" and the page size "size".
struct ListingCounts {
    int totalCount = 0;
    int pageSize = 0;
};

bool ReadCounts(CServiceCall& call, ListingCounts& counts) {
    ReplyFields fields(call.Data());
    fields.Count("totalCount", counts.totalCount).Count("size", counts.pageSize);
    return fields.Ok() || call.FailBadMember(fields.BadKey());
}

bool ReadNodes(CServiceCall& call, ReplyValue list, bool withPath, std::vector<CloudResourcePtr>& nodes) {
    std::string badKey;
    return ReadResourceNodes(list, withPath, nodes, badKey) || call.FailBadMember(badKey);
}

void SetListingState(CCloudFolder& folder, const ListingCounts& counts, int page) {
    folder.SetLoaded();
    folder.SetTotalCount(counts.totalCount);
    folder.SetCurrentPage(page);
    folder.SetPageSize(counts.pageSize);
}

// The root built by a first listing: its id is the first crumb's "dirId".
CloudFolderPtr NewRootFromCrumbs(CServiceCall& call) {
    const ReplyValue crumbs = call.Data().Member("crumbs");
    if (!crumbs.IsArray() || crumbs.Size() == 0) {
        call.SetMessage(kTextNoFolderInfo);
        call.Log("crumbs is Empty");
        return nullptr;
    }
    std::string rootId;
    if (!crumbs.At(0).Member("dirId").ReadText(rootId)) {
        call.FailBadMember("dirId");
        return nullptr;
    }
    auto root = std::make_shared<CCloudFolder>(rootId);
    root->SetDirLevel(0);
    root->SetName(kRootFolderName);
    call.Log("CreateRoot");
    return root;
}

}  // namespace

bool CCloudAPIModule::TravelDir(stTravelDirReq* request, stTravelDirResp* response) {
    CServiceCall call("TravelDir", response != nullptr ? &response->message : nullptr, ListingTexts());
    call.Log("START");
    if (request == nullptr || response == nullptr) {
        call.Log("Invalid Param");
        return false;
    }
    if (!ResolveSearchFolder(*request)) {
        return false;
    }
    const auto settings = call.Settings();
    if (!settings ||
        !call.Run(kListPath, ListingBody(*settings, *request, request->parentId), DataShape::kObject)) {
        return false;
    }
    call.SetMessage(kTextSuccess);
    if (!request->folder) {
        request->folder = NewRootFromCrumbs(call);
        if (!request->folder) {
            return false;
        }
    }
    const ReplyValue list = call.Data().Member("data");
    if (!list.IsArray()) {
        return FailNoArray(call);
    }
    ListingCounts counts;
    std::vector<CloudResourcePtr> nodes;
    if (!PageWithinLimit(call, list, request->limit) || !ReadCounts(call, counts) ||
        !ReadNodes(call, list, false, nodes)) {
        return false;
    }
    {
        CloudTreeLock lock;
        CCloudFolder& folder = *request->folder;
        if (request->page == 1) {
            folder.ClearChildren();
        }
        response->folder = request->folder;
        SetListingState(folder, counts, request->page);
        for (CloudResourcePtr& node : nodes) {
            folder.AddResource(std::move(node), false);
        }
    }
    if (list.Size() == 0) {
        call.Log("Array Empty");
        return true;
    }
    call.Succeed("End");
    return true;
}

CloudFolderPtr CCloudAPIModule::MakeResourcePath(CloudFolderPtr parent, std::string name,
                                                 stTravelDirReq* request) {
    if (!parent || request == nullptr) {
        return nullptr;
    }
    for (const CloudResourcePtr& child : parent->GetChildren()) {
        if (child->GetResourceKind() == RESOURCE_KIND_FOLDER && child->GetName() == name) {
            return std::static_pointer_cast<CCloudFolder>(child);
        }
    }
    CServiceCall call("MakeResourcePath", nullptr, ListingTexts());
    const auto settings = call.Settings();
    if (!settings ||
        !call.Run(kListPath, ListingBody(*settings, *request, parent->GetResourceId()), DataShape::kObject)) {
        return nullptr;
    }
    const ReplyValue list = call.Data().Member("data");
    if (!list.IsArray() || list.Size() == 0) {
        call.Log("dataArry empty");
        return nullptr;
    }
    ListingCounts counts;
    std::vector<CloudResourcePtr> nodes;
    if (!PageWithinLimit(call, list, request->limit) || !ReadCounts(call, counts) ||
        !ReadNodes(call, list, false, nodes)) {
        return nullptr;
    }
    CloudFolderPtr found;
    CloudTreeLock lock;
    SetListingState(*parent, counts, request->page);
    for (CloudResourcePtr& node : nodes) {
        const bool wanted = node->GetResourceKind() == RESOURCE_KIND_FOLDER && node->GetName() == name;
        const std::string id = node->GetResourceId();
        if (!parent->AddResource(node, false) && wanted) {
            // The folder already holds that id: the child that holds it is the one to go on with.
            node = parent->FindChildById(id);
        }
        if (wanted && node && node->GetResourceKind() == RESOURCE_KIND_FOLDER) {
            found = std::static_pointer_cast<CCloudFolder>(node);
        }
    }
    return found;
}

bool CCloudAPIModule::SearchResource(stSearchResReq* request, stSearchResResp* response) {
    ReplyTexts texts = ListingTexts();
    texts.dataShape = nullptr;  // a "data" that is no object leaves the preset text
    CServiceCall call("SearchResource", response != nullptr ? &response->message : nullptr, texts);
    call.Log("START");
    if (request == nullptr || response == nullptr) {
        call.Log("Invalide Param");
        return false;
    }
    const auto settings = call.Settings();
    if (!settings) {
        return false;
    }
    FormBody body = Prefix(*settings, *request);
    body.Text("name", AnsiToUtf8String(request->name));
    PagePairs(body, request->page, request->limit, request->order, request->descending);
    if (!call.Run(kSearchPath, body.Str(), DataShape::kObject)) {
        return false;
    }
    call.SetMessage(kTextSuccess);
    const ReplyValue list = call.Data().Member("data");
    if (!list.IsArray()) {
        return FailNoArray(call);
    }
    std::vector<CloudResourcePtr> nodes;
    if (!PageWithinLimit(call, list, request->limit) || !ReadNodes(call, list, true, nodes)) {
        return false;
    }
    if (list.Size() == 0) {
        call.Log("Array Empty");
        return true;
    }
    response->resources.insert(response->resources.end(), nodes.begin(), nodes.end());
    call.Succeed("End");
    return true;
}
