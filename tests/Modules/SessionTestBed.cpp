/*
 * Implements the two recorders that the session fixture wires together, plus the fixture's setup
 * and helpers. RecordingListener keeps each sign-in outcome, and TestWindows keeps each message
 * sent or posted to a handle it opened. Both guard their records with Waitable's mutex and call
 * Changed after adding one, so waiters wake up. Each record is stamped with the other recorder's
 * count at that moment, which lets a test order window messages against outcomes. SetUp installs
 * the fake account and avatar routes, the limits, the dispatcher and the listener, and TearDown
 * shuts the session down before restoring them.
 */
#include "tests/Modules/SessionTestBed.h"

#include "Modules/AvatarDownload.h"
#include "Modules/MaxUploadSize.h"
#include "Modules/Records/SessionRecords.h"
#include "Modules/SessionMessages.h"
#include "tests/support/routes/AccountRoutes.h"
#include "tests/support/routes/AvatarRoutes.h"

void RecordingListener::OnLoginOK(stUserInfo* info) {
    // The unique_ptr takes ownership of info and deletes it when the method returns, after its
    // contents are copied into the outcome.
    std::unique_ptr<stUserInfo> owned(info);
    LoginOutcome outcome;
    outcome.ok = true;
    outcome.info = *owned;
    Add(std::move(outcome));
}

void RecordingListener::OnLoginFailed(stLoginFailInfo* info) {
    // Only copies the failure record; unlike OnLoginOK, this does not take ownership of info.
    LoginOutcome outcome;
    outcome.failure = *info;
    Add(std::move(outcome));
}

void RecordingListener::Add(LoginOutcome outcome) {
    outcome.thread = std::this_thread::get_id();
    // The count is taken before m_lock, because the counter locks the windows' mutex. This way
    // neither recorder holds its own lock while taking the other's.
    outcome.messagesBefore = m_messageCounter ? m_messageCounter() : 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_outcomes.push_back(std::move(outcome));
    }
    // The waiters are notified after the lock is released; WaitUntil re-checks its predicate under
    // the lock.
    Changed();
}

bool RecordingListener::WaitForOutcomes(size_t count) {
    // The predicate runs while WaitUntil holds m_lock, so reading m_outcomes here is guarded.
    // Returns false if fewer than count outcomes exist after kDeadline.
    return WaitUntil([&] { return m_outcomes.size() >= count; });
}

std::vector<LoginOutcome> RecordingListener::Outcomes() {
    std::lock_guard<std::mutex> lock(m_lock);
    // Returns a copy, so callers can read it without holding the lock.
    return m_outcomes;
}

HWND TestWindows::Open() {
    std::lock_guard<std::mutex> lock(m_lock);
    // Handles start at 101, because m_next starts at 100 and is pre-incremented. They are never
    // reused after Close.
    m_open.insert(++m_next);
    return m_next;
}

void TestWindows::Close(HWND window) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_open.erase(window);
}

bool TestWindows::IsWindow(HWND hwnd) {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_open.count(hwnd) != 0;
}

bool TestWindows::Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Returns false, and records nothing, when the handle is not open.
    return Receive(hwnd, msg, wParam, lParam, false);
}

LRESULT TestWindows::Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Receive(hwnd, msg, wParam, lParam, true);
    // Always answers 0, even for a window that is not open.
    return 0;
}

bool TestWindows::Receive(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool sent) {
    ReceivedMessage received;
    received.window = hwnd;
    received.message = msg;
    received.wParam = wParam;
    received.sent = sent;
    received.thread = std::this_thread::get_id();
    // Counted outside m_lock, for the same lock-order reason as in RecordingListener::Add.
    received.outcomesBefore = m_outcomeCounter ? m_outcomeCounter() : 0;
    // The records live only for the call: read them now.
    if (msg == WM_IDENCODE_FAILED && wParam != 0) {
        received.hadReply = true;
        received.replyMessage = reinterpret_cast<const stGetIdeCodeResp*>(wParam)->message;
    } else if (msg == WM_BINDPHONE_RESULT && lParam != 0) {
        received.hadReply = true;
        received.replyMessage = reinterpret_cast<const stBindOrCheckPhoneResp*>(lParam)->message;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The open check comes after the reply text is read, and a message to a closed window is
        // dropped.
        if (m_open.count(hwnd) == 0) {
            return false;
        }
        m_messages.push_back(std::move(received));
    }
    Changed();
    return true;
}

bool TestWindows::WaitForMessages(size_t count) {
    return WaitUntil([&] { return m_messages.size() >= count; });
}

std::vector<ReceivedMessage> TestWindows::Messages() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_messages;
}

size_t TestWindows::MessageCount() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_messages.size();
}

void SessionTestBed::SetUp() {
    // The base setup runs first because Service() comes from it.
    ServiceTestBed::SetUp();
    accounts_ = std::make_shared<FakeAccounts>();
    AddAccountRoutes(Service(), accounts_);
    // Serves the bitmap at the path that MakeAccount stores as iconPath.
    AddAvatarRoute(Service(), "/avatar/user.bmp", MakeBitmapFile(5, 3, 0x3366CC));
    AvatarDownloadLimits limits;
    limits.timeout = std::chrono::seconds(20);
    SetAvatarDownloadLimits(limits);
    g_maxUploadFileSize = kDefaultMaxUploadFileSize;
    // Each counter reads the other recorder through this fixture.
    listener_.SetMessageCounter([this] { return windows_.MessageCount(); });
    windows_.SetOutcomeCounter([this] { return listener_.Outcomes().size(); });
    SetMessageDispatcher(&windows_);
    Session()->SetLoginListener(&listener_);
}

void SessionTestBed::TearDown() {
    // Shutdown runs while the listener and dispatcher are still installed; they are cleared only
    // afterwards.
    Session()->Shutdown();
    Session()->SetLoginListener(nullptr);
    Session()->SetRefreshPeriod(CUserModule::kRefreshPeriodMs);
    SetMessageDispatcher(nullptr);
    SetAvatarDownloadLimits(AvatarDownloadLimits());
    g_maxUploadFileSize = kDefaultMaxUploadFileSize;
    ServiceTestBed::TearDown();
}

FakeAccount SessionTestBed::MakeAccount(const std::string& passport, int userId) {
    FakeAccount account;
    // The account's fields are derived from the passport: for example "alice" gives the password
    // "alice-password", the token "alice-user-token" and the root directory "root-alice".
    account.passport = passport;
    account.password = passport + "-password";
    account.userId = userId;
    account.userToken = passport + "-user-token";
    account.phone = "13800000000";
    account.nickName = "Nick " + passport;
    // The quota is 10 GiB (10737418240 bytes) with 1 GiB used, and the upload limit is 4194304
    // KiB, also 4 GiB.
    account.quota = 10737418240;
    account.quotaUsed = 1073741824;
    account.maxUploadKiB = 4194304;
    account.rootDirId = "root-" + passport;
    account.iconPath = "/avatar/user.bmp";
    account.firstTask = true;
    account.activities = {{"upload", 1}, {"share", 2}, {"weblogin", 3}, {"invite", 0}, {"score", 1}};
    account.invitePath = "/invite/" + passport;
    return account;
}

LoginOutcome SessionTestBed::SignIn(const std::string& passport, const std::string& password) {
    // Counting first makes the wait cover exactly one new outcome, which then sits at index
    // before. If none arrives, the EXPECT fails and a default outcome with ok false is returned.
    const size_t before = listener_.Outcomes().size();
    Session()->Login(passport, password);
    EXPECT_TRUE(listener_.WaitForOutcomes(before + 1)) << "no sign-in outcome for " << passport;
    const auto outcomes = listener_.Outcomes();
    return outcomes.size() > before ? outcomes[before] : LoginOutcome();
}
