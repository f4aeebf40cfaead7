#pragma once
// The new-task dialog's pre-request on a thread of its own, so that the user-interface thread never
// waits on the network. The result reaches the dialog as WM_FILEINFO_READY with the stFileInfo lent in
// wParam; a result whose dialog is gone is dropped.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "downloader/FileInfoRequest.h"
#include "platform/WindowTypes.h"

// Posted (through PostRecordToWindow) to the dialog when the pre-request has ended.
constexpr UINT WM_FILEINFO_READY = WM_USER + 5001;

class CPreRequestThread {
public:
    CPreRequestThread() = default;
    // The dialog is going: a running pre-request is cut short and its result dropped. Its thread is
    // joined by JoinAbandonedPreRequests, never here, so closing a dialog does not wait on the network.
    ~CPreRequestThread();
    CPreRequestThread(const CPreRequestThread&) = delete;
    CPreRequestThread& operator=(const CPreRequestThread&) = delete;

    // On the user-interface thread: starts the pre-request of `address` for `window`.
    void Start(HWND window, std::string address);
    bool IsStarted() const { return m_thread.joinable(); }

private:
    std::shared_ptr<std::atomic<bool>> m_cancel = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> m_done = std::make_shared<std::atomic<bool>>(false);
    std::thread m_thread;
};

// Waits for the threads of abandoned pre-requests (each cut short, so this takes at most about a
// second). The program calls it at its end, before libcurl is cleaned up; tests after each window test.
void JoinAbandonedPreRequests();
