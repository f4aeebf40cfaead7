#pragma once
// Deleting inside a folder without ever following a link or leaving the file system it started on:
// every step works relative to an open folder, a link is removed as the link it is, a sub-folder is
// opened only when it is a real folder (O_NOFOLLOW), and a folder that lies on another mount (a mount
// point, a bind mount included) is left with everything below it. So nothing outside the folder that
// was handed in is touched.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// The mounted file system an open file lies on: its device and, where the kernel says it, its mount.
// A folder bound from the same file system has the same device but a mount of its own.
struct FileSystemId {
    dev_t device = 0;
    std::uint64_t mount = 0;  // 0 when the kernel does not tell
    bool operator==(const FileSystemId&) const = default;
};

// The file system of the open file. False (errno set) when it cannot be looked at.
bool FileSystemOf(int fd, FileSystemId& id);

// An open folder, closed with the object. Not valid (fd() < 0, errno set) when the path is not a
// folder or its last part is a link, and, when a file system is given, when the folder lies on
// another one (errno EXDEV: a mount point).
class FolderHandle {
public:
    explicit FolderHandle(const std::string& path);
    FolderHandle(int parentFd, const std::string& name);
    FolderHandle(int parentFd, const std::string& name, const FileSystemId& fileSystem);
    ~FolderHandle();
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

// The names in the open folder other than "." and "..". False (errno set) when it cannot be read.
bool ListFolder(int folderFd, std::vector<std::string>& names);

// Removes the entry `name` of the open folder when it is not a folder (a file, a link, ...). 0 when it
// is gone (also when it was not there), else the errno of the failure.
int ForceDeleteFile(int folderFd, const std::string& name);

// Where a removal stopped: no error when the entry is gone (also when it was not there), else the
// errno of the first failure and the entry that stayed in its way, as a path relative to the open
// folder handed in. A folder on another file system stops it with EXDEV.
struct RemovalResult {
    int error = 0;
    std::string stoppedAt;
};

// Removes the sub-folder `name` of the open folder with everything in it, stopping at the first
// failure. Every folder is entered only when it lies on `fileSystem` (the install folder's).
RemovalResult ForceDeleteDirectory(int folderFd, const std::string& name, const FileSystemId& fileSystem);

// True when the entry is a real folder (not a link to one).
bool IsRealFolder(int folderFd, const std::string& name);

// Removes the entry whatever it is: a real folder with ForceDeleteDirectory, anything else with
// ForceDeleteFile.
RemovalResult ForceDeleteEntry(int folderFd, const std::string& name, const FileSystemId& fileSystem);

// The text for a removal's errno; EXDEV says that a mount point was left.
std::string DescribeRemovalError(int error);
