/*
 * Keeps a process-wide table from handle to window object, queue and owning thread, and serves as
 * the message dispatcher. Handles come from a counter that only increases, so a stale handle finds
 * nothing. Post queues on the owner's queue from any thread. Send runs on the spot on the owner's
 * thread, or queues a sent message and waits for the answer. Every table access holds the one
 * mutex.
 */
#include "uilib/core/WindowRegistry.h"

#include <algorithm>

#include "uilib/core/WindowWnd.h"

namespace UiLib {

CWindowRegistry& CWindowRegistry::Instance() {
    // The function-local static is built on first use, and its constructor installs it as the
    // dispatcher.
    static CWindowRegistry registry;
    return registry;
}

CWindowRegistry::CWindowRegistry() {
    SetMessageDispatcher(this);
}

CWindowRegistry::~CWindowRegistry() {
    SetMessageDispatcher(nullptr);
}

HWND CWindowRegistry::Register(CWindowWnd* window) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Handles start at 0x10000 and only grow, so 0 never names a window.
    HWND hwnd = nextHandle_++;
    // The queue and thread stored are the caller's, so this runs on the thread that will run the
    // window. The order counter gives ThreadWindows its creation order.
    windows_[hwnd] = Entry{window, CMessageQueue::Current(), std::this_thread::get_id(), nextOrder_++};
    return hwnd;
}

void CWindowRegistry::Unregister(HWND hwnd) {
    std::shared_ptr<CMessageQueue> queue;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = windows_.find(hwnd);
        if (it == windows_.end()) {
            return;
        }
        queue = it->second.queue;
        windows_.erase(it);
    }
    // CancelSends runs after the lock is released; senders still waiting for this window then get
    // 0.
    queue->CancelSends(hwnd);
}

CWindowWnd* CWindowRegistry::Find(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = windows_.find(hwnd);
    // Windows of other threads are hidden here, so callers only receive objects of their own
    // thread.
    if (it == windows_.end() || it->second.thread != std::this_thread::get_id()) {
        return nullptr;
    }
    return it->second.window;
}

std::vector<HWND> CWindowRegistry::ThreadWindows() {
    std::vector<std::pair<std::uint64_t, HWND>> found;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [hwnd, entry] : windows_) {
            if (entry.thread == std::this_thread::get_id()) {
                found.emplace_back(entry.order, hwnd);
            }
        }
    }
    // Sorting by the order counter restores creation order, which unordered_map iteration does not
    // keep.
    std::sort(found.begin(), found.end());
    std::vector<HWND> handles;
    for (auto& item : found) {
        handles.push_back(item.second);
    }
    return handles;
}

LRESULT CWindowRegistry::DispatchOnOwnerThread(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* window = Find(hwnd);
    return window == nullptr ? 0 : window->RouteMessage(msg, wParam, lParam);
}

bool CWindowRegistry::Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) {
        return false;
    }
    // Posting happens under the lock, so the entry's queue cannot be removed midway.
    it->second.queue->Post(MSG{hwnd, msg, wParam, lParam});
    return true;
}

LRESULT CWindowRegistry::Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<CSentMessage> sent;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = windows_.find(hwnd);
        if (it == windows_.end()) {
            return 0;
        }
        if (it->second.thread != std::this_thread::get_id()) {
            // The sent message carries the caller's queue, and WaitForAnswer waits on that same
            // queue.
            sent = std::make_shared<CSentMessage>(hwnd, msg, wParam, lParam, CMessageQueue::Current());
            // Queued under the registry lock: Unregister cancels it if the window goes first.
            it->second.queue->QueueSend(sent);
        }
    }
    if (sent) {
        return CMessageQueue::Current()->WaitForAnswer(*sent);
    }
    // On the owner thread the message runs directly and outside the lock, so handlers may call
    // into the registry again.
    return DispatchOnOwnerThread(hwnd, msg, wParam, lParam);
}

bool CWindowRegistry::IsWindow(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Any registered window counts, whichever thread owns it.
    return windows_.count(hwnd) != 0;
}

}  // namespace UiLib
