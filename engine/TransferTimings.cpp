/*
 * One process-wide set of timings sits behind a mutex, so each reader copies a whole set and never
 * one half-written. The function-local statics exist from their first call onward.
 */
#include "engine/TransferTimings.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {

std::mutex& TimingsLock() {
    static std::mutex lock;
    return lock;
}

TransferTimings& CurrentTimings() {
    static TransferTimings timings;
    return timings;
}

}  // namespace

TransferTimings GetTransferTimings() {
    std::lock_guard<std::mutex> guard(TimingsLock());
    return CurrentTimings();
}

void SetTransferTimings(const TransferTimings& timings) {
    std::lock_guard<std::mutex> guard(TimingsLock());
    CurrentTimings() = timings;
}

void SleepMilliseconds(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
