/*
 * Turns the service's drive API into calls on a FakeDrive and wraps the results in the service's
 * success or refusal JSON. Each handler reads request pairs, with defaults for missing numbers,
 * asks the drive, and answers a refusal when the drive refuses or finds nothing. The download
 * handler also changes the service: it copies the content of the asked resources into a new
 * content route and returns that route's address. The routes share the drive through a shared_ptr,
 * or through a non-owning alias of one.
 */
#include "tests/support/routes/DriveRoutes.h"

#include <json/value.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "tests/support/FakeCloudService.h"
#include "tests/support/FakeDrive.h"
#include "tests/support/routes/ContentRoutes.h"
#include "tests/support/routes/ServiceReplies.h"

namespace {

ScriptedReply Refused(const DriveRefusal& refusal) {
    return ServiceRefusal(refusal.message, refusal.code);
}

// A missing pair gives the fallback. Text that is not a number gives atoi's 0, and text such as
// "12abc" gives 12.
int Number(const RecordedRequest& request, const char* key, int fallback) {
    const std::string text = request.Pair(key);
    return text.empty() ? fallback : std::atoi(text.c_str());
}

DriveOrder OrderOf(const RecordedRequest& request) {
    const std::string key = request.Pair("order");
    // Only "name" and "size" pick those orders; any other or missing value sorts by update time.
    return key == "name" ? DriveOrder::kName : key == "size" ? DriveOrder::kSize : DriveOrder::kUpdateTime;
}

bool Descending(const RecordedRequest& request) {
    // Only the exact text "1" means descending; "true" or a missing pair sort ascending.
    return request.Pair("desc") == "1";
}

ScriptedReply ListFolder(const FakeDrive& drive, const RecordedRequest& request) {
    std::string folderId = request.Pair("parent_id");
    // A missing or empty parent id lists the root folder.
    if (folderId.empty()) {
        folderId = drive.RootId();
    }
    const int limit = Number(request, "limit", 100);
    const auto listing =
        drive.List(folderId, Number(request, "page", 1), limit, OrderOf(request), Descending(request));
    // When the drive returns no listing, the folder is unknown and the route answers code 40004.
    if (!listing) {
        return Refused({"目录不存在", "40004"});
    }
    Json::Value data(Json::objectValue);
    data["crumbs"] = Json::Value(Json::arrayValue);
    for (const DriveEntry& crumb : listing->crumbs) {
        Json::Value item(Json::objectValue);
        item["dirId"] = crumb.resourceId;
        item["dirName"] = crumb.name;
        data["crumbs"].append(item);
    }
    data["totalCount"] = listing->totalCount;
    // "size" echoes the asked limit, not the number of entries on this page; a page of 7 entries
    // with limit 100 still reports 100.
    data["size"] = limit;
    data["data"] = Json::Value(Json::arrayValue);
    for (const DriveEntry& entry : listing->page) {
        data["data"].append(DriveResourceObject(entry));
    }
    return ServiceSuccess(data);
}

ScriptedReply SearchDrive(const FakeDrive& drive, const RecordedRequest& request) {
    Json::Value data(Json::objectValue);
    data["data"] = Json::Value(Json::arrayValue);
    // Search defaults to 1000 per page where listing defaults to 100. Each hit's path is added to
    // its usual resource object.
    for (const DriveSearchHit& hit :
         drive.Search(request.Pair("name"), Number(request, "page", 1), Number(request, "limit", 1000),
                      OrderOf(request), Descending(request))) {
        Json::Value object = DriveResourceObject(hit.entry);
        object["path"] = hit.path;
        data["data"].append(object);
    }
    return ServiceSuccess(data);
}

ScriptedReply MakeFolder(FakeDrive& drive, const RecordedRequest& request) {
    DriveRefusal refusal;
    // The parent id goes to the drive as given, without the root fallback that listing uses.
    const auto made = drive.MakeFolder(request.Pair("parent_id"), request.Pair("name"), refusal);
    if (!made) {
        return Refused(refusal);
    }
    Json::Value data(Json::objectValue);
    data["dirId"] = made->resourceId;
    data["name"] = made->name;
    data["createTime"] = made->createTime;
    data["updateTime"] = made->updateTime;
    data["dirLevel"] = made->dirLevel;
    return ServiceSuccess(data);
}

ScriptedReply Rename(FakeDrive& drive, const RecordedRequest& request) {
    DriveRefusal refusal;
    const auto renamed =
        drive.Rename(request.Pair("resource_id"), request.Pair("name"), Number(request, "type", 0), refusal);
    if (!renamed) {
        return Refused(refusal);
    }
    Json::Value data(Json::objectValue);
    data["createUid"] = Json::Int64(renamed->createUid);
    data["updateTime"] = renamed->updateTime;
    return ServiceSuccess(data);
}

ScriptedReply Done(const DriveResult& result) {
    // A result that holds a refusal is answered as that refusal; an empty result is a success with
    // null "data".
    return result ? Refused(*result) : ServiceSuccess(Json::Value());
}

ScriptedReply DownloadAddress(FakeCloudService& service, FakeDrive& drive, const RecordedRequest& request) {
    // The counter is static, so all services in the process share it and no content path is ever
    // reused.
    static std::atomic<int> serial{0};
    std::vector<std::string> ids = SplitIdList(request.Pair("file_ids"));
    for (const std::string& id : SplitIdList(request.Pair("dir_ids"))) {
        ids.push_back(id);
    }
    // File ids come before folder ids. An empty id list is refused without asking the drive.
    const auto content = ids.empty() ? std::nullopt : drive.Content(ids);
    if (!content) {
        return Refused({"资源不存在", "40004"});
    }
    const std::string number = std::to_string(++serial);
    const std::string path = "/drive/content/" + number;
    // Registers GET and POST at the new path with a copy of the content, so later drive changes do
    // not alter an address already handed out.
    FakeContentRoutes(service).AddFile(path, *content);
    Json::Value data(Json::objectValue);
    // The third download, for example, gets path "/drive/content/3" and serial number "sn3".
    data["url"] = service.BaseUrl() + path;
    data["serialNumber"] = "sn" + number;
    return ServiceSuccess(data);
}

}  // namespace

Json::Value DriveResourceObject(const DriveEntry& entry) {
    Json::Value object(Json::objectValue);
    object["resourceType"] = entry.resourceType;
    object["resourceId"] = entry.resourceId;
    object["parentId"] = entry.parentId;
    object["name"] = entry.name;
    object["size"] = Json::Int64(entry.size);
    object["createUid"] = Json::Int64(entry.createUid);
    object["resourceUid"] = entry.resourceUid;
    object["createTime"] = entry.createTime;
    object["updateTime"] = entry.updateTime;
    object["src"] = entry.src;
    object["type"] = entry.type;
    object["dirLevel"] = entry.dirLevel;
    return object;
}

void AddDriveRoutes(FakeCloudService& service, std::shared_ptr<FakeDrive> drive) {
    service.SetRoute("POST", "/fs/dir/resources",
                     [drive](const RecordedRequest& r) { return ListFolder(*drive, r); });
    service.SetRoute("POST", "/fs/search/resources",
                     [drive](const RecordedRequest& r) { return SearchDrive(*drive, r); });
    service.SetRoute("POST", "/fs/mkdir",
                     [drive](const RecordedRequest& r) { return MakeFolder(*drive, r); });
    service.SetRoute("POST", "/fs/rename", [drive](const RecordedRequest& r) { return Rename(*drive, r); });
    service.SetRoute("POST", "/fs/resource/delete", [drive](const RecordedRequest& r) {
        return Done(drive->Delete(SplitIdList(r.Pair("file_ids")), SplitIdList(r.Pair("dir_ids"))));
    });
    service.SetRoute("POST", "/fs/remove", [drive](const RecordedRequest& r) {
        return Done(drive->Move(r.Pair("parent_id"), SplitIdList(r.Pair("file_ids")),
                                SplitIdList(r.Pair("dir_ids"))));
    });
    // The route is stored in this same service, so the handler captures the service as a plain
    // pointer.
    FakeCloudService* server = &service;
    service.SetRoute("POST", "/fs/download/file/url", [server, drive](const RecordedRequest& r) {
        return DownloadAddress(*server, *drive, r);
    });
}

void AddDriveRoutes(FakeCloudService& service, FakeDrive& drive) {
    // This uses the aliasing constructor with an empty owner: the pointer refers to drive but owns
    // nothing and never deletes it, so the caller must keep drive alive.
    AddDriveRoutes(service, std::shared_ptr<FakeDrive>(std::shared_ptr<FakeDrive>(), &drive));
}
