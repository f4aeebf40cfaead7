#pragma once
// A folder node of the cloud folder tree: it owns its children, in display order.
#include <string>
#include <unordered_set>
#include <vector>

#include "Modules/CloudResource.h"

class CCloudFolder : public CCloudResource {
public:
    explicit CCloudFolder(std::string resourceId);
    // Leaves the folder history first, then lets go of the children.
    ~CCloudFolder() override;

    int GetResourceKind() const override { return RESOURCE_KIND_FOLDER; }
    // The sum of the children's sizes, sub-folders included.
    std::int64_t GetSize() const override;

    // Adds a node as a child and marks the folder loaded. A node whose id is already a child is refused
    // (traced, false) and not kept; the caller's own pointer stays valid. Front placement puts a folder
    // before all children and a file before the first file child; otherwise the node is appended. The
    // total count is left to the caller.
    bool AddResource(CloudResourcePtr node, bool front);
    // Appends each node; every accepted one raises the total count by one. False when any was refused.
    bool AddResources(std::vector<CloudResourcePtr> nodes);
    // A copy of the children: the nodes stay valid while the copy is held.
    std::vector<CloudResourcePtr> GetChildren() const;
    std::size_t GetChildCount() const;
    // The child with that id, or null.
    CloudResourcePtr FindChildById(const std::string& resourceId) const;
    // Lets go of every child; the total count is unchanged.
    void ClearChildren();
    // Puts the children into the order given: the listed nodes that are still children come first in
    // the listed order, then every other child in its present order (one added meanwhile is kept).
    // Listed nodes that are no longer children are ignored. Counts are unchanged.
    void ReorderChildren(const std::vector<CloudResourcePtr>& order);
    // Takes the first child that is this node out of the folder and lowers the total count. The node
    // itself lives on for whoever still holds it, outside the tree.
    void RemoveChild(const CCloudResource* node);
    // The same for the first child with that id.
    void RemoveChildById(std::string resourceId);
    // A name that no child carries: the name itself, else "stem(n).ext" with the smallest free n from
    // counter + 1 on.
    std::string GetUniqueName(std::string name, int counter = 0) const;

    bool IsLoaded() const;
    void SetLoaded();
    int GetDirLevel() const;
    void SetDirLevel(int dirLevel);
    int GetPageSize() const;
    void SetPageSize(int pageSize);
    int GetCurrentPage() const;
    void SetCurrentPage(int currentPage);
    int GetTotalCount() const;
    void SetTotalCount(int totalCount);
    // Adds delta (negative to lower) to the total count.
    void ChangeTotalCount(int delta);

private:
    friend bool InsertMovedResource(CloudResourcePtr& node, const CloudFolderPtr& target,
                                    bool deleteIfUnloaded);

    // All of these expect the tree lock to be held.
    bool HasChildNameLocked(const std::string& name) const;
    void InsertLocked(CloudResourcePtr node, bool front);
    void DetachLocked(std::vector<CloudResourcePtr>::iterator child);
    std::int64_t SumSizesLocked() const;

    bool m_loaded = false;
    int m_dirLevel = 0;
    int m_pageSize = 0;
    int m_currentPage = 0;
    int m_totalCount = 0;
    std::vector<CloudResourcePtr> m_children;
    std::unordered_set<std::string> m_childIds;
};

// After a successful move: places the node into the target when the target's listing is loaded (a folder
// leaves the folder history first; the node takes a name that is free in the target, goes in front as with
// front placement, and the target's total count rises by one). When the target is not loaded and
// deleteIfUnloaded is set, the holder's pointer is reset: the node appears when the target is listed.
// A node whose id the target already holds is not placed twice. Always true.
bool InsertMovedResource(CloudResourcePtr& node, const CloudFolderPtr& target, bool deleteIfUnloaded);

// Takes the node with the same id as node out of the folder or the first sub-folder below it that holds
// one; true when found. Nothing is freed while somebody still holds it.
bool RemoveResourceFromTree(const CloudFolderPtr& folder, const CCloudResource* node);
