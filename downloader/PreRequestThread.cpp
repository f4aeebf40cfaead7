/*
 * Runs each pre-request on its own std::thread. The thread shares the cancel and done flags
 * through shared_ptr copies, so it can outlive its CPreRequestThread. On destruction a finished
 * thread is joined, and a running one is cancelled and parked in g_abandoned for
 * JoinAbandonedPreRequests.
 */
#include "downloader/PreRequestThread.h"

#include <mutex>
#include <vector>

#include "downloader/PostedRecord.h"
#include "uilib/core/UiBackend.h"

namespace {

std::mutex g_abandonedLock;
std::vector<std::thread> g_abandoned;

}  // namespace

void CPreRequestThread::Start(HWND window, std::string address) {
    UI_THREAD_ONLY();
    if (m_thread.joinable()) {
        return;
    }
    auto uiQueue = UiLib::CMessageQueue::Current();
    m_thread = std::thread([uiQueue, window, address = std::move(address), cancel = m_cancel, done = m_done] {
        auto info = std::make_unique<stFileInfo>(PreRequestFileInfo(address, cancel.get()));
        // A result that finishes after the dialog went is dropped here.
        if (!cancel->load()) {
            PostRecordToWindow(uiQueue, window, WM_FILEINFO_READY, std::move(info));
        }
        done->store(true);
    });
}

CPreRequestThread::~CPreRequestThread() {
    if (!m_thread.joinable()) {
        return;
    }
    if (m_done->load()) {
        m_thread.join();  // it has nothing left to do but return
        return;
    }
    m_cancel->store(true);
    std::lock_guard<std::mutex> lock(g_abandonedLock);
    g_abandoned.push_back(std::move(m_thread));
}

void JoinAbandonedPreRequests() {
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(g_abandonedLock);
        // Swapping under the lock and joining outside it lets destructors on other threads park
        // more threads meanwhile.
        threads.swap(g_abandoned);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}
