/*
 * Picks the largest binary unit not above the value and prints it with two decimals. The used size
 * never goes past gigabytes; the quota may reach terabytes.
 */
#include "client/ui/mainframe/SpaceText.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMiB = kKiB * 1024;
constexpr std::int64_t kGiB = kMiB * 1024;
constexpr std::int64_t kTiB = kGiB * 1024;

// The value is multiplied by the unit's reciprocal in float, so 1536 bytes at KiB prints "1.50KB".
std::string Scaled(std::int64_t bytes, std::int64_t unit, const char* suffix) {
    char text[64];
    const float factor = 1.0f / static_cast<float>(unit);
    std::snprintf(text, sizeof text, "%0.2f%s", static_cast<double>(static_cast<float>(bytes) * factor),
                  suffix);
    return text;
}

std::string FormatSize(std::int64_t bytes, bool terabytes) {
    if (bytes < kKiB) {
        return std::to_string(bytes) + "B";
    }
    if (bytes < kMiB) {
        return Scaled(bytes, kKiB, "KB");
    }
    if (bytes < kGiB) {
        return Scaled(bytes, kMiB, "MB");
    }
    // With terabytes false, 2 TiB used prints as "2048.00GB".
    if (bytes < kTiB || !terabytes) {
        return Scaled(bytes, kGiB, "GB");
    }
    return Scaled(bytes, kTiB, "TB");
}

}  // namespace

std::string FormatQuotaSize(std::int64_t bytes) {
    return FormatSize(bytes, true);
}

std::string FormatUsedSize(std::int64_t bytes) {
    return FormatSize(bytes, false);
}

std::string FormatSpaceText(std::int64_t used, std::int64_t quota) {
    return FormatUsedSize(used) + "/" + FormatQuotaSize(quota);
}

int SpacePercent(std::int64_t used, std::int64_t quota) {
    if (quota <= 0) {
        return 0;
    }
    // The ratio is capped at 1 and truncated: used 1 and quota 3 give 33.
    const float ratio = std::min(1.0f, static_cast<float>(used) / static_cast<float>(quota));
    return static_cast<int>(ratio * 100);
}
