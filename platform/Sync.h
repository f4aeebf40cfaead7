#pragma once
// Events and counting semaphores with time-outs in milliseconds (-1 waits for ever).
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <vector>

constexpr int kWaitForever = -1;

class Event {
public:
    // A manual-reset event stays set until Reset; an auto-reset event lets one waiter through and clears.
    Event(bool manualReset, bool initialState);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // True when the event was (or became) set within the time-out.
    bool Wait(int timeoutMs = kWaitForever);
    // True when set now; an auto-reset event is cleared by a successful test.
    bool TryWait();

private:
    friend int WaitAny(std::initializer_list<Event*> events, int timeoutMs);
    struct AnyWaiter;

    bool ConsumeLocked();
    void AddWaiter(AnyWaiter* waiter);
    void RemoveWaiter(AnyWaiter* waiter);

    const bool m_manualReset;
    bool m_signalled;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<AnyWaiter*> m_anyWaiters;
};

// Waits until one of the events is set and returns its index; when several are set, the first in list
// order wins (and only that one is consumed). -1 on time-out.
int WaitAny(std::initializer_list<Event*> events, int timeoutMs = kWaitForever);

class Semaphore {
public:
    Semaphore(long initialCount, long maximumCount);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Adds count; false (and nothing added) when the maximum would be passed or count is not positive.
    bool Release(long count = 1);
    // Takes one; false on time-out.
    bool Wait(int timeoutMs = kWaitForever);

private:
    const long m_maximum;
    long m_count;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};
