#pragma once
// Timers that call back on the queue's own thread. Deleting a timer waits for a callback of it that is
// running at that moment (unless the callback deletes its own timer), so after DeleteTimer returns the
// callback's data may be freed.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class TimerQueue {
public:
    using TimerId = std::uint64_t;

    TimerQueue();
    // Deletes every timer (waiting for a running callback) and ends the thread.
    ~TimerQueue();
    TimerQueue(const TimerQueue&) = delete;
    TimerQueue& operator=(const TimerQueue&) = delete;

    // First call after dueMs, then every periodMs (0: once). Returns the timer's id, never 0.
    TimerId CreateTimer(std::function<void()> callback, int dueMs, int periodMs);
    // New due time and period for an existing timer; false for an unknown id.
    bool ChangeTimer(TimerId id, int dueMs, int periodMs);
    // False for an unknown id.
    bool DeleteTimer(TimerId id);

private:
    using Clock = std::chrono::steady_clock;
    struct Timer {
        std::shared_ptr<std::function<void()>> callback;
        Clock::time_point due;
        std::chrono::milliseconds period;
    };

    void Loop();
    // The timer due first, or end() when none is due at all.
    std::map<TimerId, Timer>::iterator NextDue();
    void RunDue(std::unique_lock<std::mutex>& lock, TimerId id);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::condition_variable m_callbackDone;
    std::map<TimerId, Timer> m_timers;
    TimerId m_nextId = 1;
    TimerId m_running = 0;
    bool m_ending = false;
    std::thread m_thread;
};
