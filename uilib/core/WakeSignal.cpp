/*
 * Acts as a one-shot wake flag guarded by a mutex. Notify sets the flag, wakes waiters and calls
 * the optional hook. Wait blocks until the flag is set and then clears it, so a Notify made
 * earlier is still seen.
 */
#include "uilib/core/WakeSignal.h"

#include <chrono>

namespace UiLib {

void CWakeSignal::Notify() {
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = true;
        // The hook is copied under the lock but called after it is released.
        hook = hook_;
    }
    cv_.notify_all();
    if (hook) {
        hook();
    }
}

bool CWakeSignal::Wait(std::int64_t realTimeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (realTimeoutMs < 0) {
        cv_.wait(lock, [this] { return pending_; });
    } else if (!cv_.wait_for(lock, std::chrono::milliseconds(realTimeoutMs), [this] { return pending_; })) {
        return false;
    }
    pending_ = false;
    return true;
}

void CWakeSignal::SetNotifyHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    hook_ = std::move(hook);
}

}  // namespace UiLib
