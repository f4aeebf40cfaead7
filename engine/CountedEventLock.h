#pragma once
// A lock made of an atomic counter and an auto-reset event: entering and leaving without contention
// costs one atomic operation; only a thread that finds the lock taken waits on the event.
#include <atomic>

#include "platform/Sync.h"

class CountedEventLock {
public:
    CountedEventLock() : m_event(false, false) {}
    CountedEventLock(const CountedEventLock&) = delete;
    CountedEventLock& operator=(const CountedEventLock&) = delete;

    void Enter() {
        if (m_count.fetch_add(1, std::memory_order_acq_rel) + 1 > 1) {
            m_event.Wait(kWaitForever);
        }
    }

    void Leave() {
        if (m_count.fetch_sub(1, std::memory_order_acq_rel) - 1 > 0) {
            m_event.Set();
        }
    }

private:
    std::atomic<long> m_count{0};
    Event m_event;
};

// Holds a CountedEventLock for the lifetime of a scope.
class CountedEventLockGuard {
public:
    explicit CountedEventLockGuard(CountedEventLock& lock) : m_lock(lock) { m_lock.Enter(); }
    ~CountedEventLockGuard() { m_lock.Leave(); }
    CountedEventLockGuard(const CountedEventLockGuard&) = delete;
    CountedEventLockGuard& operator=(const CountedEventLockGuard&) = delete;

private:
    CountedEventLock& m_lock;
};
