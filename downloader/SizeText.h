#pragma once
// The size texts of the download shell. Quotients are computed in single precision, as the windows have
// always shown them.
#include <cstdint>
#include <string>

// A task's size as the new-task dialog and a new row show it: "%dBytes" below 1024 bytes, then "%0.2fKB",
// "%0.2fM" below 1 GiB and "%0.2fG".
std::string FormatTaskSize(std::uint64_t bytes);

// A task's size as a row shows it after each poll: "%dB", "%0.2fKB", "%0.2fMB", "%0.2fGB".
std::string FormatPolledSize(std::uint64_t bytes);

// The free space line of the new-task dialog: the file system's name (its mount point) followed by
// "盘剩余空间: " and the free gibibytes rounded down, printed with one decimal ("%0.1fG").
std::string FormatFreeSpace(const std::string& fileSystem, std::int64_t freeBytes);
