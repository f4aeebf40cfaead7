/*
 * Unpacks an entire zip archive held in memory into a map from path to bytes, using minizip driven
 * by memory-backed I/O callbacks. Open points the callbacks at a MemoryFile on its own stack,
 * reads every entry up front and closes the archive, so afterwards the caller's buffer is no
 * longer needed and Read serves copies from the map. Any failed entry, or exceeding the size cap,
 * empties the map and makes Open return false.
 */
#include "uilib/builder/ZipArchive.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace UiLib {

namespace {

// minizip's file functions over a block of memory.
struct MemoryFile {
    // SeekMemory refuses any target past size; ReadMemory advances position only by what it
    // copied.
    const unsigned char* data;
    ZPOS64_T size;
    ZPOS64_T position;
};

// opaque is the MemoryFile itself. Opening rewinds it and returns it as the stream, so all the
// callbacks share one cursor.
voidpf OpenMemory(voidpf opaque, const void* /*filename*/, int /*mode*/) {
    auto* source = static_cast<MemoryFile*>(opaque);
    source->position = 0;
    return source;
}

// Reads stop short at the end: with size 100, position 90 and a request of 32, it copies 10 and
// returns 10.
uLong ReadMemory(voidpf /*opaque*/, voidpf stream, void* buffer, uLong size) {
    auto* file = static_cast<MemoryFile*>(stream);
    ZPOS64_T left = file->size - file->position;
    uLong count = static_cast<uLong>(std::min<ZPOS64_T>(size, left));
    std::memcpy(buffer, file->data + file->position, count);
    file->position += count;
    return count;
}

// The archive is only read; any write reports zero bytes written.
uLong WriteMemory(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T TellMemory(voidpf /*opaque*/, voidpf stream) {
    return static_cast<MemoryFile*>(stream)->position;
}

// Seeking past the end fails. With size 100, an offset of 20 from the end gives 120, which is
// greater than 100, so it returns -1; an offset of 0 from the end puts position at 100.
long SeekMemory(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
    auto* file = static_cast<MemoryFile*>(stream);
    ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_CUR   ? file->position
                    : origin == ZLIB_FILEFUNC_SEEK_END ? file->size
                                                       : 0;
    if (base + offset > file->size) {
        return -1;
    }
    file->position = base + offset;
    return 0;
}

int CloseMemory(voidpf, voidpf) {
    return 0;
}
int ErrorMemory(voidpf, voidpf) {
    return 0;
}

// Far more than the skins of a program hold. The sizes an archive claims are believed only up to
// this, so a few bytes of archive cannot make it allocate gigabytes.
constexpr std::uint64_t kMaxUnpackedBytes = 256u << 20;

// "\a\b.png" becomes "a/b.png". Leading slashes are stripped, so "/x" and "x" name the same entry.
std::string NormalisePath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    while (!path.empty() && path[0] == '/') {
        path.erase(0, 1);
    }
    return path;
}

}  // namespace

bool CZipArchive::Open(const void* data, std::size_t size) {
    files_.clear();
    MemoryFile source{static_cast<const unsigned char*>(data), size, 0};
    zlib_filefunc64_def functions{};
    functions.zopen64_file = OpenMemory;
    functions.zread_file = ReadMemory;
    functions.zwrite_file = WriteMemory;
    functions.ztell64_file = TellMemory;
    functions.zseek64_file = SeekMemory;
    functions.zclose_file = CloseMemory;
    functions.zerror_file = ErrorMemory;
    functions.opaque = &source;
    // The name passed here is ignored by OpenMemory; the data comes only through functions.opaque.
    unzFile zip = unzOpen2_64("memory", &functions);
    if (zip == nullptr) {
        return false;
    }
    bool ok = true;
    std::uint64_t unpacked = 0;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        char name[1024];
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) {
            ok = false;
            break;
        }
        std::string path = NormalisePath(name);
        // Directory entries, which end in "/", and entries with empty names store nothing.
        if (path.empty() || path.back() == '/') {
            continue;
        }
        // The check is written as a subtraction so the running sum cannot overflow. With 250 MiB
        // already counted, an entry claiming 10 MiB fails because 10 is greater than the 6 MiB
        // left.
        if (info.uncompressed_size > kMaxUnpackedBytes - unpacked) {
            ok = false;
            break;
        }
        unpacked += info.uncompressed_size;
        if (unzOpenCurrentFile(zip) != UNZ_OK) {
            ok = false;
            break;
        }
        std::string bytes(static_cast<size_t>(info.uncompressed_size), '\0');
        // Zero-length files skip the read, and their empty string is stored as is.
        int read =
            bytes.empty() ? 0 : unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        unzCloseCurrentFile(zip);
        // The count read must equal the claimed size; a short read or a negative error code fails
        // the whole Open.
        if (read != static_cast<int>(bytes.size())) {
            ok = false;
            break;
        }
        // Names that normalise to the same path collide, and the later entry replaces the earlier
        // one.
        files_[path] = std::move(bytes);
    }
    unzClose(zip);
    if (!ok) {
        files_.clear();
    }
    return ok;
}

// The lookup path is normalised the same way, so "\img\a.png" finds "img/a.png". On success the
// bytes are copied into the caller's string.
bool CZipArchive::Read(const std::string& path, std::string& bytes) const {
    auto it = files_.find(NormalisePath(path));
    if (it == files_.end()) {
        return false;
    }
    bytes = it->second;
    return true;
}

}  // namespace UiLib
