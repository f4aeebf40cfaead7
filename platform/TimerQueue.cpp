/*
 * Runs timer callbacks on one thread driven by Loop: under m_mutex it picks the earliest due
 * timer, sleeps on m_changed until then or until any change, and has RunDue call the callback with
 * the lock released. m_running names the timer whose callback is running, so DeleteTimer can wait
 * on m_callbackDone; ids start at 1, so 0 means none.
 */
#include "platform/TimerQueue.h"

#include "platform/SignalStack.h"

namespace {

// A negative due time fires at once, and a negative period makes a one-shot timer.
std::chrono::milliseconds NonNegative(int ms) {
    return std::chrono::milliseconds(ms > 0 ? ms : 0);
}

}  // namespace

// m_thread is the last member, so the map, mutex and flags exist before Loop starts.
TimerQueue::TimerQueue() : m_thread([this] { Loop(); }) {}

TimerQueue::~TimerQueue() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
        m_timers.clear();
    }
    m_changed.notify_all();
    m_thread.join();
}

TimerQueue::TimerId TimerQueue::CreateTimer(std::function<void()> callback, int dueMs, int periodMs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    TimerId id = m_nextId++;
    m_timers[id] = Timer{std::make_shared<std::function<void()>>(std::move(callback)),
                         Clock::now() + NonNegative(dueMs), NonNegative(periodMs)};
    m_changed.notify_all();
    return id;
}

bool TimerQueue::ChangeTimer(TimerId id, int dueMs, int periodMs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_timers.find(id);
    if (found == m_timers.end()) {
        return false;
    }
    found->second.due = Clock::now() + NonNegative(dueMs);
    found->second.period = NonNegative(periodMs);
    m_changed.notify_all();
    return true;
}

bool TimerQueue::DeleteTimer(TimerId id) {
    std::unique_lock<std::mutex> lock(m_mutex);
    bool existed = m_timers.erase(id) > 0;
    // On the queue's own thread the running callback is the caller itself, and waiting for it
    // would never end.
    if (std::this_thread::get_id() != m_thread.get_id()) {
        m_callbackDone.wait(lock, [this, id] { return m_running != id; });
    }
    m_changed.notify_all();
    return existed;
}

std::map<TimerQueue::TimerId, TimerQueue::Timer>::iterator TimerQueue::NextDue() {
    auto next = m_timers.end();
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->second.due != Clock::time_point::max() &&
            (next == m_timers.end() || it->second.due < next->second.due)) {
            next = it;
        }
    }
    return next;
}

void TimerQueue::RunDue(std::unique_lock<std::mutex>& lock, TimerId id) {
    // The id comes from NextDue under the same lock, so this finds the timer rather than inserting
    // one; the next due time counts from now, so a 100 ms timer that fires late at 130 next fires
    // at 230.
    Timer& timer = m_timers[id];
    // Copied so the callback survives DeleteTimer erasing the timer while it runs.
    std::shared_ptr<std::function<void()>> callback = timer.callback;
    // A one-shot timer stays until it is deleted, but never fires again.
    timer.due = timer.period.count() > 0 ? Clock::now() + timer.period : Clock::time_point::max();
    m_running = id;
    lock.unlock();
    (*callback)();
    lock.lock();
    m_running = 0;
    m_callbackDone.notify_all();
}

void TimerQueue::Loop() {
    PrepareAlternateSignalStack();
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_ending) {
        auto next = NextDue();
        if (next == m_timers.end()) {
            m_changed.wait(lock);
        } else if (next->second.due > Clock::now()) {
            // A copy: the timer may be deleted while this thread waits.
            const Clock::time_point due = next->second.due;
            m_changed.wait_until(lock, due);
        } else {
            RunDue(lock, next->first);
        }
    }
}
