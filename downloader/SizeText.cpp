/*
 * Formats byte counts: FormatSize picks the largest binary unit not above the value and prints two
 * decimals, with unit names chosen by each caller. FormatFreeSpace prints whole GiB.
 */
#include "downloader/SizeText.h"

#include "common/StringUtil.h"

namespace {

constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = kKiB * 1024;
constexpr std::uint64_t kGiB = kMiB * 1024;

struct SizeUnits {
    const char* bytes;
    const char* kib;
    const char* mib;
    const char* gib;
};

std::string FormatSize(std::uint64_t bytes, const SizeUnits& units) {
    const float size = static_cast<float>(bytes);
    if (bytes < kKiB) {
        return FormatString("%d%s", static_cast<int>(bytes), units.bytes);
    }
    if (bytes < kMiB) {
        // 1536 bytes gives "1.50KB" in FormatTaskSize; 3 GiB gives "3.00G" there and "3.00GB" in
        // FormatPolledSize.
        return FormatString("%0.2f%s", size / static_cast<float>(kKiB), units.kib);
    }
    if (bytes < kGiB) {
        return FormatString("%0.2f%s", size / static_cast<float>(kMiB), units.mib);
    }
    return FormatString("%0.2f%s", size / static_cast<float>(kGiB), units.gib);
}

}  // namespace

std::string FormatTaskSize(std::uint64_t bytes) {
    return FormatSize(bytes, {"Bytes", "KB", "M", "G"});
}

std::string FormatPolledSize(std::uint64_t bytes) {
    return FormatSize(bytes, {"B", "KB", "MB", "GB"});
}

std::string FormatFreeSpace(const std::string& fileSystem, std::int64_t freeBytes) {
    // Only whole GiB count: 5.7 GiB free shows as "5.0G", and less than 1 GiB or a negative value
    // as "0.0G".
    const std::int64_t wholeGiB = freeBytes > 0 ? freeBytes / static_cast<std::int64_t>(kGiB) : 0;
    return FormatString("%s盘剩余空间: %0.1fG", fileSystem.c_str(), static_cast<double>(wholeGiB));
}
