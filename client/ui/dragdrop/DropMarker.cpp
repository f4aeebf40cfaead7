/*
 * Names, builds and reads the drop marker: its path in the work folder, content made of a random
 * token, a newline and the ids text, and a bounded read of a copy found elsewhere.
 */
#include "client/ui/dragdrop/DropMarker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "client/LocalPaths.h"
#include "common/StringUtil.h"
#include "platform/FileUtil.h"

std::string DropMarkerPath() {
    const std::string folder = GetTempWorkFolder();
    // An empty work folder gives an empty path, which DoDrag treats as no marker.
    return folder.empty() ? std::string() : folder + kDropMarkerName;
}

bool IsDropMarkerPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    // Only the text after the last '/' (or the whole path when there is none) must equal the name
    // exactly.
    return path.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, kDropMarkerName) == 0;
}

std::string MarkerIdsText(const std::vector<std::string>& ids) {
    if (ids.size() == 1) {
        return ids.front();
    }
    std::string text;
    for (const std::string& id : ids) {
        // Example: {"a", "b"} gives "a;b;", while a single id gets no separator.
        text += id + ";";
    }
    return text;
}

std::string MakeDragToken() {
    std::random_device source;
    std::string token;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        // Four random 32-bit values, each as eight hex digits, give a 32-character token; the
        // buffer of 9 holds the terminator.
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
        token += part;
    }
    return token;
}

std::string MarkerContent(const std::string& token, const std::string& idsText) {
    return token + "\n" + idsText;
}

std::vector<std::string> MarkerIds(const std::string& content) {
    const size_t line = content.find('\n');
    // Ids start after the first newline; content without one has no ids.
    return line == std::string::npos ? std::vector<std::string>()
                                     : SplitString(content.substr(line + 1), ";");
}

bool ReadMarkerCopy(const std::string& path, std::string& content) {
    content.clear();
    // The checks and the read go through one descriptor, so they concern the same file.
    const int fd = OpenRegularFile(path, O_RDONLY | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && info.st_size <= kMaxMarkerSize;
    char block[4096];
    // At most one block past the limit is read before stopping; only an interrupted read is
    // retried.
    while (ok && content.size() <= static_cast<size_t>(kMaxMarkerSize)) {
        const ssize_t count = ::read(fd, block, sizeof block);
        if (count == 0) {
            break;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        ok = count > 0;
        if (ok) {
            content.append(block, static_cast<size_t>(count));
        }
    }
    ::close(fd);
    ok = ok && content.size() <= static_cast<size_t>(kMaxMarkerSize);  // it grew while being read
    if (!ok) {
        content.clear();
    }
    return ok;
}
