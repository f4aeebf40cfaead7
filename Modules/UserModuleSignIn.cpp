// Sign-in: the sign-in thread, the completion of a granted session and the report of a failure.
#include <chrono>
#include <utility>

#include "Modules/CloudAPIModule.h"
#include "Modules/Records/RecordDefaults.h"
#include "Modules/UserModule.h"
#include "common/CrashDumpWriter.h"
#include "common/Log.h"
#include "common/Trace.h"

namespace {

constexpr char kTextUserInfoFailed[] = "获取用户信息失败";

}  // namespace

bool CUserModule::Login(std::string account, std::string password) {
    CLOUD_LOG << "Login By Account";
    SignInRequest request;
    request.kind = SignInKind::kAccount;
    request.account = std::move(account);
    request.password = std::move(password);
    return QueueSignIn(std::move(request));
}

bool CUserModule::Login(std::string token, long userId) {
    CLOUD_LOG << "Login By Token";
    SignInRequest request;
    request.kind = SignInKind::kToken;
    request.token = std::move(token);
    request.userId = static_cast<int>(userId);
    return QueueSignIn(std::move(request));
}

// There is a single waiting slot, so a newer request replaces one the thread has not yet taken,
// and only the latest runs. It returns true in every case, even when refused during shutdown.
bool CUserModule::QueueSignIn(SignInRequest request) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_shuttingDown) {
        CLOUD_LOG << "CUserModule::Login refused: the session is shutting down.";
        return true;
    }
    m_waitingSignIn = std::move(request);
    if (m_signInRunning) {
        return true;  // the running sign-in thread takes it next
    }
    // m_signInRunning is false only after ThreadLogin has cleared it in its last critical section.
    // That thread then returns without taking m_lock again, so joining here while holding m_lock
    // cannot wait on this lock.
    if (m_signInThread.joinable()) {
        m_signInThread.join();  // its loop has ended: it only returns
    }
    // The flag is set under the same lock before the thread starts, so a concurrent QueueSignIn
    // only fills the slot and starts no second thread.
    m_signInRunning = true;
    m_signInThread = std::thread([this] { ThreadLogin(); });
    return true;
}

void CUserModule::ThreadLogin() {
    CCrashDumpWriter::PrepareThread();
    for (;;) {
        SignInRequest request;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // The flag is cleared in the same critical section that finds the slot empty. A
            // request queued after this point therefore starts a new thread instead of being left
            // behind.
            if (!m_waitingSignIn || m_shuttingDown) {
                m_waitingSignIn.reset();
                m_signInRunning = false;
                return;
            }
            request = std::move(*m_waitingSignIn);
            m_waitingSignIn.reset();
        }
        RunSignIn(std::move(request));
    }
}

// m_changeLock is held for the whole sign-in, so it does not overlap other holders of that lock.
// The previous session is signed out first.
void CUserModule::RunSignIn(SignInRequest request) {
    const auto started = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> change(m_changeLock);
    SignOut();  // a session still held ends before the new one starts
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Credentials held back by an earlier failed sign-in are dropped, since this attempt
        // starts afresh.
        m_heldBackCredentials.reset();
    }
    stLoginResp reply;
    bool signedIn = false;
    Credentials credentials;
    if (request.kind == SignInKind::kAccount) {
        stLoginByPassPortReq login;
        login.passport = request.account;
        login.password = request.password;
        signedIn = CCloudAPIModule::Login(login, reply);
        // Only a sign-in by account keeps credentials; a token sign-in leaves them default.
        credentials = Credentials{request.account, request.password};
    } else {
        stLoginByUCTokenReq login;
        login.ucUserId = request.userId;
        login.ucToken = request.token;
        signedIn = CCloudAPIModule::Login(login, reply);
    }
    if (signedIn) {
        CompleteLogin({reply.openId, reply.accessToken, reply.refreshToken, reply.userToken, reply.userId},
                      credentials);
    } else {
        // A held-back sign-in by account keeps its credentials until the phone or agreement completes it.
        std::optional<Credentials> heldBack;
        // Credentials are held back only when the service answered with a temporary token for an
        // account sign-in.
        if (!reply.tempToken.empty() && request.kind == SignInKind::kAccount) {
            heldBack = credentials;
        }
        ReportLoginFailure(reply.tempToken, std::move(heldBack), {reply.phone, reply.message, reply.code});
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
    CLOUD_LOG << "CUserModule::ThreadLogin result:" << signedIn << ",TimeUse:" << seconds;
}

// Fetches the profile with the new tokens before anything is committed. If that fails, the
// service's session is closed with Logout, and the listener gets kTextUserInfoFailed with code 0.
void CUserModule::CompleteLogin(const GrantedSession& granted, const Credentials& credentials) {
    stGetUserInfoReq request;
    request.infoAccessToken = granted.accessToken;
    request.infoOpenId = granted.openId;
    request.infoUserId = granted.userId;
    stUserInfoResp profile;
    if (!CCloudAPIModule::GetUserInfo(request, profile)) {
        OutputDebugFormat("CCloudAPIModule::GetUserInfo failed after Login.");
        // Nobody will use the session the service just opened: close it there too.
        stLogoutReq logout;
        logout.logoutUserId = granted.userId;
        logout.logoutOpenId = granted.openId;
        logout.logoutAccessToken = granted.accessToken;
        stLogoutResp ignored;
        CCloudAPIModule::Logout(logout, ignored);
        ReportLoginFailure(std::string(), std::nullopt, {std::string(), kTextUserInfoFailed, 0});
        return;
    }
    // Starting from the current user info keeps the fields this method does not set.
    stUserInfo info = GetUserInfo();  // offers and invite link stay unless they are asked again
    info.tempToken.clear();
    info.account = credentials.account;
    info.accessToken = granted.accessToken;
    info.refreshToken = granted.refreshToken;
    info.userToken = granted.userToken;
    info.userId = granted.userId;
    info.openId = granted.openId;
    ApplyProfile(profile, DownLoadHeadICON(profile.avatarUrl), info);
    if (info.firstTask) {
        // Offers are read only when the profile reports a first task, and ReadOffers may turn that
        // flag off.
        ReadOffers(granted, info);
    }
    // The commit bumps m_generation and sets openId before the refresh timer starts, so the first
    // RefreshToken finds a session and refreshes begun under the old one are discarded.
    CommitSession(info);
    StartRefreshTimer();
    // CommitSession has already cleared the password in m_userInfo. This only sets it on the local
    // copy passed to NotifyLoginOK.
    info.password = credentials.password;  // the listener's copy only
    NotifyLoginOK(info);
}

// Either service failure sets firstTask to false. Offer flags read before a failed invite request
// stay set.
void CUserModule::ReadOffers(const GrantedSession& granted, stUserInfo& info) {
    stGetUserActReq request;
    request.accessToken = granted.accessToken;
    request.openId = granted.openId;
    request.activityUserId = granted.userId;
    stGetUserActResp offers;
    if (!CCloudAPIModule::GetUserActivityState(&request, &offers)) {
        info.firstTask = false;
        return;
    }
    info.uploadOffer = offers.upload != 0;
    info.shareOffer = offers.share != 0;
    info.webLoginOffer = offers.webLogin != 0;
    info.inviteOffer = offers.invite != 0;
    info.scoreOffer = offers.score != 0;
    std::string invitePath;
    if (!CCloudAPIModule::GetInviteUrl(&request, invitePath)) {
        info.firstTask = false;
        return;
    }
    info.inviteLink = ServiceWebSiteBase() + invitePath;
}

void CUserModule::CommitSession(const stUserInfo& info) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_userInfo = info;
    m_userInfo.password.clear();
    m_heldBackCredentials.reset();
    ++m_generation;
}

// CompleteLogin passes an empty temp token, which replaces any stored one. The listener is called
// under m_listenerLock only, not m_lock.
void CUserModule::ReportLoginFailure(const std::string& tempToken, std::optional<Credentials> heldBack,
                                     stLoginFailInfo failure) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_userInfo.tempToken = tempToken;
        m_heldBackCredentials = std::move(heldBack);
    }
    std::lock_guard<std::mutex> lock(m_listenerLock);
    if (m_listener != nullptr) {
        m_listener->OnLoginFailed(&failure);
    }
}

void CUserModule::NotifyLoginOK(const stUserInfo& info) {
    std::lock_guard<std::mutex> lock(m_listenerLock);
    if (m_listener != nullptr) {
        // Each notification builds a new heap copy of the info for the listener.
        m_listener->OnLoginOK(new stUserInfo(info));
    }
}
