/*
 * Wraps POSIX file calls so that each failure leaves a meaningful errno. MakePrivateFolder strips
 * trailing slashes and creates every missing parent. It then makes the folder, checks it with
 * lstat for type and owner, and narrows it to 0700. WriteFileAtomically writes, syncs and renames
 * a mkstemp file beside the target, and unlinks that file on any failure.
 */
#include "platform/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

std::string WithoutTrailingSlashes(std::string path) {
    // Keeps a lone "/", so "/a//" becomes "/a" and "/" stays "/".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// mkdir that accepts an existing folder.
bool MakeFolderIfMissing(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0) {
        return true;
    }
    if (errno != EEXIST) {
        return false;
    }
    // EEXIST also comes from a file or a dangling link of that name, so the name is checked to be
    // a folder.
    if (!IsFolder(path)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

bool MakeParents(const std::string& path) {
    // Searching from index 1 skips the leading "/"; for "/a/b/c" it makes "/a" and "/a/b", leaving
    // the last part to the caller. Parents are created with mode 0700; existing ones are not
    // changed.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (!MakeFolderIfMissing(path.substr(0, slash))) {
            return false;
        }
    }
    return true;
}

// The folder must be ours; it is then narrowed to 0700 when it was wider.
bool MakeOwnedAndPrivate(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        return false;
    }
    // lstat does not follow links, so a link to a folder is refused here with EPERM.
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
        errno = EPERM;
        return false;
    }
    if ((info.st_mode & 07777) != 0700 && chmod(path.c_str(), 0700) != 0) {
        return false;
    }
    return true;
}

bool WriteAll(int fd, const std::string& contents) {
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        ssize_t written = write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool MakePrivateFolder(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    std::string folder = WithoutTrailingSlashes(path);
    return MakeParents(folder) && MakeFolderIfMissing(folder) && MakeOwnedAndPrivate(folder);
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int OpenRegularFile(const std::string& path, int flags, unsigned int mode) {
    // O_NONBLOCK keeps open from waiting on a FIFO, and fstat checks the file actually opened
    // rather than the path.
    int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    // The descriptor behaves as the caller's flags say from here on.
    if ((flags & O_NONBLOCK) == 0) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}

bool MakeFolderOrUseExisting(const std::string& path) {
    if (mkdir(path.c_str(), 0755) == 0) {
        return true;
    }
    struct stat info {};
    return errno == EEXIST && lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ReadWholeFile(const std::string& path, std::string& contents) {
    contents.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char block[64 * 1024];
    ssize_t count = 0;
    // A read of 0 ends the loop at end of file; EINTR retries.
    while ((count = read(fd, block, sizeof(block))) != 0) {
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            int savedErrno = errno;
            close(fd);
            contents.clear();
            errno = savedErrno;
            return false;
        }
        contents.append(block, static_cast<std::size_t>(count));
    }
    close(fd);
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& contents, unsigned int mode) {
    // The template sits beside the path, so the rename stays on one file system; "/x/a" becomes
    // "/x/a.tmp.XXXXXX", with the Xs filled in by mkstemp.
    std::vector<char> temporary(path.begin(), path.end());
    const std::string suffix = ".tmp.XXXXXX";
    temporary.insert(temporary.end(), suffix.begin(), suffix.end());
    temporary.push_back('\0');
    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    bool ok = WriteAll(fd, contents) && fchmod(fd, static_cast<mode_t>(mode)) == 0 && fsync(fd) == 0;
    // errno is kept from the first failure, whether of the writes or of close, for the caller.
    int savedErrno = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && rename(temporary.data(), path.c_str()) == 0) {
        return true;
    }
    if (ok) {
        savedErrno = errno;
    }
    unlink(temporary.data());
    errno = savedErrno;
    return false;
}

std::int64_t GetFreeSpace(const std::string& path) {
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0) {
        return -1;
    }
    // f_bavail counts the blocks free to unprivileged users in units of f_frsize; both are widened
    // before multiplying.
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}
