#pragma once
// Where a download folder lies: the nearest folder of it that exists (a folder from a request may not
// exist yet and is made only when the user confirms), the file system that holds it, named by its mount
// point (where a Windows program names the drive), and the bytes the user may still write there.
#include <cstdint>
#include <string>

// The path itself when it names a folder, else its nearest parent that does; "/" at the latest.
std::string NearestExistingFolder(const std::string& path);

// The mount point of the file system that holds the existing folder: its highest parent on the same
// device.
std::string MountPointOf(const std::string& folder);

struct stFolderSpace {
    std::string fileSystem;  // mount point
    std::int64_t freeBytes = 0;
};

// Reads the space of the folder's nearest existing parent; freeBytes 0 when it cannot be read.
stFolderSpace ReadFolderSpace(const std::string& folder);
