#pragma once
// File-system helpers of the programs: private folders, regular-file checks, reading a whole file,
// replacing a file through a temporary name, free space.
#include <cstdint>
#include <string>

// Creates the folder and any missing parents; the folder itself ends with mode 0700 and must belong to
// the current user. False (errno set) when it cannot be made or is not a folder of ours.
bool MakePrivateFolder(const std::string& path);

// Makes the folder (mode 0755, the parent must exist) unless a folder of that name exists already (not a
// link); false when neither holds.
bool MakeFolderOrUseExisting(const std::string& path);

// True when the path names a regular file (links are followed).
bool IsRegularFile(const std::string& path);

// Opens the path with the flags (O_CLOEXEC is added) only when it names a regular file. The open never
// blocks: a FIFO without a peer would otherwise hold the caller in open() for ever. Anything but a regular
// file is closed again and refused with EINVAL. The descriptor, or -1 with errno set.
int OpenRegularFile(const std::string& path, int flags, unsigned int mode = 0);

// True when the path names a folder (links are followed).
bool IsFolder(const std::string& path);

// Replaces contents with every byte of the file, NUL bytes included. False (errno set) when the file
// cannot be opened or a read fails; contents is then empty.
bool ReadWholeFile(const std::string& path, std::string& contents);

// Writes the bytes to a temporary file beside the path, flushes them to disk and renames the temporary
// file over the path, so that readers see the old or the new contents, never a part. The new file gets
// the given mode. False (errno set) on any failure; the old file is then unchanged.
bool WriteFileAtomically(const std::string& path, const std::string& contents, unsigned int mode = 0600);

// Bytes that the current user may still write on the file system that holds the path; -1 on failure.
std::int64_t GetFreeSpace(const std::string& path);
