#include "platform/ThreadBase.h"

#include <system_error>

#include "platform/SignalStack.h"

CThreadBase::CThreadBase() : m_running(std::make_shared<std::atomic<bool>>(false)), m_stop(true, false) {}

CThreadBase::~CThreadBase() {
    m_stop.Set();
    if (!m_thread.joinable()) {
        return;
    }
    if (m_thread.get_id() == std::this_thread::get_id()) {
        // Deleted from its own Run: the thread ends when Run returns.
        m_thread.detach();
    } else {
        m_thread.join();
    }
}

bool CThreadBase::Start() {
    if (m_thread.joinable()) {
        return false;
    }
    m_stop.Reset();
    m_running->store(true);
    // Held until m_thread is assigned, so that Run (which may delete the object) sees the handle.
    std::unique_lock<std::mutex> assigning(m_startMutex);
    try {
        m_thread = std::thread([this, running = m_running] {
            PrepareAlternateSignalStack();
            { std::lock_guard<std::mutex> assigned(m_startMutex); }
            Run();
            running->store(false);
        });
    } catch (const std::system_error&) {
        m_running->store(false);
        return false;
    }
    return true;
}

void CThreadBase::Stop() {
    m_stop.Set();
}

void CThreadBase::Join() {
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
        m_thread.join();
    }
}
