/*
 * Holds shares in a mutex-guarded list whose ids come from a counter, and serves creation, paged
 * listing and deletion as POST routes behind the application-id check. Creating a share turns
 * every file and folder id into a name through an optional lookup, which DriveNameLookup builds
 * over a FakeDrive; without a lookup, each id is its own name. Shares that are added or created
 * get a generated url and expiry time when they have none. Listing sorts a copy by expiry time,
 * and the route pages it.
 */
#include "tests/support/routes/ShareRoutes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/support/FakeCloudService.h"
#include "tests/support/FakeDrive.h"
#include "tests/support/routes/ServiceReplies.h"

namespace {

// A missing pair gives the fallback; text that is not a number gives 0, which ListShares then
// raises to 1.
int NumberPair(const RecordedRequest& request, const char* key, int fallback) {
    const std::string text = request.Pair(key);
    return text.empty() ? fallback : std::atoi(text.c_str());
}

Json::Value ShareObject(const FakeShare& share) {
    Json::Value object(Json::objectValue);
    object["id"] = share.id;
    object["resourceName"] = share.resourceName;
    object["resourceType"] = share.resourceType;
    object["downCount"] = Json::Int64(share.downCount);
    object["expireTime"] = share.expireTime;
    object["url"] = share.url;
    return object;
}

ScriptedReply CreateShare(FakeShares& shares, const RecordedRequest& request) {
    // Refused with 30001 when both id lists are empty or when any id has no name.
    const auto share =
        shares.Create(SplitIdList(request.Pair("file_ids")), SplitIdList(request.Pair("dir_ids")));
    if (!share) {
        return ServiceRefusal("分享的文件不存在", "30001");
    }
    Json::Value data(Json::objectValue);
    data["id"] = share->id;
    data["url"] = share->url;
    return ServiceSuccess(data);
}

ScriptedReply ListShares(const FakeShares& shares, const RecordedRequest& request) {
    // Page and limit below 1 are raised to 1, so page 0 or page -3 both give page 1.
    const int page = std::max(1, NumberPair(request, "page", 1));
    const int limit = std::max(1, NumberPair(request, "limit", 1000));
    const std::vector<FakeShare> all = shares.List(request.Pair("desc") == "1");
    Json::Value list(Json::arrayValue);
    // Page 3 with limit 10 starts at index 20 and ends at 29. A page past the end gives an empty
    // list.
    const size_t first = static_cast<size_t>(page - 1) * static_cast<size_t>(limit);
    for (size_t index = first; index < all.size() && index < first + static_cast<size_t>(limit); ++index) {
        list.append(ShareObject(all[index]));
    }
    Json::Value data(Json::objectValue);
    // total counts every share, not only those on the returned page.
    data["total"] = static_cast<int>(all.size());
    data["page"] = page;
    data["data"] = list;
    return ServiceSuccess(data);
}

ScriptedReply DeleteShares(FakeShares& shares, const RecordedRequest& request) {
    const std::vector<std::string> ids = SplitIdList(request.Pair("share_ids"));
    // An empty share id list is refused with 10002 before anything is deleted.
    if (ids.empty()) {
        return ServiceRefusal("参数错误", "10002");
    }
    for (const std::string& id : ids) {
        // Ids are deleted in order, and the first unknown id stops the request; ids before it in
        // the same request stay deleted. An id that is not a number becomes 0.
        if (!shares.Delete(std::atoi(id.c_str()))) {
            return ServiceRefusal("分享不存在", "30002");
        }
    }
    return ServiceSuccess(Json::Value(Json::objectValue));
}

}  // namespace

FakeShares::FakeShares(NameLookup lookup) : m_lookup(std::move(lookup)) {}

int FakeShares::Add(FakeShare share) {
    std::lock_guard<std::mutex> guard(m_mutex);
    // Add takes the lock and then delegates, so m_mutex is held whenever AddLocked runs.
    return AddLocked(std::move(share));
}

int FakeShares::AddLocked(FakeShare share) {
    // The id always comes from the counter and overwrites any id already in share.
    share.id = m_nextId++;
    if (share.url.empty()) {
        char code[16];
        // The default url is "/s/" followed by eight hex digits: the id times a fixed multiplier,
        // kept to 32 unsigned bits.
        std::snprintf(code, sizeof code, "/s/%08x", static_cast<unsigned>(share.id) * 2654435761u);
        share.url = code;
    }
    if (share.expireTime.empty()) {
        char time[32];
        // The default expiry day cycles as 1 + id % 28: id 1 gives day 02, id 27 gives day 28 and
        // id 28 gives day 01.
        std::snprintf(time, sizeof time, "2031-01-%02d 12:00:00", 1 + share.id % 28);
        share.expireTime = time;
    }
    m_shares.push_back(std::move(share));
    return m_shares.back().id;
}

std::optional<FakeShare> FakeShares::Create(const std::vector<std::string>& fileIds,
                                            const std::vector<std::string>& folderIds) {
    if (fileIds.empty() && folderIds.empty()) {
        return std::nullopt;
    }
    FakeShare share;
    share.fileIds = fileIds;
    share.folderIds = folderIds;
    std::vector<std::string> names;
    // Files are resolved before folders, each in request order, and the folder flag tells the
    // lookup which kind to expect.
    for (const auto& [ids, folder] : {std::pair{&fileIds, false}, std::pair{&folderIds, true}}) {
        for (const std::string& id : *ids) {
            const std::optional<std::string> name = m_lookup ? m_lookup(id, folder) : std::optional(id);
            if (!name) {
                return std::nullopt;
            }
            names.push_back(*name);
        }
    }
    // A single name is used as it is; for several, the first name gets a suffix appended.
    share.resourceName = names.size() == 1 ? names.front() : names.front() + "等";
    // The folder type applies only to exactly one folder and no files; any other mix, including
    // several folders, gets the file type.
    share.resourceType = fileIds.empty() && folderIds.size() == 1 ? kFakeShareFolderType : kFakeShareFileType;
    // Names are looked up before the lock is taken, so the lookup never runs with m_mutex held.
    std::lock_guard<std::mutex> guard(m_mutex);
    AddLocked(std::move(share));
    // back() is the share just added, and it is copied while the lock is still held.
    return m_shares.back();
}

bool FakeShares::Delete(int id) {
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto found = std::find_if(m_shares.begin(), m_shares.end(),
                                    [id](const FakeShare& share) { return share.id == id; });
    if (found == m_shares.end()) {
        return false;
    }
    m_shares.erase(found);
    return true;
}

std::vector<FakeShare> FakeShares::List(bool descending) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    std::vector<FakeShare> sorted = m_shares;
    // The stable sort keeps shares with equal expiry times in insertion order, in both directions.
    // Times are compared as text, which follows time order for this fixed-width format.
    std::stable_sort(
        sorted.begin(), sorted.end(), [descending](const FakeShare& left, const FakeShare& right) {
            return descending ? left.expireTime > right.expireTime : left.expireTime < right.expireTime;
        });
    return sorted;
}

FakeShares::NameLookup DriveNameLookup(std::shared_ptr<const FakeDrive> drive) {
    return [drive](const std::string& id, bool folder) -> std::optional<std::string> {
        const std::optional<DriveEntry> entry = drive->Find(id);
        // An entry of the other kind counts as unknown, so a file id listed in dir_ids makes the
        // create fail.
        if (!entry || entry->IsFolder() != folder) {
            return std::nullopt;
        }
        return entry->name;
    };
}

void AddShareRoutes(FakeCloudService& service, std::shared_ptr<FakeShares> shares) {
    const std::string appId = service.Options().appId;
    // Each route holds the shared model, which keeps it alive for as long as the service keeps the
    // routes.
    service.SetRoute("POST", "/share/create", RequireAppId(appId, [shares](const RecordedRequest& request) {
                         return CreateShare(*shares, request);
                     }));
    service.SetRoute("POST", "/share/list", RequireAppId(appId, [shares](const RecordedRequest& request) {
                         return ListShares(*shares, request);
                     }));
    service.SetRoute("POST", "/share/delete", RequireAppId(appId, [shares](const RecordedRequest& request) {
                         return DeleteShares(*shares, request);
                     }));
}
