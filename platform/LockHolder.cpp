/*
 * Keeps the holder's pid as decimal text at offset 0 of the lock file, truncating before each
 * write so that no digits of an older pid remain.
 */
#include "platform/LockHolder.h"

#include <unistd.h>

#include <charconv>
#include <string>

pid_t ReadRecordedLockHolder(int lockFd) {
    char text[32] = {};
    ssize_t length = pread(lockFd, text, sizeof(text) - 1, 0);
    if (length <= 0) {
        return 0;
    }
    long pid = 0;
    auto [end, problem] = std::from_chars(text, text + length, pid);
    // Anything but a positive number, optionally followed by a newline, reads as no holder.
    if (problem != std::errc() || end == text || pid <= 0 || (end < text + length && *end != '\n')) {
        return 0;
    }
    return static_cast<pid_t>(pid);
}

bool RecordLockHolder(int lockFd) {
    const std::string text = std::to_string(getpid()) + "\n";
    return ftruncate(lockFd, 0) == 0 &&
           pwrite(lockFd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}
