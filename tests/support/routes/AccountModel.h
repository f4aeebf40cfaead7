#pragma once
// The accounts of the fake service: sign-in by pass-port or user token, sign-ins held back for a phone
// binding (10806), a phone validation (10807) or the agreement (10828) with temporary tokens and SMS
// verification codes, sessions with token refresh (and its refusal 20003), sign-out, user information,
// activities and invite addresses. Every operation answers the reply the service would send; the state is
// shared by the service's threads and the test (one lock).
#include <json/value.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/FakeServiceTypes.h"
#include "tests/support/routes/ServiceReplies.h"

inline constexpr int kHeldForPhoneBinding = 10806;
inline constexpr int kHeldForPhoneCheck = 10807;
inline constexpr int kHeldForAgreement = 10828;

struct FakeAccount {
    std::string passport;
    std::string password;  // as typed; the client sends its MD5
    int userId = 0;
    int heldBackCode = 0;   // 0, or the step the service holds every sign-in back for
    std::string phone;      // the bound phone number
    std::string userToken;  // what the login service hands the client for a sign-in by token
    std::string nickName;
    std::string mobile;
    std::int64_t quota = 0;
    std::int64_t quotaUsed = 0;
    double maxUploadKiB = 0;
    std::string rootDirId;
    std::string iconPath;  // path of the avatar on this service ("/avatar/..."); empty: no "icon"
    bool firstLogin = false;
    bool firstTask = false;
    bool realNameAuth = false;
    std::vector<std::pair<std::string, int>> activities;  // "code" and "status", in list order
    std::string invitePath;
};

struct FakeSession {
    std::string openId;
    std::string accessToken;
    std::string refreshToken;
    int userId = 0;
    bool signedOut = false;
    int refreshes = 0;
};

class FakeAccounts {
public:
    void AddAccount(const FakeAccount& account);
    // Changes an account in place (profile, held-back step, ...); false when there is none.
    bool UpdateAccount(const std::string& passport, const std::function<void(FakeAccount&)>& change);

    ScriptedReply SignInByPassport(const std::string& passport, const std::string& passwordMd5);
    ScriptedReply SignInByToken(const std::string& userId, const std::string& token);
    ScriptedReply SendVerificationCode(const std::string& tempToken, const std::string& phone,
                                       const std::string& type);
    // kind 3 binds the phone, kind 5 validates the bound one.
    ScriptedReply ConfirmPhone(int kind, const std::string& tempToken, const std::string& phone,
                               const std::string& captcha);
    ScriptedReply Agree(const std::string& tempToken);
    ScriptedReply Refresh(const std::string& accessToken, const std::string& refreshToken,
                          const std::string& openId, const std::string& userId);
    ScriptedReply SignOut(const std::string& token, const std::string& userId);
    // `serviceBase` ("https://host:port") is put in front of the account's avatar path.
    ScriptedReply UserInformation(const std::string& accessToken, const std::string& openId,
                                  const std::string& userId, const std::string& serviceBase);
    ScriptedReply Activities(const std::string& accessToken, const std::string& openId,
                             const std::string& userId);
    ScriptedReply InviteAddress(const std::string& accessToken, const std::string& openId,
                                const std::string& userId);

    // For tests: what the service did.
    std::string LastCodeSentTo(const std::string& phone) const;
    std::vector<FakeSession> Sessions() const;  // every session granted, in order
    int SignOutCount() const;
    bool IsLiveSession(const std::string& accessToken, const std::string& openId, int userId) const;
    // While set, every refresh is refused with "code" "20003".
    void RefuseRefreshes(bool refuse);

private:
    struct HeldBack {
        std::string passport;
        int step = 0;
    };

    ScriptedReply AnswerSignIn(FakeAccount& account);
    ScriptedReply Grant(FakeAccount& account);
    FakeSession* LiveSession(const std::string& accessToken, const std::string& openId,
                             const std::string& userId);
    FakeAccount* AccountOf(int userId);
    // The account of a live session with these values; null when there is none.
    FakeAccount* SignedInAccount(const std::string& accessToken, const std::string& openId,
                                 const std::string& userId);
    std::string NextId(const std::string& prefix);

    mutable std::mutex m_lock;
    std::map<std::string, FakeAccount> m_accounts;  // by pass-port
    std::map<std::string, HeldBack> m_heldBack;     // by temporary token
    std::map<std::string, std::string> m_codes;     // verification code by temporary token + phone
    std::map<std::string, std::string> m_lastCode;  // by phone
    std::vector<FakeSession> m_sessions;
    int m_signOuts = 0;
    bool m_refuseRefreshes = false;
    unsigned m_counter = 0;
};
