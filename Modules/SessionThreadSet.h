#pragma once
// The session's short threads (verification code, phone binding): started and forgotten by the caller,
// yet joined at shut-down, so that none of them outlives the session. Threads that have ended are joined
// whenever a new one starts.
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

class CSessionThreadSet {
public:
    CSessionThreadSet() = default;
    ~CSessionThreadSet();
    CSessionThreadSet(const CSessionThreadSet&) = delete;
    CSessionThreadSet& operator=(const CSessionThreadSet&) = delete;

    // Runs the work on a new thread; false when no thread can be made.
    bool Start(std::function<void()> work);
    // Waits until every thread started so far has ended.
    void JoinAll();
    // True while a thread started so far has not ended (those that have are joined here).
    bool HasRunning();

private:
    void JoinEndedLocked();

    struct Entry {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };

    std::mutex m_lock;
    std::list<Entry> m_threads;
};
