#pragma once
// Share links of the fake service: "/share/create" (the "file_ids" and "dir_ids" lists, each id followed
// by ","), "/share/list" (page, limit, order by "expireTime", "desc"; the entries in the "data" array of
// the reply's "data" object) and "/share/delete" ("share_ids"). Safe to use from the service's threads and
// a test at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class FakeCloudService;
class FakeDrive;

inline constexpr int kFakeShareFolderType = 1;
inline constexpr int kFakeShareFileType = 2;

struct FakeShare {
    int id = 0;
    std::string resourceName;
    int resourceType = kFakeShareFileType;
    std::int64_t downCount = 0;
    std::string expireTime;  // "YYYY-MM-DD hh:mm:ss"
    std::string url;         // the link's path below the service web site
    std::vector<std::string> fileIds;
    std::vector<std::string> folderIds;
};

class FakeShares {
public:
    // The name of a shared file or folder by its id; nothing for an id the drive does not hold.
    using NameLookup = std::function<std::optional<std::string>(const std::string& id, bool folder)>;

    // Without a lookup every id is taken and named by itself.
    explicit FakeShares(NameLookup lookup = {});

    // A share made by a test; answers its id (ids count up from 1 whatever the test passes).
    int Add(FakeShare share);
    // The share made from the ids, or nothing (no id, or an id the lookup does not know).
    std::optional<FakeShare> Create(const std::vector<std::string>& fileIds,
                                    const std::vector<std::string>& folderIds);
    bool Delete(int id);
    // Every share, newest expiry first when `descending` (equal expiry: older share first).
    std::vector<FakeShare> List(bool descending) const;

private:
    int AddLocked(FakeShare share);

    NameLookup m_lookup;
    mutable std::mutex m_mutex;
    std::vector<FakeShare> m_shares;
    int m_nextId = 1;
};

// Names shared items by the drive's entries; an id the drive does not hold as that kind is unknown.
FakeShares::NameLookup DriveNameLookup(std::shared_ptr<const FakeDrive> drive);

void AddShareRoutes(FakeCloudService& service, std::shared_ptr<FakeShares> shares);
