#pragma once
// Deleting inside a folder without ever following a link: every step works relative to an open
// folder, a link is removed as the link it is, and a sub-folder is opened only when it is a real
// folder (O_NOFOLLOW), so nothing outside the folder that was handed in is touched.
#include <string>
#include <vector>

// An open folder, closed with the object. Not valid (fd() < 0, errno set) when the path is not a
// folder or its last part is a link.
class FolderHandle {
public:
    explicit FolderHandle(const std::string& path);
    FolderHandle(int parentFd, const std::string& name);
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

// Removes the sub-folder `name` of the open folder with everything in it, stopping at the first
// failure. 0 when it is gone (also when it was not there), else the errno of the first failure.
int ForceDeleteDirectory(int folderFd, const std::string& name);

// True when the entry is a real folder (not a link to one).
bool IsRealFolder(int folderFd, const std::string& name);

// Removes the entry whatever it is: a real folder with ForceDeleteDirectory, anything else with
// ForceDeleteFile.
int ForceDeleteEntry(int folderFd, const std::string& name);
