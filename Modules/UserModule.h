#pragma once
// CUserModule: the process's one user session. It signs the user in (by account or by a user token) on a
// sign-in thread, completes the session (user information, avatar, activity flags, invite link), keeps it
// alive with a periodic token refresh, runs the verification-code and phone requests of the phone dialog
// on short threads, completes a sign-in that the service held back, and signs out.
//
// Threads: every value of the session is read and written under one lock; readers get copies
// (GetUserInfo, GetSessionValues), so a refresh on the timer thread never tears what a request record
// copies. Changes of the whole session (sign-in, completion, sign-out) run one at a time and replace the
// values in one step, so two sign-ins never mix their credentials. A refresh or profile request applies
// its reply only when the session it was made for is still the current one.
//
// The program calls Shutdown() once, after its windows are gone and before libcurl is cleaned up: it waits
// for the session's threads, stops the refresh and signs out at the service. The destructor (at exit)
// only makes sure that no thread outlives the object; it never talks to the service.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "Modules/Records/SessionRecords.h"
#include "Modules/SessionThreadSet.h"
#include "Modules/SessionValues.h"
#include "Modules/UserInfo.h"
#include "platform/TimerQueue.h"
#include "platform/WindowTypes.h"

class CUserModule {
public:
    static constexpr int kRefreshPeriodMs = 3600000;

    // The process's session, created on first use; callable from any thread.
    static CUserModule* GetInstance();
    ~CUserModule();
    CUserModule(const CUserModule&) = delete;
    CUserModule& operator=(const CUserModule&) = delete;

    // Start a sign-in on the sign-in thread; always true. While a sign-in runs, the request waits and runs
    // after it (a later request replaces a waiting one). Refused during Shutdown.
    bool Login(std::string account, std::string password);
    bool Login(std::string token, long userId);

    // Asks for an SMS verification code on a short thread; only a failure answers the window
    // (WM_IDENCODE_FAILED). The phone dialog passes its mode (3 or 5) as code type.
    void GetIdenCode(HWND window, const char* phone, int codeType);
    // Binds (kind 3) or validates (kind 5) the phone on a short thread, always answers the window with
    // WM_BINDPHONE_RESULT (`message` is not used for the answer) and, on success, completes the sign-in.
    void BindOrCheckPhoneNumber(HWND window, UINT message, const char* phone, const char* code, int kind);
    // Sends the agreement on the calling thread and, when it is accepted, completes the sign-in there.
    void AgreeRegisterProto();
    // The same on a short thread of the session, for the sign-in window, whose thread never waits on the
    // network; the outcome reaches the listener from that thread. Nothing starts during shut-down.
    void StartAgreeRegisterProto();
    // Requests the user information again on the calling thread; a failure changes nothing.
    void RefreshUserInfo();
    // Downloads and decodes an avatar; null on any failure (bounded in time and size).
    std::shared_ptr<const Image> DownLoadHeadICON(std::string address);

    // Signs out at the service when a session is held, stops the refresh and clears the session.
    void Logout();
    // Ends the session's work before the program ends (see above). Afterwards the object is as new.
    void Shutdown();

    // The sign-in window registers itself and clears the pointer at its final message; after the
    // clearing returns, the old listener is never called again.
    void SetLoginListener(ILoginListener* listener);

    // Copies of the session: the user's data (never a password) and the values that requests carry.
    stUserInfo GetUserInfo() const;
    SessionValues GetSessionValues() const;
    // Replaces the values that requests carry (tests and tools that hold a session of their own).
    void SetSessionValues(const SessionValues& values);

    // Period of the token refresh for the next sign-in (tests shorten it).
    void SetRefreshPeriod(int periodMs);

private:
    enum class SignInKind { kAccount = 1, kToken = 2 };
    struct SignInRequest {
        SignInKind kind = SignInKind::kAccount;
        std::string account;
        std::string password;
        std::string token;
        int userId = 0;
    };
    // The account and password of a sign-in by account, kept only until that sign-in is complete.
    struct Credentials {
        std::string account;
        std::string password;
    };
    // The session values that a sign-in, phone or agreement reply grants.
    struct GrantedSession {
        std::string openId;
        std::string accessToken;
        std::string refreshToken;
        std::string userToken;
        int userId = 0;
    };

    CUserModule() = default;

    // Sign-in (Modules/UserModuleSignIn.cpp).
    bool QueueSignIn(SignInRequest request);
    void ThreadLogin();
    void RunSignIn(SignInRequest request);
    void CompleteLogin(const GrantedSession& granted, const Credentials& credentials);
    void ReadOffers(const GrantedSession& granted, stUserInfo& info);
    void CommitSession(const stUserInfo& info);
    void ReportLoginFailure(const std::string& tempToken, std::optional<Credentials> heldBack,
                            stLoginFailInfo failure);
    void NotifyLoginOK(const stUserInfo& info);

    // Held-back sign-ins (Modules/UserModulePhone.cpp).
    // Runs the request on a short thread with the session's temporary token (not during shut-down).
    template <typename Request>
    void StartWithTempToken(Request request, void (CUserModule::*run)(const Request&));
    void ThreadGetIdenCode(const stGetIdeCodeReq& request);
    void ThreadBindPhone(const stBindOrCheckPhoneReq& request);
    void CompleteHeldBackLogin(const stBindOrCheckPhoneResp& reply);

    // Refresh (Modules/UserModuleRefresh.cpp).
    void RefreshToken();
    static void ApplyProfile(const stUserInfoResp& profile, std::shared_ptr<const Image> avatar,
                             stUserInfo& info);

    // Session end and the refresh timer (Modules/UserModule.cpp).
    void SignOut();  // with m_changeLock held
    void StartRefreshTimer();
    void StopRefreshTimer();
    void EndTimerQueue();
    void StopThreads();
    bool ShuttingDown() const;

    mutable std::mutex m_lock;       // guards the values up to m_shuttingDown; never held across a call out
    stUserInfo m_userInfo;           // its password stays empty
    std::uint64_t m_generation = 0;  // changes whenever the session is replaced or cleared
    std::optional<SignInRequest> m_waitingSignIn;
    bool m_signInRunning = false;
    std::thread m_signInThread;
    std::optional<Credentials> m_heldBackCredentials;  // of a sign-in by account held back by the service
    bool m_shuttingDown = false;

    std::mutex m_changeLock;  // one change of the whole session at a time; taken before every other lock

    std::mutex m_listenerLock;  // held while the listener is called
    ILoginListener* m_listener = nullptr;

    std::mutex m_timerLock;  // never taken with m_lock held: deleting the timer waits for a running refresh
    std::unique_ptr<TimerQueue> m_timerQueue;
    TimerQueue::TimerId m_refreshTimer = 0;
    std::atomic<int> m_refreshPeriodMs{kRefreshPeriodMs};

    std::atomic<bool> m_abortTransfers{false};  // raised at shut-down: the avatar download gives up
    CSessionThreadSet m_shortThreads;
};
