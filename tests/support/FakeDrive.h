#pragma once
// The in-memory drive of the fake cloud service: folders and files with ids, levels, sizes, times and
// contents, and the operations that the service's drive paths perform on it (list, search, make folder,
// rename, delete, move, content of a selection). Safe to use from the service's threads and a test at
// once. The routes that speak the service's wire format over it are in routes/DriveRoutes.h.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct DriveEntry {
    int resourceType = 2;  // 1 folder, 2 file
    std::string resourceId;
    std::string parentId;
    std::string name;
    std::string resourceUid;
    std::string createTime;
    std::string updateTime;
    std::string src;
    std::string type = "0";  // the file category as text
    std::int64_t size = 0;
    std::int64_t createUid = 0;
    int dirLevel = 0;
    std::string content;      // a file's bytes
    std::int64_t serial = 0;  // creation order, the last key of every sort

    bool IsFolder() const { return resourceType == 1; }
};

// The result of a change: empty failure on success, else the service's message and code.
struct DriveRefusal {
    std::string message;
    std::string code;
};
using DriveResult = std::optional<DriveRefusal>;

enum class DriveOrder { kName, kSize, kUpdateTime };

struct DriveListing {
    std::vector<DriveEntry> crumbs;  // the folders from the root down to the listed one
    int totalCount = 0;
    std::vector<DriveEntry> page;
};

struct DriveSearchHit {
    DriveEntry entry;
    std::string path;  // the path of its folder: "/" for the root, else "/a/b"
};

class FakeDrive {
public:
    static constexpr std::int64_t kOwnerUid = 10001;

    explicit FakeDrive(std::string rootId = "root0");

    const std::string& RootId() const { return m_rootId; }

    // Builders for tests; they answer the new id ("d<n>" for folders, "f<n>" for files).
    std::string AddFolder(const std::string& parentId, const std::string& name);
    std::string AddFile(const std::string& parentId, const std::string& name, const std::string& content,
                        const std::string& type = "1");
    // Sets a file's size without content (listing and search only).
    void SetSize(const std::string& id, std::int64_t size);

    std::optional<DriveEntry> Find(const std::string& id) const;
    // The children of a folder in the order they were made.
    std::vector<DriveEntry> Children(const std::string& parentId) const;
    std::size_t Count() const;

    // One page of a folder, sorted by the key (folders first), descending when asked. Null: no such folder.
    std::optional<DriveListing> List(const std::string& folderId, int page, int limit, DriveOrder order,
                                     bool descending) const;
    // Entries whose name holds the text, sorted and paged like a listing.
    std::vector<DriveSearchHit> Search(const std::string& text, int page, int limit, DriveOrder order,
                                       bool descending) const;

    // The new folder's entry, or a refusal (no such parent, name taken).
    std::optional<DriveEntry> MakeFolder(const std::string& parentId, const std::string& name,
                                         DriveRefusal& refusal);
    // kind 1 renames a folder, 2 a file; the kind must match the entry.
    std::optional<DriveEntry> Rename(const std::string& id, const std::string& name, int kind,
                                     DriveRefusal& refusal);
    DriveResult Delete(const std::vector<std::string>& fileIds, const std::vector<std::string>& folderIds);
    DriveResult Move(const std::string& targetId, const std::vector<std::string>& fileIds,
                     const std::vector<std::string>& folderIds);
    // The bytes of the selection: each file's content, folders depth first, in selection order.
    std::optional<std::string> Content(const std::vector<std::string>& ids) const;

private:
    std::string NewIdLocked(char prefix);
    std::string TickLocked();
    DriveEntry& InsertLocked(DriveEntry entry);
    bool IsBelowLocked(const std::string& id, const std::string& folderId) const;
    void SetLevelsLocked(const std::string& folderId, int level);
    std::vector<const DriveEntry*> ChildrenLocked(const std::string& parentId) const;
    std::string PathOfLocked(const std::string& folderId) const;
    void EraseLocked(const std::string& id);
    void AppendContentLocked(const DriveEntry& entry, std::string& out) const;
    DriveResult CheckSelectionLocked(const std::vector<std::string>& fileIds,
                                     const std::vector<std::string>& folderIds) const;

    mutable std::mutex m_mutex;
    std::string m_rootId;
    std::map<std::string, DriveEntry> m_entries;
    std::vector<std::string> m_creationOrder;
    std::int64_t m_nextId = 1;
    std::int64_t m_clock = 0;
};

// Splits an id list of the wire ("a", "a,b," ...) into its ids, dropping empty parts.
std::vector<std::string> SplitIdList(const std::string& list);
