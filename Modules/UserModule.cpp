// The session object: instance, copies of its values, listener, sign-out, shut-down and refresh timer.
#include "Modules/UserModule.h"

#include "Modules/CloudAPIModule.h"
#include "common/Log.h"

CUserModule* CUserModule::GetInstance() {
    static CUserModule instance;
    return &instance;
}

CUserModule::~CUserModule() {
    CLOUD_LOG << "CUserModule::~CUserModule entered.";
    StopThreads();
    EndTimerQueue();
}

void CUserModule::SetLoginListener(ILoginListener* listener) {
    std::lock_guard<std::mutex> lock(m_listenerLock);
    m_listener = listener;
}

stUserInfo CUserModule::GetUserInfo() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_userInfo;
}

SessionValues CUserModule::GetSessionValues() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return SessionValues{m_userInfo.openId, m_userInfo.accessToken, m_userInfo.userId};
}

void CUserModule::SetSessionValues(const SessionValues& values) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_userInfo.openId = values.openId;
    m_userInfo.accessToken = values.accessToken;
    m_userInfo.userId = values.userId;
    // Bumping the generation makes a refresh or profile request that was made for the earlier
    // values drop its reply.
    ++m_generation;
}

void CUserModule::SetRefreshPeriod(int periodMs) {
    // For example, 0 or -5 falls back to 3600000 ms; the value is read when the next timer starts.
    m_refreshPeriodMs = periodMs > 0 ? periodMs : kRefreshPeriodMs;
}

bool CUserModule::ShuttingDown() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_shuttingDown;
}

void CUserModule::Logout() {
    // SignOut expects m_changeLock held, so a sign-out never interleaves with a sign-in or a
    // completion.
    std::lock_guard<std::mutex> change(m_changeLock);
    SignOut();
}

void CUserModule::SignOut() {
    // Stopped before m_lock is taken, because deleting the timer waits for a running refresh,
    // which needs m_lock.
    StopRefreshTimer();
    stLogoutReq request;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        request.logoutUserId = m_userInfo.userId;
        request.logoutOpenId = m_userInfo.openId;
        request.logoutAccessToken = m_userInfo.accessToken;
        // Copied and cleared in one locked step; the service call below uses the copies without
        // the lock.
        m_userInfo = stUserInfo();
        ++m_generation;
    }
    // No open id means no session at the service, so nothing is sent.
    if (request.logoutOpenId.empty()) {
        return;
    }
    stLogoutResp response;
    CCloudAPIModule::Logout(request, response);  // the outcome changes nothing here
}

void CUserModule::Shutdown() {
    // Threads end first, so no sign-in commits a session after the sign-out below.
    StopThreads();
    {
        std::lock_guard<std::mutex> change(m_changeLock);
        SignOut();
    }
    EndTimerQueue();
    std::lock_guard<std::mutex> lock(m_lock);
    m_heldBackCredentials.reset();
    // Lowering the flags leaves the object as new, able to sign in again.
    m_shuttingDown = false;
    m_abortTransfers = false;
}

void CUserModule::StopThreads() {
    std::thread signIn;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_shuttingDown = true;
        m_waitingSignIn.reset();
        // Moved out under the lock and joined after it is released, since m_lock is never held
        // across a wait. Clearing the waiting request means it never runs.
        signIn = std::move(m_signInThread);
    }
    // Raised so that an avatar download in the sign-in thread gives up instead of delaying the
    // join.
    m_abortTransfers = true;
    if (signIn.joinable()) {
        signIn.join();
    }
    m_shortThreads.JoinAll();
}

void CUserModule::StartRefreshTimer() {
    std::lock_guard<std::mutex> lock(m_timerLock);
    if (!m_timerQueue) {
        m_timerQueue = std::make_unique<TimerQueue>();
    }
    if (m_refreshTimer != 0) {
        m_timerQueue->DeleteTimer(m_refreshTimer);
    }
    const int period = m_refreshPeriodMs;
    // The due time and the period are the same value: by default the first refresh comes 3600000
    // ms, one hour, after the start.
    m_refreshTimer = m_timerQueue->CreateTimer([this] { RefreshToken(); }, period, period);
}

void CUserModule::StopRefreshTimer() {
    std::lock_guard<std::mutex> lock(m_timerLock);
    if (m_refreshTimer != 0) {
        m_timerQueue->DeleteTimer(m_refreshTimer);  // waits for a refresh that is running
        m_refreshTimer = 0;
    }
}

void CUserModule::EndTimerQueue() {
    StopRefreshTimer();
    std::lock_guard<std::mutex> lock(m_timerLock);
    m_timerQueue.reset();
}
