#pragma once
// The largest single upload in bytes: 2^37 until a user-information reply names a non-zero maximum. Written
// by the session's threads, read by the upload paths.
#include <atomic>
#include <cstdint>

inline constexpr std::int64_t kDefaultMaxUploadFileSize = 137438953472;

extern std::atomic<std::int64_t> g_maxUploadFileSize;
