/*
 * Builds events and counting semaphores on a mutex and condition variable each, with WaitFor
 * turning a millisecond time-out into either an unbounded wait or a wait until a deadline. WaitAny
 * cannot wait on several condition variables at once, so it registers a stack AnyWaiter with every
 * event; Set pokes it, and WaitAny then polls the events again in list order. Locks are always
 * taken as event mutex first, then waiter mutex.
 */
#include "platform/Sync.h"

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Waits on the condition until the predicate holds or the time-out passes; returns the predicate.
template <typename Predicate>
bool WaitFor(std::condition_variable& condition, std::unique_lock<std::mutex>& lock, int timeoutMs,
             Predicate predicate) {
    // A negative time-out has no limit, and a predicate wait returns only once the predicate
    // holds, hence true.
    if (timeoutMs < 0) {
        condition.wait(lock, predicate);
        return true;
    }
    return condition.wait_until(lock, Clock::now() + std::chrono::milliseconds(timeoutMs), predicate);
}

}  // namespace

// A thread in WaitAny registers one of these with every event it waits on; Set wakes it.
struct Event::AnyWaiter {
    std::mutex mutex;
    std::condition_variable woken;
    // WaitAny tests this flag rather than relying on the notify, so a poke that comes before it
    // sleeps, or a spurious wake-up, is handled.
    bool poked = false;

    void Poke() {
        std::lock_guard<std::mutex> lock(mutex);
        poked = true;
        woken.notify_one();
    }
};

Event::Event(bool manualReset, bool initialState) : m_manualReset(manualReset), m_signalled(initialState) {}

void Event::Set() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = true;
    // Every waiter wakes, but on an auto-reset event the first to reach ConsumeLocked clears the
    // flag and the others find it false and sleep again.
    m_changed.notify_all();
    for (AnyWaiter* waiter : m_anyWaiters) {
        waiter->Poke();
    }
}

void Event::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = false;
}

bool Event::ConsumeLocked() {
    if (!m_signalled) {
        return false;
    }
    if (!m_manualReset) {
        m_signalled = false;
    }
    return true;
}

bool Event::Wait(int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!WaitFor(m_changed, lock, timeoutMs, [this] { return m_signalled; })) {
        return false;
    }
    return ConsumeLocked();
}

bool Event::TryWait() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return ConsumeLocked();
}

void Event::AddWaiter(AnyWaiter* waiter) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_anyWaiters.push_back(waiter);
}

void Event::RemoveWaiter(AnyWaiter* waiter) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_anyWaiters.erase(std::remove(m_anyWaiters.begin(), m_anyWaiters.end(), waiter), m_anyWaiters.end());
}

namespace {

int FirstSet(std::initializer_list<Event*> events) {
    int index = 0;
    for (Event* event : events) {
        if (event->TryWait()) {
            return index;
        }
        ++index;
    }
    return -1;
}

}  // namespace

int WaitAny(std::initializer_list<Event*> events, int timeoutMs) {
    int ready = FirstSet(events);
    // A time-out of 0 is a poll, giving -1 when nothing is set.
    if (ready >= 0 || timeoutMs == 0) {
        return ready;
    }
    Event::AnyWaiter waiter;
    for (Event* event : events) {
        event->AddWaiter(&waiter);
    }
    // Fixed once, so waking for an event that another thread consumed first does not lengthen the
    // total wait.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        {
            // Cleared before the events are looked at, so a Set after the look still wakes the wait.
            std::lock_guard<std::mutex> lock(waiter.mutex);
            waiter.poked = false;
        }
        ready = FirstSet(events);
        if (ready >= 0) {
            break;
        }
        std::unique_lock<std::mutex> lock(waiter.mutex);
        auto poked = [&waiter] { return waiter.poked; };
        if (timeoutMs < 0) {
            waiter.woken.wait(lock, poked);
        } else if (!waiter.woken.wait_until(lock, deadline, poked)) {
            // Unlocked first because TryWait takes an event mutex, and Set holds that mutex while
            // it pokes; keeping the waiter's mutex here would invert the lock order.
            lock.unlock();
            ready = FirstSet(events);
            break;
        }
    }
    // Every event must drop the pointer before the stack waiter goes away.
    for (Event* event : events) {
        event->RemoveWaiter(&waiter);
    }
    return ready;
}

Semaphore::Semaphore(long initialCount, long maximumCount) : m_maximum(maximumCount), m_count(initialCount) {}

bool Semaphore::Release(long count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Written as a subtraction so the sum cannot overflow: with maximum 5 and count 3, Release(3)
    // tests 3 > 2 and adds nothing.
    if (count <= 0 || count > m_maximum - m_count) {
        return false;
    }
    m_count += count;
    if (count == 1) {
        m_changed.notify_one();
    } else {
        m_changed.notify_all();
    }
    return true;
}

bool Semaphore::Wait(int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!WaitFor(m_changed, lock, timeoutMs, [this] { return m_count > 0; })) {
        return false;
    }
    --m_count;
    return true;
}
