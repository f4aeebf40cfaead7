#pragma once
// Asks the service for the signed-in user's quota without blocking the window: a refresh runs on a
// thread of its own and posts the answer (WM_USER_SPACE with a heap stUserSpace) to the window, which
// applies and frees it. A request while one runs is served once more after it, never in parallel.
// The destructor waits for a refresh that is running.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/WindowTypes.h"

struct stUserSpace {
    std::int64_t used = 0;
    std::int64_t quota = 0;
};

class CQuotaRefresher {
public:
    // fetch refreshes the session's user information and answers the space; it runs on the thread.
    CQuotaRefresher(HWND target, std::function<stUserSpace()> fetch);
    ~CQuotaRefresher();
    CQuotaRefresher(const CQuotaRefresher&) = delete;
    CQuotaRefresher& operator=(const CQuotaRefresher&) = delete;

    void Request();

    // The program's fetch: CUserModule::RefreshUserInfo, then the session's used and quota.
    static stUserSpace FetchFromSession();

private:
    void Run();

    const HWND m_target;
    const std::function<stUserSpace()> m_fetch;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_pending = false;   // under m_lock
    bool m_stopping = false;  // under m_lock
    std::thread m_thread;
};
