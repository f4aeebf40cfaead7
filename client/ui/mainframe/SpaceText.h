#pragma once
// The texts of the quota bar: "%dB" below 1 KiB, then "%0.2fKB", "%0.2fMB", "%0.2fGB" and "%0.2fTB",
// each value scaled in single precision. The used size stays in gigabytes above 1 GiB.
#include <cstdint>
#include <string>

std::string FormatQuotaSize(std::int64_t bytes);
std::string FormatUsedSize(std::int64_t bytes);
// "used/quota" and the bar's value (used / quota in percent, capped at 100; 0 for a zero quota).
std::string FormatSpaceText(std::int64_t used, std::int64_t quota);
int SpacePercent(std::int64_t used, std::int64_t quota);
