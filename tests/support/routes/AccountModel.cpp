/*
 * Keeps the fake service's accounts, pending sign-ins, verification codes and sessions, and
 * answers each request with the ScriptedReply the client would get. Sign-in by pass-port or token
 * goes through AnswerSignIn, which either grants a session or parks the account under a new
 * temporary token with its held-back step. SendVerificationCode, then ConfirmPhone or Agree, clear
 * that step and grant the session. Every public method takes m_lock. The private helpers
 * (AnswerSignIn, Grant, LiveSession, SignedInAccount, AccountOf, NextId) take no lock and rely on
 * their caller holding it. Sessions are never removed: sign-out only marks them, so Sessions()
 * keeps the full history.
 */
#include "tests/support/routes/AccountModel.h"

#include <cstdlib>

#include "common/Md5.h"

namespace {

// Lifetime in seconds, sent as "exprie_time" both on a new session and on each refresh.
constexpr int kSessionSeconds = 7200;
constexpr int kKindBind = 3;
constexpr int kKindValidate = 5;

ScriptedReply ExpiredSession() {
    return ServiceRefusal("登录已过期", "10010");
}

// Any step other than the two phone steps gets the agreement message, so a held-back code with no
// case of its own falls back to it.
const char* HeldBackMessage(int step) {
    switch (step) {
        case kHeldForPhoneBinding:
            return "请绑定手机";
        case kHeldForPhoneCheck:
            return "请验证手机";
        default:
            return "请同意网盘协议";
    }
}

// The live session with these values (a const or a mutable list).
template <typename Sessions>
auto FindLiveSession(Sessions& sessions, const std::string& accessToken, const std::string& openId,
                     const std::string& userId) -> decltype(&sessions[0]) {
    // A template so that IsLiveSession (const list) gets a const FakeSession* and LiveSession gets
    // a mutable one from the same search. The user id is compared as a decimal string, so "007"
    // does not match user 7.
    for (auto& session : sessions) {
        if (!session.signedOut && session.accessToken == accessToken && session.openId == openId &&
            std::to_string(session.userId) == userId) {
            return &session;
        }
    }
    return nullptr;
}

// Accepts exactly 11 digits starting with '1': "13800000000" passes, while "23800000000" or
// "1380000000a" fail.
bool IsPhoneNumber(const std::string& phone) {
    return phone.size() == 11 && phone[0] == '1' &&
           phone.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

void FakeAccounts::AddAccount(const FakeAccount& account) {
    std::lock_guard<std::mutex> lock(m_lock);
    // A pass-port already present is replaced whole, sessions of that user id are kept.
    m_accounts[account.passport] = account;
}

bool FakeAccounts::UpdateAccount(const std::string& passport,
                                 const std::function<void(FakeAccount&)>& change) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto found = m_accounts.find(passport);
    if (found == m_accounts.end()) {
        return false;
    }
    change(found->second);
    return true;
}

std::string FakeAccounts::NextId(const std::string& prefix) {
    // The counter is shared by all ids and codes, so each id is unique within one FakeAccounts.
    // For example the first call with "open" gives "open-1-" plus the first 8 hex digits of the
    // MD5 of "open1". It is called only with m_lock held.
    const std::string number = std::to_string(++m_counter);
    return prefix + "-" + number + "-" + GetMD5String(prefix + number).substr(0, 8);
}

FakeAccount* FakeAccounts::AccountOf(int userId) {
    for (auto& [passport, account] : m_accounts) {
        if (account.userId == userId) {
            return &account;
        }
    }
    return nullptr;
}

ScriptedReply FakeAccounts::Grant(FakeAccount& account) {
    FakeSession session;
    session.openId = NextId("open");
    session.accessToken = NextId("token");
    // A new session's refresh token equals its access token until the first Refresh rotates both.
    session.refreshToken = session.accessToken;
    session.userId = account.userId;
    m_sessions.push_back(session);
    Json::Value data(Json::objectValue);
    data["open_id"] = session.openId;
    data["exprie_time"] = kSessionSeconds;
    data["token"] = session.accessToken;
    data["user_id"] = account.userId;
    return ServiceSuccess(data);
}

ScriptedReply FakeAccounts::AnswerSignIn(FakeAccount& account) {
    // Held-back accounts get no session: the refusal carries the step as its "code" and a
    // temp_token that the later phone or agreement call must present.
    if (account.heldBackCode == 0) {
        return Grant(account);
    }
    const std::string tempToken = NextId("temp");
    m_heldBack[tempToken] = HeldBack{account.passport, account.heldBackCode};
    Json::Value data(Json::objectValue);
    data["temp_token"] = tempToken;
    data["phone"] = account.phone;
    return ServiceRefusal(HeldBackMessage(account.heldBackCode), std::to_string(account.heldBackCode), data);
}

ScriptedReply FakeAccounts::SignInByPassport(const std::string& passport, const std::string& passwordMd5) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto found = m_accounts.find(passport);
    // The stored password is plain, so it is hashed here and compared to the MD5 the client sent.
    // An unknown pass-port and a wrong password give the same refusal.
    if (found == m_accounts.end() || GetMD5String(found->second.password) != passwordMd5) {
        return ServiceRefusal("用户名或密码错误", "20001");
    }
    return AnswerSignIn(found->second);
}

ScriptedReply FakeAccounts::SignInByToken(const std::string& userId, const std::string& token) {
    std::lock_guard<std::mutex> lock(m_lock);
    // atoi turns a non-numeric user id into 0. An empty token is refused whatever account matches.
    FakeAccount* account = AccountOf(std::atoi(userId.c_str()));
    if (account == nullptr || token.empty() || account->userToken != token) {
        return ServiceRefusal("token无效", "20001");
    }
    return AnswerSignIn(*account);
}

ScriptedReply FakeAccounts::SendVerificationCode(const std::string& tempToken, const std::string& phone,
                                                 const std::string& type) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Only checks that the temporary token exists, not which step it is held for. That check is
    // left to ConfirmPhone or Agree.
    if (m_heldBack.count(tempToken) == 0) {
        return ServiceRefusal("临时令牌无效", "10011");
    }
    if (!IsPhoneNumber(phone) ||
        (type != std::to_string(kKindBind) && type != std::to_string(kKindValidate))) {
        return ServiceRefusal("手机号码格式错误", "10200");
    }
    // Always six digits (100000 to 999999). For example, a counter of 3 gives 100000 + 23757 =
    // 123757. A new code for the same token and phone replaces the old one.
    const std::string code = std::to_string(100000 + (++m_counter * 7919) % 900000);
    m_codes[tempToken + "/" + phone] = code;
    m_lastCode[phone] = code;
    return ServiceSuccess(Json::Value(Json::objectValue));
}

ScriptedReply FakeAccounts::ConfirmPhone(int kind, const std::string& tempToken, const std::string& phone,
                                         const std::string& captcha) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto held = m_heldBack.find(tempToken);
    // Kind 3 must match a binding hold, and any other kind is treated as validation, so the step
    // stored for the token decides which call can finish it.
    const int step = kind == kKindBind ? kHeldForPhoneBinding : kHeldForPhoneCheck;
    if (held == m_heldBack.end() || held->second.step != step) {
        return ServiceRefusal("临时令牌无效", "10011");
    }
    auto code = m_codes.find(tempToken + "/" + phone);
    if (code == m_codes.end() || code->second != captcha || captcha.empty()) {
        return ServiceRefusal("验证码错误", "20001");
    }
    FakeAccount& account = m_accounts[held->second.passport];
    // Validation only succeeds for the phone already on the account, while binding writes the
    // given phone.
    if (kind == kKindValidate && account.phone != phone) {
        return ServiceRefusal("手机号码与帐号不符", "20001");
    }
    account.phone = phone;
    account.heldBackCode = 0;
    // The code and the hold are consumed, so a second confirm with the same token is refused.
    // m_lastCode keeps the code for LastCodeSentTo.
    m_codes.erase(code);
    m_heldBack.erase(held);
    return Grant(account);
}

ScriptedReply FakeAccounts::Agree(const std::string& tempToken) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto held = m_heldBack.find(tempToken);
    // Only a token held for the agreement step qualifies; its refusal code is "20001", unlike
    // ConfirmPhone's "10011".
    if (held == m_heldBack.end() || held->second.step != kHeldForAgreement) {
        return ServiceRefusal("临时令牌无效", "20001");
    }
    FakeAccount& account = m_accounts[held->second.passport];
    account.heldBackCode = 0;
    m_heldBack.erase(held);
    return Grant(account);
}

FakeSession* FakeAccounts::LiveSession(const std::string& accessToken, const std::string& openId,
                                       const std::string& userId) {
    return FindLiveSession(m_sessions, accessToken, openId, userId);
}

FakeAccount* FakeAccounts::SignedInAccount(const std::string& accessToken, const std::string& openId,
                                           const std::string& userId) {
    FakeSession* session = LiveSession(accessToken, openId, userId);
    return session != nullptr ? AccountOf(session->userId) : nullptr;
}

ScriptedReply FakeAccounts::Refresh(const std::string& accessToken, const std::string& refreshToken,
                                    const std::string& openId, const std::string& userId) {
    std::lock_guard<std::mutex> lock(m_lock);
    // The session must match the access token, open id and user id together, and also the refresh
    // token it presents.
    FakeSession* session = LiveSession(accessToken, openId, userId);
    if (m_refuseRefreshes || session == nullptr || session->refreshToken != refreshToken) {
        return ServiceRefusal("refresh token expired", "20003");
    }
    // Both tokens are replaced, so the old access token no longer finds this session. This reply
    // names the token "access_token", where Grant names it "token".
    session->accessToken = NextId("access");
    session->refreshToken = NextId("refresh");
    ++session->refreshes;
    Json::Value data(Json::objectValue);
    data["open_id"] = session->openId;
    data["exprie_time"] = kSessionSeconds;
    data["access_token"] = session->accessToken;
    data["refresh_token"] = session->refreshToken;
    data["user_id"] = session->userId;
    return ServiceSuccess(data);
}

ScriptedReply FakeAccounts::SignOut(const std::string& token, const std::string& userId) {
    std::lock_guard<std::mutex> lock(m_lock);
    for (FakeSession& session : m_sessions) {
        // The open id is not checked here. A signed-out session stays in the list and is skipped
        // by every later lookup.
        if (!session.signedOut && session.accessToken == token && std::to_string(session.userId) == userId) {
            session.signedOut = true;
            ++m_signOuts;
            return ServiceSuccess(Json::Value(Json::objectValue));
        }
    }
    return ExpiredSession();
}

ScriptedReply FakeAccounts::UserInformation(const std::string& accessToken, const std::string& openId,
                                            const std::string& userId, const std::string& serviceBase) {
    std::lock_guard<std::mutex> lock(m_lock);
    FakeAccount* account = SignedInAccount(accessToken, openId, userId);
    if (account == nullptr) {
        return ExpiredSession();
    }
    Json::Value data(Json::objectValue);
    data["rootDirId"] = account->rootDirId;
    // Quotas are sent as 64-bit JSON integers, so values beyond int stay exact.
    data["userQuota"] = Json::Int64(account->quota);
    data["userQuotaUsed"] = Json::Int64(account->quotaUsed);
    data["privilege"]["maxUploadFileSize"] = account->maxUploadKiB;
    data["isFirstLogin"] = account->firstLogin;
    // isFirstTask goes out as 0 or 1 while the other flags go out as JSON booleans.
    data["isFirstTask"] = account->firstTask ? 1 : 0;
    data["nickName"] = account->nickName;
    data["mobile"] = account->mobile;
    data["userPassport"] = account->passport;
    // The avatar becomes an absolute address on this service only when a path is set. Otherwise
    // the reply has no "icon" field.
    if (!account->iconPath.empty()) {
        data["icon"] = serviceBase + account->iconPath;
    }
    data["realNameAuth"] = account->realNameAuth;
    return ServiceSuccess(data);
}

ScriptedReply FakeAccounts::Activities(const std::string& accessToken, const std::string& openId,
                                       const std::string& userId) {
    std::lock_guard<std::mutex> lock(m_lock);
    FakeAccount* account = SignedInAccount(accessToken, openId, userId);
    if (account == nullptr) {
        return ExpiredSession();
    }
    Json::Value list(Json::arrayValue);
    // Entries keep the order of the account's list, and an empty list gives an empty JSON array.
    for (const auto& [code, status] : account->activities) {
        Json::Value entry(Json::objectValue);
        entry["code"] = code;
        entry["status"] = status;
        list.append(entry);
    }
    return ServiceSuccess(list);
}

ScriptedReply FakeAccounts::InviteAddress(const std::string& accessToken, const std::string& openId,
                                          const std::string& userId) {
    std::lock_guard<std::mutex> lock(m_lock);
    FakeAccount* account = SignedInAccount(accessToken, openId, userId);
    if (account == nullptr) {
        return ExpiredSession();
    }
    Json::Value data(Json::objectValue);
    data["url"] = account->invitePath;
    return ServiceSuccess(data);
}

std::string FakeAccounts::LastCodeSentTo(const std::string& phone) const {
    std::lock_guard<std::mutex> lock(m_lock);
    auto found = m_lastCode.find(phone);
    return found != m_lastCode.end() ? found->second : std::string();
}

std::vector<FakeSession> FakeAccounts::Sessions() const {
    std::lock_guard<std::mutex> lock(m_lock);
    // Returns a copy taken under the lock, so the test can read it while service threads keep
    // changing the list.
    return m_sessions;
}

int FakeAccounts::SignOutCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_signOuts;
}

bool FakeAccounts::IsLiveSession(const std::string& accessToken, const std::string& openId,
                                 int userId) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return FindLiveSession(m_sessions, accessToken, openId, std::to_string(userId)) != nullptr;
}

void FakeAccounts::RefuseRefreshes(bool refuse) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_refuseRefreshes = refuse;
}
