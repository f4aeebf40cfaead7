/*
 * Finds where a download folder would land. NearestExistingFolder climbs to an existing folder,
 * MountPointOf climbs from there while the device stays the same, and ReadFolderSpace combines
 * both with that folder's free space.
 */
#include "downloader/FolderSpace.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/FileUtil.h"

namespace {

std::string ParentOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace

std::string NearestExistingFolder(const std::string& path) {
    // A relative or empty path counts as "/"; "/home/u/new/dir/" climbs to "/home/u" when only
    // that exists.
    std::string folder = WithoutTrailingSlashes(path.empty() || path[0] != '/' ? "/" : path);
    while (folder != "/" && !IsFolder(folder)) {
        folder = ParentOf(folder);
    }
    return folder;
}

std::string MountPointOf(const std::string& folder) {
    std::string current = WithoutTrailingSlashes(folder);
    struct stat here {};
    if (stat(current.c_str(), &here) != 0) {
        return current;
    }
    while (current != "/") {
        std::string parent = ParentOf(current);
        struct stat above {};
        // A failed stat or a different st_dev means the parent lies on another file system, so
        // current is the mount point.
        if (stat(parent.c_str(), &above) != 0 || above.st_dev != here.st_dev) {
            break;
        }
        current = parent;
    }
    return current;
}

stFolderSpace ReadFolderSpace(const std::string& folder) {
    const std::string existing = NearestExistingFolder(folder);
    stFolderSpace space;
    space.fileSystem = MountPointOf(existing);
    space.freeBytes = std::max<std::int64_t>(GetFreeSpace(existing), 0);
    return space;
}
