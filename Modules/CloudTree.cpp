/*
 * Keeps one cached root in a slot that lives for the whole process, and answers searches by
 * walking copies of each folder's children depth first under the tree lock. A null folder argument
 * falls back to the slot.
 */
#include "Modules/CloudTree.h"

#include "Modules/CloudTreeLock.h"

namespace {

CloudFolderPtr& CachedRootSlot() {
    // Never destroyed, like the tree lock: the tree is let go by its owner, not by the exit handlers.
    static auto* root = new CloudFolderPtr;
    return *root;
}

// Answers a copy, so the searched root stays alive for the whole walk.
CloudFolderPtr FolderOrCachedRoot(const CloudFolderPtr& folder) {
    return folder ? folder : CachedRootSlot();
}

// Matches by address, so a node that a listing replaced with a new object of the same id is not
// found.
bool IsBelow(const CCloudResource* resource, const CCloudFolder& folder) {
    for (const CloudResourcePtr& child : folder.GetChildren()) {
        if (child.get() == resource) {
            return true;
        }
        if (child->GetResourceKind() == RESOURCE_KIND_FOLDER &&
            IsBelow(resource, static_cast<const CCloudFolder&>(*child))) {
            return true;
        }
    }
    return false;
}

CloudResourcePtr FindBelow(const std::string& resourceId, const CCloudFolder& folder) {
    for (const CloudResourcePtr& child : folder.GetChildren()) {
        if (child->GetResourceId() == resourceId) {
            return child;
        }
        if (child->GetResourceKind() == RESOURCE_KIND_FOLDER) {
            if (CloudResourcePtr found = FindBelow(resourceId, static_cast<const CCloudFolder&>(*child))) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace

CloudFolderPtr GetCachedRoot() {
    CloudTreeLock lock;
    return CachedRootSlot();
}

CloudFolderPtr ReplaceCachedRoot(CloudFolderPtr root) {
    CloudTreeLock lock;
    // The old root is handed back to the caller, so it is not freed while this lock is held.
    CachedRootSlot().swap(root);
    return root;
}

bool IsResourceInTree(const CCloudResource* resource, const CloudFolderPtr& folder) {
    if (!resource) {
        return false;
    }
    CloudTreeLock lock;
    const CloudFolderPtr top = FolderOrCachedRoot(folder);
    if (!top) {
        return false;
    }
    return top.get() == resource || IsBelow(resource, *top);
}

CloudResourcePtr FindResourceInTree(const std::string& resourceId, const CloudFolderPtr& folder) {
    // An empty id finds nothing, even if a node has an empty id.
    if (resourceId.empty()) {
        return nullptr;
    }
    CloudTreeLock lock;
    const CloudFolderPtr top = FolderOrCachedRoot(folder);
    if (!top) {
        return nullptr;
    }
    if (top->GetResourceId() == resourceId) {
        return top;
    }
    return FindBelow(resourceId, *top);
}
