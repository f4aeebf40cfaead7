/*
 * Turns polled byte counts into what a task row shows. Sizes and speeds become text in binary
 * units, speeds are smoothed from one poll to the next, and MakeProgressView gives the progress
 * bar's value and label.
 */
#include "client/ui/tasks/TransferTexts.h"

#include <cstdio>

namespace {

constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = kKiB * 1024;
constexpr std::uint64_t kGiB = kMiB * 1024;

// The value in the largest binary unit it reaches, as the rows print it: the quotient in double
// precision, then single precision, with two decimals.
std::wstring FormatInUnits(std::uint64_t value, const char* suffix, const char* bytesFormat) {
    char text[64];
    if (value < kKiB) {
        std::snprintf(text, sizeof(text), bytesFormat, static_cast<unsigned long long>(value));
    } else {
        // The unit is the largest the value reaches: 1536 bytes gives KB and 1.5, printed
        // "1.50KB"; 5,000,000 gives MB and about 4.768, printed "4.77MB".
        const std::uint64_t unit = value < kMiB ? kKiB : value < kGiB ? kMiB : kGiB;
        const char* unitName = value < kMiB ? "KB" : value < kGiB ? "MB" : "GB";
        const float quotient = static_cast<float>(static_cast<double>(value) / static_cast<double>(unit));
        std::snprintf(text, sizeof(text), "%0.2f%s%s", static_cast<double>(quotient), unitName, suffix);
    }
    // The text is ASCII, so every byte is one character.
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

}  // namespace

std::wstring FormatSizeText(std::uint64_t bytes) {
    return FormatInUnits(bytes, "", "%lluB");
}

std::wstring FormatSpeedText(std::uint64_t bytesPerSecond) {
    return FormatInUnits(bytesPerSecond, "/s", "%lluB/s ");
}

std::uint64_t NextSpeed(std::uint64_t speed, std::uint64_t completed, std::uint64_t previous) {
    // Example: a speed of 1000, with 5000 bytes completed after 3000, gives 2000 arrived and 750 +
    // 500 = 1250; both divisions truncate.
    const std::uint64_t arrived = completed > previous ? completed - previous : 0;
    return (3 * speed) / 4 + arrived / 4;
}

ProgressView MakeProgressView(std::uint64_t total, std::uint64_t completed, const std::wstring& speedText) {
    ProgressView view;
    if (total == 0) {
        view.label = FormatSizeText(completed) + L" (" + speedText + L")";
        return view;
    }
    // Equality is checked before the percentage, so an exactly complete transfer shows "100%"
    // without a speed and is marked done.
    if (completed == total) {
        view.value = 100;
        view.label = L"100%";
        view.done = true;
        return view;
    }
    const float percent =
        completed > total
            ? 100.0f
            : static_cast<float>(static_cast<double>(completed) * 100.0 / static_cast<double>(total));
    // The bar takes the percentage truncated: 1,234 of 10,000 gives 12.34, the value 12 and the
    // label "12.34% (" followed by the speed text and ")".
    view.value = static_cast<int>(percent);
    char text[32];
    std::snprintf(text, sizeof(text), "%0.2f%% (", static_cast<double>(percent));
    view.label = std::wstring(text, text + std::char_traits<char>::length(text)) + speedText + L")";
    return view;
}
