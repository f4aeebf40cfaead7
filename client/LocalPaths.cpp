/*
 * Maps cloud resources to local places under a work folder that one thread sets and any thread
 * reads through a mutex-guarded global. PlaceOf finds the folder names, either from the tree under
 * the tree lock or from the search path, and JoinUnder makes each name a safe component.
 * GetLocalFileCopy also checks the file on disk.
 */
#include "client/LocalPaths.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

#include "Modules/CloudFolder.h"
#include "Modules/CloudTreeLock.h"
#include "common/PathComponent.h"
#include "common/StringUtil.h"

namespace {

// Guards g_workFolder, which SetTempWorkFolder writes and every lookup reads only through
// GetTempWorkFolder.
std::mutex g_workFolderMutex;
std::string g_workFolder;

// The folder names from the root down to the resource's parent, or from its search path when it has no
// parent; empty when it has neither.
std::vector<std::string> PlaceOf(const CCloudResource& resource) {
    std::vector<std::string> names;
    CloudTreeLock lock;
    for (CloudFolderPtr folder = resource.GetParent(); folder; folder = folder->GetParent()) {
        names.push_back(folder->GetName());
    }
    if (!names.empty()) {
        // The walk collects names from the parent upward, so reversing gives root-first order: b,
        // a, root becomes root, a, b.
        std::reverse(names.begin(), names.end());
        return names;
    }
    return SplitString(resource.GetPath(), "/");
}

std::string JoinUnder(std::string folder, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        // Each name adds one component and a '/', so '/w/' with names a and b gives '/w/a/b/' when
        // neither name needs changing.
        folder += ToSafePathComponent(name);
        folder += '/';
    }
    return folder;
}

}  // namespace

void SetTempWorkFolder(std::string folder) {
    // JoinUnder appends components directly, so it needs the trailing '/'; an empty folder stays
    // empty and means unset.
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    std::lock_guard<std::mutex> lock(g_workFolderMutex);
    g_workFolder = std::move(folder);
}

std::string GetTempWorkFolder() {
    std::lock_guard<std::mutex> lock(g_workFolderMutex);
    return g_workFolder;
}

std::string GetLocalFolderPath(const CCloudResource* resource) {
    // Copied once, so the check and the join use the same value.
    const std::string workFolder = GetTempWorkFolder();
    if (!resource || workFolder.empty()) {
        return std::string();
    }
    return JoinUnder(workFolder, PlaceOf(*resource));
}

std::string GetLocalFileCopy(const CCloudResource* resource) {
    const std::string workFolder = GetTempWorkFolder();
    if (!resource || workFolder.empty()) {
        return std::string();
    }
    const std::vector<std::string> place = PlaceOf(*resource);
    // Without a place, the path would be the bare work folder plus the name, which could match
    // another resource's copy.
    if (place.empty()) {
        return std::string();
    }
    const std::string path = JoinUnder(workFolder, place) + ToSafePathComponent(resource->GetName());
    std::error_code error;
    // symlink_status does not follow links, so a link never counts as a regular file, and an error
    // also answers "".
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) {
        return std::string();
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A size mismatch means the copy is incomplete or a different file.
    if (error || static_cast<std::int64_t>(size) != resource->GetSize()) {
        return std::string();
    }
    return path;
}
