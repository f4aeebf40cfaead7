#pragma once
// The size pre-request of the new-task dialog: a POST with an empty body to the download address that
// reads the announced length from the response headers and at most the first block of the body (where a
// server that gives no length may explain itself with a JSON "errCode"), then stops.
#include <atomic>
#include <cstdint>
#include <string>

// What the pre-request learnt.
struct stFileInfo {
    std::uint64_t fileSize = 0;  // the announced length; 0 when none came
    long httpStatus = 0;         // 0 when no answer came
    long errCode = 0;  // 0: size known; else the reply's "errCode", kNoFileSizeError or a libcurl code
};

// The error code of an answer that gave neither a length nor an "errCode" of its own.
constexpr long kNoFileSizeError = 1111;

// Time limits of the pre-request, so that a server that never answers cannot keep the dialog waiting.
struct stPreRequestLimits {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
};
void SetPreRequestLimits(const stPreRequestLimits& limits);  // process-wide; tests shorten them
stPreRequestLimits GetPreRequestLimits();

// Runs the pre-request on the calling thread (never the user-interface thread). Only http and https
// addresses are fetched; https peers are verified. `cancel`, when given and set, cuts the transfer short
// (the result is then a libcurl error).
stFileInfo PreRequestFileInfo(const std::string& address, const std::atomic<bool>* cancel = nullptr);
