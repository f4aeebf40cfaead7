#pragma once
// What a task row shows of its numbers: the size and speed texts, the smoothed speed and the progress
// bar's value and label. Pure functions of the polled values.
#include <cstdint>
#include <string>

// Bytes as "%dB" below 1024, else "%0.2fKB", "%0.2fMB" or "%0.2fGB" (binary units).
std::wstring FormatSizeText(std::uint64_t bytes);
// Bytes per second as "%dB/s " (with a blank at the end) below 1024, else "%0.2fKB/s", "%0.2fMB/s" or
// "%0.2fGB/s".
std::wstring FormatSpeedText(std::uint64_t bytesPerSecond);

// The speed after one more poll, one second after the previous one: three quarters of the last speed
// plus a quarter of the bytes that arrived since (the engine's completed size minus its previous one).
// A completed size below the previous one (the transfer started again from the beginning) counts as no
// progress, so the speed never wraps round to a huge number.
std::uint64_t NextSpeed(std::uint64_t speed, std::uint64_t completed, std::uint64_t previous);

struct ProgressView {
    int value = 0;       // 0 to 100
    std::wstring label;  // "100%" when done, else "%0.2f%% (speed text)", or "size text (speed text)"
    bool done = false;   // completed equals a non-zero total
};

// The progress of completed bytes out of total. A total of 0 means the length is unknown (content whose
// size nobody announced): the label gives the bytes done and the speed, without a percentage, and the
// bar stays at 0. A completed size above the total (a file that grew, a total that was wrong) shows
// 100 %, never more.
ProgressView MakeProgressView(std::uint64_t total, std::uint64_t completed, const std::wstring& speedText);
