#pragma once
// A worker thread object: Start runs Run on a new thread; Stop asks it to end; Join waits for it. A thread
// is never killed: Run must look at StopRequested (or wait on the stop event) and return.
//
// A derived class calls Stop() and Join() in its own destructor, because Run belongs to it; the base
// destructor only makes sure that no thread outlives the object.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Sync.h"

class CThreadBase {
public:
    CThreadBase();
    virtual ~CThreadBase();
    CThreadBase(const CThreadBase&) = delete;
    CThreadBase& operator=(const CThreadBase&) = delete;

    // False when the thread runs already (or ran and was not joined) or cannot be made.
    bool Start();
    // Sets the stop event; a derived class may add its own wake-up and must call this one.
    virtual void Stop();
    // Waits until Run has returned; does nothing on the thread itself or when no thread was started.
    void Join();
    bool IsRunning() const { return m_running->load(); }

protected:
    virtual void Run() = 0;
    bool StopRequested() { return m_stop.Wait(0); }
    // Manual-reset; set by Stop, cleared by Start.
    Event& StopEvent() { return m_stop; }

private:
    std::thread m_thread;
    std::mutex m_startMutex;
    // Shared with the thread, which may outlive the object when Run deleted it.
    std::shared_ptr<std::atomic<bool>> m_running;
    Event m_stop;
};
