#pragma once
// The wake-up of one UI thread's message loop: posted work from any thread notifies it, the loop
// waits on it when it has nothing to do. A notification that comes before the wait is not lost.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace UiLib {

class CWakeSignal {
public:
    void Notify();
    // Waits until notified or until realTimeoutMs of real time passed (-1: no limit).
    // True when a notification was consumed.
    bool Wait(std::int64_t realTimeoutMs);
    // A backend whose loop blocks elsewhere (a native event loop) is woken through this hook too.
    void SetNotifyHook(std::function<void()> hook);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool pending_ = false;
    std::function<void()> hook_;
};

}  // namespace UiLib
