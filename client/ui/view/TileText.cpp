#include "client/ui/view/TileText.h"

#include "common/StringUtil.h"

std::string FormatTileSizeText(std::int64_t size) {
    constexpr std::int64_t kKiB = 1024;
    constexpr std::int64_t kMiB = kKiB * 1024;
    constexpr std::int64_t kGiB = kMiB * 1024;
    const double bytes = static_cast<double>(size);
    if (size < kKiB) {
        return FormatString("%lldB", static_cast<long long>(size));
    }
    if (size < kMiB) {
        return FormatString("%0.2fKB", bytes / static_cast<double>(kKiB));
    }
    if (size < kGiB) {
        return FormatString("%0.2fMB", bytes / static_cast<double>(kMiB));
    }
    return FormatString("%0.2fGB", bytes / static_cast<double>(kGiB));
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
