#pragma once
// Download of the user's avatar into memory and its decoding. The transfer is bounded: a connect and an
// overall time-out, a cap on the picture's size, and an abort flag that the session raises at shut-down,
// so that a stalled avatar host can hold up neither the sign-in nor the program's end.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

class Image;

struct AvatarDownloadLimits {
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds timeout{20000};
    std::size_t maxBytes = 4 * 1024 * 1024;
};

// Process-wide; tests shorten them.
void SetAvatarDownloadLimits(const AvatarDownloadLimits& limits);
AvatarDownloadLimits GetAvatarDownloadLimits();

// GET of the address and decoding of the body; null for an empty address (no request), a failed or
// aborted transfer, a status outside 200..300, a body above the cap or bytes that are no picture.
std::shared_ptr<const Image> DownloadAvatar(const std::string& address, const std::atomic<bool>* abort);
