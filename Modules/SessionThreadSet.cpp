/*
 * Keeps each started thread together with a shared ended flag that the thread raises as its last
 * step. Start and HasRunning first join and drop the entries whose flag is up, and JoinAll and the
 * destructor wait for the rest.
 */
#include "Modules/SessionThreadSet.h"

#include <system_error>

#include "common/CrashDumpWriter.h"

CSessionThreadSet::~CSessionThreadSet() {
    JoinAll();
}

void CSessionThreadSet::JoinEndedLocked() {
    for (auto it = m_threads.begin(); it != m_threads.end();) {
        if (it->ended->load()) {
            it->thread.join();
            it = m_threads.erase(it);
        } else {
            ++it;
        }
    }
}

bool CSessionThreadSet::HasRunning() {
    std::lock_guard<std::mutex> lock(m_lock);
    JoinEndedLocked();
    return !m_threads.empty();
}

bool CSessionThreadSet::Start(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(m_lock);
    JoinEndedLocked();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    try {
        std::thread thread([work = std::move(work), ended] {
            CCrashDumpWriter::PrepareThread();
            work();
            ended->store(true);
        });
        m_threads.push_back(Entry{std::move(thread), ended});
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CSessionThreadSet::JoinAll() {
    std::list<Entry> threads;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Joins outside the lock, so a thread started meanwhile lands in the emptied list and is
        // not waited for here.
        threads.swap(m_threads);
    }
    for (Entry& entry : threads) {
        entry.thread.join();
    }
}
