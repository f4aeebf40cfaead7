#include "uninstaller/SafeRemoval.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

int ErrnoUnlessGone(int result) {
    return result == 0 || errno == ENOENT ? 0 : errno;
}

}  // namespace

bool ListFolder(int folderFd, std::vector<std::string>& names) {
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

FolderHandle::~FolderHandle() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

int ForceDeleteFile(int folderFd, const std::string& name) {
    return ErrnoUnlessGone(unlinkat(folderFd, name.c_str(), 0));
}

int ForceDeleteDirectory(int folderFd, const std::string& name) {
    FolderHandle folder(folderFd, name);
    if (folder.fd() < 0) {
        return errno == ENOENT ? 0 : errno;
    }
    std::vector<std::string> names;
    if (!ListFolder(folder.fd(), names)) {
        return errno;
    }
    for (const std::string& entry : names) {
        if (int error = ForceDeleteEntry(folder.fd(), entry)) {
            return error;
        }
    }
    return ErrnoUnlessGone(unlinkat(folderFd, name.c_str(), AT_REMOVEDIR));
}

bool IsRealFolder(int folderFd, const std::string& name) {
    struct stat info {};
    return fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

int ForceDeleteEntry(int folderFd, const std::string& name) {
    // Should the entry turn into a link after this look, the O_NOFOLLOW open refuses it (ELOOP or
    // ENOTDIR) and it is reported instead of followed.
    return IsRealFolder(folderFd, name) ? ForceDeleteDirectory(folderFd, name)
                                        : ForceDeleteFile(folderFd, name);
}
