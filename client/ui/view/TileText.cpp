#include "client/ui/view/TileText.h"

#include <charconv>

namespace {

// The size in the unit with two decimals, rounded as "%0.2f" rounds (a folder of thousands of files
// formats its sizes at once, so this avoids printf).
std::string InUnit(std::int64_t size, std::int64_t unit, const char* name) {
    char text[64];
    const auto written =
        std::to_chars(text, text + sizeof(text), static_cast<double>(size) / static_cast<double>(unit),
                      std::chars_format::fixed, 2);
    return std::string(text, written.ptr) + name;
}

}  // namespace

std::string FormatTileSizeText(std::int64_t size) {
    constexpr std::int64_t kKiB = 1024;
    constexpr std::int64_t kMiB = kKiB * 1024;
    constexpr std::int64_t kGiB = kMiB * 1024;
    if (size < kKiB) {
        return std::to_string(size) + "B";
    }
    if (size < kMiB) {
        return InUnit(size, kKiB, "KB");
    }
    if (size < kGiB) {
        return InUnit(size, kMiB, "MB");
    }
    return InUnit(size, kGiB, "GB");
}

std::string TileExtensionKey(const std::string& name, bool isFolder) {
    if (isFolder) {
        return kFolderExtension;
    }
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot);
}

bool NameHasExtension(const std::string& name) {
    return name.find('.') != std::string::npos;
}
