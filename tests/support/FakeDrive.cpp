/*
 * Keeps the fake drive as a map from id to entry plus a vector of ids in creation order, which
 * every scan walks so that ties and child lists come out in the order entries were made. Each
 * public method takes the one mutex and then calls the helpers ending in Locked, which expect that
 * lock to be held and never take it. Times come from a counter clock that advances one second per
 * tick, so every insert, rename and move gets a distinct, later time. Changes that take a
 * selection check all of it before touching anything.
 */
#include "tests/support/FakeDrive.h"

#include <algorithm>
#include <ctime>
#include <functional>

#include "common/StringUtil.h"

namespace {

constexpr std::time_t kDriveEpoch = 1714557600;  // 2024-05-01 10:00:00 UTC

// Folders first; then the key; then creation order.
bool Before(const DriveEntry& a, const DriveEntry& b, DriveOrder order, bool descending) {
    if (a.IsFolder() != b.IsFolder()) {
        return a.IsFolder();
    }
    int compared = 0;
    switch (order) {
        case DriveOrder::kName:
            compared = a.name.compare(b.name);
            break;
        case DriveOrder::kSize:
            compared = a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
            break;
        case DriveOrder::kUpdateTime:
            // The times share the fixed-width "%Y-%m-%d %H:%M:%S" form, so comparing them as text
            // orders them in time.
            compared = a.updateTime.compare(b.updateTime);
            break;
    }
    if (compared != 0) {
        return descending ? compared > 0 : compared < 0;
    }
    return a.serial < b.serial;
}

// Sorts the entries and keeps the page (pages count from 1; a page past the end is empty).
std::vector<const DriveEntry*> SortAndPage(std::vector<const DriveEntry*> entries, int page, int limit,
                                           DriveOrder order, bool descending) {
    std::stable_sort(entries.begin(), entries.end(), [&](const DriveEntry* a, const DriveEntry* b) {
        return Before(*a, *b, order, descending);
    });
    // The sort runs first, and a page or limit below 1 answers nothing.
    if (page < 1 || limit < 1) {
        return {};
    }
    // Computed in size_t, so page times limit cannot overflow int. Example: 25 entries, page 3,
    // limit 10 gives first 20 and last min(25, 30) = 25, so entries 20 to 24.
    const std::size_t first = static_cast<std::size_t>(page - 1) * static_cast<std::size_t>(limit);
    if (first >= entries.size()) {
        return {};
    }
    const std::size_t last = std::min(entries.size(), first + static_cast<std::size_t>(limit));
    return std::vector<const DriveEntry*>(entries.begin() + first, entries.begin() + last);
}

DriveRefusal Refusal(const char* message, const char* code) {
    return DriveRefusal{message, code};
}

}  // namespace

std::vector<std::string> SplitIdList(const std::string& list) {
    return SplitString(list, ",");
}

// The root is inserted with an empty parent id, so no parent is found and its level is 0; its id
// is not drawn from the counter, so the first built entry is numbered 1.
FakeDrive::FakeDrive(std::string rootId) : m_rootId(std::move(rootId)) {
    std::lock_guard<std::mutex> lock(m_mutex);
    DriveEntry root;
    root.resourceType = 1;
    root.resourceId = m_rootId;
    root.name = "我的云盘";
    InsertLocked(std::move(root));
}

// One counter serves both prefixes: a folder then a file made next get "d1" then "f2".
std::string FakeDrive::NewIdLocked(char prefix) {
    return std::string(1, prefix) + std::to_string(m_nextId++);
}

std::string FakeDrive::TickLocked() {
    // Each call moves the clock one second past the previous one; gmtime_r reads the time as UTC.
    const std::time_t when = kDriveEpoch + static_cast<std::time_t>(m_clock++);
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

DriveEntry& FakeDrive::InsertLocked(DriveEntry entry) {
    // The serial is the number of ids in the creation order when the entry goes in.
    entry.serial = static_cast<std::int64_t>(m_creationOrder.size());
    entry.createTime = entry.updateTime = TickLocked();
    entry.createUid = kOwnerUid;
    entry.resourceUid = "u" + entry.resourceId;
    auto parent = m_entries.find(entry.parentId);
    // A parent that is not in the map gives level 0, as for the root.
    entry.dirLevel = parent == m_entries.end() ? 0 : parent->second.dirLevel + 1;
    m_creationOrder.push_back(entry.resourceId);
    // The id is copied first because the entry itself is moved into the map; the returned
    // reference stays valid until that entry is erased.
    const std::string id = entry.resourceId;
    return m_entries[id] = std::move(entry);
}

// Unlike MakeFolder, no check is made of the parent or of names already taken.
std::string FakeDrive::AddFolder(const std::string& parentId, const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    DriveEntry entry;
    entry.resourceType = 1;
    entry.resourceId = NewIdLocked('d');
    entry.parentId = parentId;
    entry.name = name;
    return InsertLocked(std::move(entry)).resourceId;
}

std::string FakeDrive::AddFile(const std::string& parentId, const std::string& name,
                               const std::string& content, const std::string& type) {
    std::lock_guard<std::mutex> lock(m_mutex);
    DriveEntry entry;
    entry.resourceId = NewIdLocked('f');
    entry.parentId = parentId;
    entry.name = name;
    entry.type = type;
    entry.content = content;
    entry.size = static_cast<std::int64_t>(content.size());
    // The size follows the content's byte length here; SetSize can override it afterwards.
    entry.src = "src/" + entry.resourceId;
    return InsertLocked(std::move(entry)).resourceId;
}

void FakeDrive::SetSize(const std::string& id, std::int64_t size) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_entries.find(id);
    // An unknown id is ignored.
    if (found != m_entries.end()) {
        found->second.size = size;
    }
}

std::optional<DriveEntry> FakeDrive::Find(const std::string& id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_entries.find(id);
    if (found == m_entries.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::vector<const DriveEntry*> FakeDrive::ChildrenLocked(const std::string& parentId) const {
    std::vector<const DriveEntry*> children;
    // Scanning the creation order yields children in the order they were made, at the cost of a
    // pass over every entry. The root is skipped because its parent id is empty, so a query for ""
    // would otherwise list it.
    for (const std::string& id : m_creationOrder) {
        auto found = m_entries.find(id);
        if (found != m_entries.end() && found->second.parentId == parentId && id != m_rootId) {
            children.push_back(&found->second);
        }
    }
    return children;
}

std::vector<DriveEntry> FakeDrive::Children(const std::string& parentId) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<DriveEntry> children;
    for (const DriveEntry* child : ChildrenLocked(parentId)) {
        children.push_back(*child);
    }
    return children;
}

std::size_t FakeDrive::Count() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}

std::optional<DriveListing> FakeDrive::List(const std::string& folderId, int page, int limit,
                                            DriveOrder order, bool descending) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto folder = m_entries.find(folderId);
    if (folder == m_entries.end() || !folder->second.IsFolder()) {
        return std::nullopt;
    }
    DriveListing listing;
    // Walks parent ids up to the root, inserting each at the front so the crumbs run from the root
    // down. at throws if a parent in the chain is missing.
    for (std::string id = folderId;;) {
        const DriveEntry& crumb = m_entries.at(id);
        listing.crumbs.insert(listing.crumbs.begin(), crumb);
        if (id == m_rootId) {
            break;
        }
        id = crumb.parentId;
    }
    const std::vector<const DriveEntry*> children = ChildrenLocked(folderId);
    // The total counts every child, not just the page.
    listing.totalCount = static_cast<int>(children.size());
    for (const DriveEntry* entry : SortAndPage(children, page, limit, order, descending)) {
        listing.page.push_back(*entry);
    }
    return listing;
}

std::string FakeDrive::PathOfLocked(const std::string& folderId) const {
    std::string path;
    // Prepends each folder's name while walking up, stopping at the root or at an unknown id.
    // Example: "b" inside "a" inside the root gives "/a/b"; the root itself gives "/".
    for (std::string id = folderId; id != m_rootId && m_entries.count(id) != 0;
         id = m_entries.at(id).parentId) {
        path = "/" + m_entries.at(id).name + path;
    }
    return path.empty() ? "/" : path;
}

std::vector<DriveSearchHit> FakeDrive::Search(const std::string& text, int page, int limit, DriveOrder order,
                                              bool descending) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<const DriveEntry*> matches;
    for (const std::string& id : m_creationOrder) {
        const DriveEntry& entry = m_entries.at(id);
        // A plain byte substring match, so it is case-sensitive; the root never matches, and the
        // hit count is not reported beyond the page.
        if (id != m_rootId && entry.name.find(text) != std::string::npos) {
            matches.push_back(&entry);
        }
    }
    std::vector<DriveSearchHit> hits;
    for (const DriveEntry* entry : SortAndPage(matches, page, limit, order, descending)) {
        hits.push_back({*entry, PathOfLocked(entry->parentId)});
    }
    return hits;
}

std::optional<DriveEntry> FakeDrive::MakeFolder(const std::string& parentId, const std::string& name,
                                                DriveRefusal& refusal) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto parent = m_entries.find(parentId);
    if (parent == m_entries.end() || !parent->second.IsFolder()) {
        refusal = Refusal("父目录不存在", "40004");
        return std::nullopt;
    }
    for (const DriveEntry* child : ChildrenLocked(parentId)) {
        // Only a folder of the same name blocks; a file with that name does not.
        if (child->IsFolder() && child->name == name) {
            refusal = Refusal("目录已存在", "40009");
            return std::nullopt;
        }
    }
    DriveEntry entry;
    entry.resourceType = 1;
    entry.resourceId = NewIdLocked('d');
    entry.parentId = parentId;
    entry.name = name;
    return InsertLocked(std::move(entry));
}

std::optional<DriveEntry> FakeDrive::Rename(const std::string& id, const std::string& name, int kind,
                                            DriveRefusal& refusal) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_entries.find(id);
    // The root cannot be renamed and is refused as if it did not exist.
    if (found == m_entries.end() || id == m_rootId) {
        refusal = Refusal("资源不存在", "40004");
        return std::nullopt;
    }
    // No name-clash check is made on rename; the update time is ticked on success.
    if (kind != found->second.resourceType) {
        refusal = Refusal("资源类型错误", "40001");
        return std::nullopt;
    }
    found->second.name = name;
    found->second.updateTime = TickLocked();
    return found->second;
}

DriveResult FakeDrive::CheckSelectionLocked(const std::vector<std::string>& fileIds,
                                            const std::vector<std::string>& folderIds) const {
    // File ids must name files (type 2) and folder ids folders (type 1); the first bad id decides
    // the refusal, and the answer is empty when all pass.
    for (const auto& [ids, type] : {std::pair{&fileIds, 2}, std::pair{&folderIds, 1}}) {
        for (const std::string& id : *ids) {
            auto found = m_entries.find(id);
            if (found == m_entries.end() || id == m_rootId) {
                return Refusal("资源不存在", "40004");
            }
            if (found->second.resourceType != type) {
                return Refusal("资源类型错误", "40001");
            }
        }
    }
    return std::nullopt;
}

void FakeDrive::EraseLocked(const std::string& id) {
    // Descendants go first, depth first. Erasing one child's subtree leaves its siblings' map
    // entries, and so the collected pointers, in place.
    for (const DriveEntry* child : ChildrenLocked(id)) {
        EraseLocked(child->resourceId);
    }
    m_entries.erase(id);
    std::erase(m_creationOrder, id);
}

DriveResult FakeDrive::Delete(const std::vector<std::string>& fileIds,
                              const std::vector<std::string>& folderIds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (DriveResult refused = CheckSelectionLocked(fileIds, folderIds)) {
        return refused;
    }
    for (const auto* ids : {&fileIds, &folderIds}) {
        for (const std::string& id : *ids) {
            // An id may already be gone, erased as a descendant of an earlier selected folder or
            // listed twice.
            if (m_entries.count(id) != 0) {
                EraseLocked(id);
            }
        }
    }
    return std::nullopt;
}

bool FakeDrive::IsBelowLocked(const std::string& id, const std::string& folderId) const {
    // True when folderId is id itself or one of its ancestors; the walk stops at the root or an
    // unknown id.
    for (std::string at = id; m_entries.count(at) != 0; at = m_entries.at(at).parentId) {
        if (at == folderId) {
            return true;
        }
        if (at == m_rootId) {
            break;
        }
    }
    return false;
}

void FakeDrive::SetLevelsLocked(const std::string& folderId, int level) {
    m_entries.at(folderId).dirLevel = level;
    for (const DriveEntry* child : ChildrenLocked(folderId)) {
        SetLevelsLocked(child->resourceId, level + 1);
    }
}

DriveResult FakeDrive::Move(const std::string& targetId, const std::vector<std::string>& fileIds,
                            const std::vector<std::string>& folderIds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto target = m_entries.find(targetId);
    if (target == m_entries.end() || !target->second.IsFolder()) {
        return Refusal("目标目录不存在", "40004");
    }
    if (DriveResult refused = CheckSelectionLocked(fileIds, folderIds)) {
        return refused;
    }
    for (const std::string& id : folderIds) {
        // Refuses moving a folder into itself or its subtree. Example: moving d1 into d3 whose
        // parent is d1 walks d3, then d1, which matches.
        if (IsBelowLocked(targetId, id)) {
            return Refusal("不能移动到自身或子目录", "40010");
        }
    }
    // Every moved entry lands one level below the target; SetLevelsLocked then renumbers its whole
    // subtree. Each entry gets its own tick.
    const int level = target->second.dirLevel + 1;
    for (const auto* ids : {&fileIds, &folderIds}) {
        for (const std::string& id : *ids) {
            DriveEntry& entry = m_entries.at(id);
            entry.parentId = targetId;
            entry.updateTime = TickLocked();
            SetLevelsLocked(id, level);
        }
    }
    return std::nullopt;
}

void FakeDrive::AppendContentLocked(const DriveEntry& entry, std::string& out) const {
    if (!entry.IsFolder()) {
        out += entry.content;
        return;
    }
    // A folder adds its children's bytes, in creation order, recursively; an empty folder adds
    // nothing.
    for (const DriveEntry* child : ChildrenLocked(entry.resourceId)) {
        AppendContentLocked(*child, out);
    }
}

std::optional<std::string> FakeDrive::Content(const std::vector<std::string>& ids) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string content;
    for (const std::string& id : ids) {
        auto found = m_entries.find(id);
        // Any unknown id answers nothing even if earlier ids were found; an empty list answers an
        // empty string.
        if (found == m_entries.end()) {
            return std::nullopt;
        }
        AppendContentLocked(found->second, content);
    }
    return content;
}
