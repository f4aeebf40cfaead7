/*
 * Removes folder trees through open folder descriptors without following links or crossing onto
 * another mount. ForceDeleteEntry and ForceDeleteDirectory recurse into each other. A removal
 * stops at the first failure, and whatever was already removed stays gone.
 */
#include "uninstaller/SafeRemoval.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// An entry that is already gone counts as removed.
int ErrnoUnlessGone(int result) {
    return result == 0 || errno == ENOENT ? 0 : errno;
}

RemovalResult StoppedAt(const std::string& name, int error) {
    return error == 0 ? RemovalResult{} : RemovalResult{error, name};
}

}  // namespace

bool ListFolder(int folderFd, std::vector<std::string>& names) {
    // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is
    // used and folderFd stays open for the caller.
    int copy = dup(folderFd);
    DIR* dir = copy >= 0 ? fdopendir(copy) : nullptr;
    if (dir == nullptr) {
        int error = errno;
        if (copy >= 0) {
            close(copy);
        }
        errno = error;
        return false;
    }
    rewinddir(dir);  // the copy shares its reading position with folderFd
    // errno is cleared so that a null from readdir can tell the end of the folder from an error.
    // Names are appended to whatever the vector already held.
    errno = 0;
    while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    int error = errno;
    closedir(dir);
    errno = error;
    return error == 0;
}

FolderHandle::FolderHandle(const std::string& path) : m_fd(open(path.c_str(), kFolderFlags)) {}

FolderHandle::FolderHandle(int parentFd, const std::string& name)
    : m_fd(openat(parentFd, name.c_str(), kFolderFlags)) {}

// A folder on another mount is closed again and reported as EXDEV with fd() at -1, so no walk
// descends into it.
FolderHandle::FolderHandle(int parentFd, const std::string& name, const FileSystemId& fileSystem)
    : FolderHandle(parentFd, name) {
    if (m_fd < 0) {
        return;
    }
    FileSystemId here;
    int error = !FileSystemOf(m_fd, here) ? errno : here != fileSystem ? EXDEV : 0;
    if (error != 0) {
        close(m_fd);
        m_fd = -1;
        errno = error;
    }
}

FolderHandle::~FolderHandle() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

int ForceDeleteFile(int folderFd, const std::string& name) {
    return ErrnoUnlessGone(unlinkat(folderFd, name.c_str(), 0));
}

bool FileSystemOf(int fd, FileSystemId& id) {
    struct statx info {};
    if (statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &info) != 0) {
        return false;
    }
    id.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    // When the kernel does not report the mount id, it is set to 0, and then only the device tells
    // file systems apart.
    id.mount = (info.stx_mask & STATX_MNT_ID) != 0 ? info.stx_mnt_id : 0;
    return true;
}

RemovalResult ForceDeleteDirectory(int folderFd, const std::string& name, const FileSystemId& fileSystem) {
    FolderHandle folder(folderFd, name, fileSystem);  // a mount point stays with everything on it
    if (folder.fd() < 0) {
        return StoppedAt(name, errno == ENOENT ? 0 : errno);
    }
    std::vector<std::string> names;
    if (!ListFolder(folder.fd(), names)) {
        return StoppedAt(name, errno);
    }
    for (const std::string& entry : names) {
        RemovalResult result = ForceDeleteEntry(folder.fd(), entry, fileSystem);
        if (result.error != 0) {
            // The failing path is built up on the way out: an error at "c" inside "b" inside "a"
            // is reported as "a/b/c".
            result.stoppedAt = name + "/" + result.stoppedAt;
            return result;
        }
    }
    return StoppedAt(name, ErrnoUnlessGone(unlinkat(folderFd, name.c_str(), AT_REMOVEDIR)));
}

// A link to a folder is not a real folder here, so ForceDeleteEntry removes the link itself rather
// than its target.
bool IsRealFolder(int folderFd, const std::string& name) {
    struct stat info {};
    return fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

RemovalResult ForceDeleteEntry(int folderFd, const std::string& name, const FileSystemId& fileSystem) {
    // Should the entry turn into a link after this look, the O_NOFOLLOW open refuses it (ELOOP or
    // ENOTDIR) and it is reported instead of followed.
    return IsRealFolder(folderFd, name) ? ForceDeleteDirectory(folderFd, name, fileSystem)
                                        : StoppedAt(name, ForceDeleteFile(folderFd, name));
}

std::string DescribeRemovalError(int error) {
    return error == EXDEV ? "another file system is mounted here; it and everything on it stay"
                          : std::strerror(error);
}
