/*
 * Keeps a folder's children as shared pointers in display order, with a set of their ids beside
 * it; InsertLocked, DetachLocked and ClearChildren change both together. Public methods take the
 * tree lock and the Locked helpers expect it held, so batch steps can call other methods inside
 * one locked step. AddResources, InsertMovedResource and each removal change the total count;
 * AddResource, ClearChildren and ReorderChildren leave it.
 */
#include "Modules/CloudFolder.h"

#include <algorithm>
#include <limits>

#include "Modules/CloudTreeLock.h"
#include "Modules/FolderHistory.h"
#include "common/Trace.h"

CCloudFolder::CCloudFolder(std::string resourceId) : CCloudResource(std::move(resourceId)) {}

CCloudFolder::~CCloudFolder() {
    // Runs before the members go, so no history entry keeps this address, which a later folder
    // could reuse.
    GetFolderHistory()->Remove(this);
    // The children go with the members; a child that somebody else still holds lives on with an
    // expired parent link, that is outside the tree.
}

// One lock for the whole walk; the recursion below does not lock again.
std::int64_t CCloudFolder::GetSize() const {
    CloudTreeLock lock;
    return SumSizesLocked();
}

namespace {

// Sizes come from the service: a sum beyond the 64-bit range stays at the range's end instead of
// overflowing.
std::int64_t AddSizes(std::int64_t sum, std::int64_t size) {
    std::int64_t result = 0;
    // Example: a sum of max − 10 plus a size of 20 overflows and gives max; an overflowing
    // negative size gives min.
    if (__builtin_add_overflow(sum, size, &result)) {
        return size > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return result;
}

}  // namespace

std::int64_t CCloudFolder::SumSizesLocked() const {
    std::int64_t sum = 0;
    for (const CloudResourcePtr& child : m_children) {
        // Files give their size field directly, as the lock is already held.
        if (child->GetResourceKind() == RESOURCE_KIND_FOLDER) {
            sum = AddSizes(sum, static_cast<const CCloudFolder&>(*child).SumSizesLocked());
        } else {
            sum = AddSizes(sum, child->OwnSizeLocked());
        }
    }
    return sum;
}

bool CCloudFolder::AddResource(CloudResourcePtr node, bool front) {
    if (!node) {
        return false;
    }
    CloudTreeLock lock;
    // The folder counts as loaded from the first add, even when this node is then refused.
    m_loaded = true;
    if (m_childIds.count(node->m_resourceId) != 0) {
        OutputDebugFormat("[WARNING]CCloudFolder::AddResource Over, Res[%s] has aready in the list. ",
                          node->m_name.c_str());
        return false;
    }
    InsertLocked(std::move(node), front);
    return true;
}

void CCloudFolder::InsertLocked(CloudResourcePtr node, bool front) {
    node->m_parentId = GetResourceId();
    // A folder not owned by a shared pointer leaves the parent link empty.
    node->m_parent = std::static_pointer_cast<CCloudFolder>(weak_from_this().lock());
    m_childIds.insert(node->m_resourceId);
    auto position = m_children.end();
    // Example: with children [F1, F2, a, b] and folders F, a front folder G goes first, and a
    // front file c gives [F1, F2, c, a, b]; with no file child, the file is appended.
    if (front) {
        position =
            node->GetResourceKind() == RESOURCE_KIND_FOLDER
                ? m_children.begin()
                : std::find_if(m_children.begin(), m_children.end(), [](const CloudResourcePtr& child) {
                      return child->GetResourceKind() == RESOURCE_KIND_FILE;
                  });
    }
    m_children.insert(position, std::move(node));
}

bool CCloudFolder::AddResources(std::vector<CloudResourcePtr> nodes) {
    // One lock for the batch so no other thread sees it half added; the recursive lock lets
    // AddResource lock again.
    CloudTreeLock lock;
    bool allAccepted = true;
    for (CloudResourcePtr& node : nodes) {
        if (AddResource(std::move(node), false)) {
            ++m_totalCount;
        } else {
            allAccepted = false;
        }
    }
    return allAccepted;
}

std::vector<CloudResourcePtr> CCloudFolder::GetChildren() const {
    CloudTreeLock lock;
    return m_children;
}

std::size_t CCloudFolder::GetChildCount() const {
    CloudTreeLock lock;
    return m_children.size();
}

CloudResourcePtr CCloudFolder::FindChildById(const std::string& resourceId) const {
    CloudTreeLock lock;
    // The id set answers a miss without a scan.
    if (m_childIds.count(resourceId) == 0) {
        return nullptr;
    }
    for (const CloudResourcePtr& child : m_children) {
        if (child->m_resourceId == resourceId) {
            return child;
        }
    }
    return nullptr;
}

void CCloudFolder::ReorderChildren(const std::vector<CloudResourcePtr>& order) {
    CloudTreeLock lock;
    // Example: children [a, b, c, d] and order [c, x, a], x not a child, give [c, a, b, d]; a node
    // listed twice is placed once, since its second erase finds nothing.
    std::unordered_set<const CCloudResource*> unplaced;
    for (const CloudResourcePtr& child : m_children) {
        unplaced.insert(child.get());
    }
    std::vector<CloudResourcePtr> children;
    children.reserve(m_children.size());
    for (const CloudResourcePtr& node : order) {
        if (node && unplaced.erase(node.get()) != 0) {
            children.push_back(node);
        }
    }
    for (const CloudResourcePtr& child : m_children) {
        if (unplaced.count(child.get()) != 0) {
            children.push_back(child);
        }
    }
    m_children.swap(children);
}

void CCloudFolder::ClearChildren() {
    std::vector<CloudResourcePtr> old;
    {
        CloudTreeLock lock;
        // Parent links are cut so the old children read as outside the tree; old is freed when the
        // function returns.
        for (const CloudResourcePtr& child : m_children) {
            child->m_parent.reset();
        }
        old.swap(m_children);
        m_childIds.clear();
    }
    // The old children are let go here, after the lock when the caller does not hold it.
}

// The iterator must point into m_children; the vector, the id set, the parent link and the total
// count change together.
void CCloudFolder::DetachLocked(std::vector<CloudResourcePtr>::iterator child) {
    (*child)->m_parent.reset();
    m_childIds.erase((*child)->m_resourceId);
    m_children.erase(child);
    --m_totalCount;
}

void CCloudFolder::RemoveChild(const CCloudResource* node) {
    // Declared before the lock, so it is destroyed after the lock: a child whose last owner was
    // the folder is freed outside this function's lock.
    CloudResourcePtr keep;  // let go after the lock
    CloudTreeLock lock;
    auto child = std::find_if(m_children.begin(), m_children.end(),
                              [node](const CloudResourcePtr& c) { return c.get() == node; });
    if (child != m_children.end()) {
        keep = *child;
        DetachLocked(child);
    }
}

void CCloudFolder::RemoveChildById(std::string resourceId) {
    CloudResourcePtr keep;
    CloudTreeLock lock;
    auto child = std::find_if(m_children.begin(), m_children.end(), [&resourceId](const CloudResourcePtr& c) {
        return c->m_resourceId == resourceId;
    });
    if (child != m_children.end()) {
        keep = *child;
        DetachLocked(child);
    }
}

bool CCloudFolder::HasChildNameLocked(const std::string& name) const {
    return std::any_of(m_children.begin(), m_children.end(),
                       [&name](const CloudResourcePtr& child) { return child->m_name == name; });
}

std::string CCloudFolder::GetUniqueName(std::string name, int counter) const {
    // Splits at the last dot: "a.tar.gz" gives stem "a.tar" and extension ".gz"; "notes" has no
    // extension.
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    CloudTreeLock lock;
    // Each round takes one more counter; at most one round per child can find its candidate taken.
    for (;; ++counter) {
        // Example: with "report.txt" and "report(1).txt" taken, counter 0 ends at "report(2).txt";
        // a counter above 0 skips the plain name.
        std::string candidate = counter == 0 ? name : stem + "(" + std::to_string(counter) + ")" + extension;
        if (!HasChildNameLocked(candidate)) {
            return candidate;
        }
    }
}

bool CCloudFolder::IsLoaded() const {
    return ReadLocked(m_loaded);
}

void CCloudFolder::SetLoaded() {
    WriteLocked(m_loaded, true);
}

int CCloudFolder::GetDirLevel() const {
    return ReadLocked(m_dirLevel);
}

void CCloudFolder::SetDirLevel(int dirLevel) {
    WriteLocked(m_dirLevel, dirLevel);
}

int CCloudFolder::GetPageSize() const {
    return ReadLocked(m_pageSize);
}

void CCloudFolder::SetPageSize(int pageSize) {
    WriteLocked(m_pageSize, pageSize);
}

int CCloudFolder::GetCurrentPage() const {
    return ReadLocked(m_currentPage);
}

void CCloudFolder::SetCurrentPage(int currentPage) {
    WriteLocked(m_currentPage, currentPage);
}

int CCloudFolder::GetTotalCount() const {
    return ReadLocked(m_totalCount);
}

void CCloudFolder::SetTotalCount(int totalCount) {
    WriteLocked(m_totalCount, totalCount);
}

void CCloudFolder::ChangeTotalCount(int delta) {
    CloudTreeLock lock;
    m_totalCount += delta;
}

bool InsertMovedResource(CloudResourcePtr& node, const CloudFolderPtr& target, bool deleteIfUnloaded) {
    if (!node || !target) {
        return true;
    }
    CloudTreeLock lock;
    // Unloaded target: the node is not placed; deleteIfUnloaded resets the caller's pointer.
    if (!target->m_loaded) {
        if (deleteIfUnloaded) {
            node.reset();
        }
        return true;
    }
    if (target->m_childIds.count(node->GetResourceId()) != 0) {
        return true;  // the target already lists it
    }
    if (node->GetResourceKind() == RESOURCE_KIND_FOLDER) {
        // Done under the tree lock, matching the order of tree lock first, then history lock.
        GetFolderHistory()->Remove(static_cast<const CCloudFolder*>(node.get()));
    }
    // GetUniqueName locks again, which the recursive lock allows; the node is not yet a child, so
    // it cannot block its own name.
    node->SetName(target->GetUniqueName(node->GetName()));
    target->InsertLocked(node, true);
    ++target->m_totalCount;
    return true;
}

bool RemoveResourceFromTree(const CloudFolderPtr& folder, const CCloudResource* node) {
    if (!folder || !node) {
        return false;
    }
    CloudTreeLock lock;
    const std::string resourceId = node->GetResourceId();
    // Walks a copy, so RemoveChildById may change the folder's vector meanwhile; matches ids, not
    // addresses.
    for (const CloudResourcePtr& child : folder->GetChildren()) {
        if (child->GetResourceId() == resourceId) {
            folder->RemoveChildById(resourceId);
            return true;
        }
        if (child->GetResourceKind() == RESOURCE_KIND_FOLDER &&
            RemoveResourceFromTree(std::static_pointer_cast<CCloudFolder>(child), node)) {
            return true;
        }
    }
    return false;
}
