#pragma once
// A zip archive held in memory (skins linked into a program), read with minizip.
#include <cstddef>
#include <map>
#include <string>

namespace UiLib {

class CZipArchive {
public:
    // Reads every file of the archive; false when the data is not a readable zip archive or unpacks
    // to more than 256 MiB.
    bool Open(const void* data, std::size_t size);
    // A file by its path inside the archive ("/" or "\" as separator, case-sensitive).
    bool Read(const std::string& path, std::string& bytes) const;
    std::size_t FileCount() const { return files_.size(); }

private:
    std::map<std::string, std::string> files_;
};

}  // namespace UiLib
