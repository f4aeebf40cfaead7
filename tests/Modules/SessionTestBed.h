#pragma once
// A fixture for the user session: the fake service with its account model and avatars, a window registry
// that records what the session's threads send and post, and a listener that records every outcome of a
// sign-in. The process's one session is shut down after each test, so every test starts from a new one.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Modules/UserModule.h"
#include "platform/WindowMessages.h"
#include "tests/support/ServiceTestBed.h"
#include "tests/support/routes/AccountModel.h"

inline constexpr std::chrono::seconds kDeadline(30);

// Looks at a condition that no one signals (state of the fake service or the session) until it holds;
// false after the deadline.
template <typename Predicate>
bool PollUntil(Predicate predicate) {
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Waits on a condition of a guarded state with a generous deadline.
class Waitable {
protected:
    template <typename Predicate>
    bool WaitUntil(Predicate predicate) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, kDeadline, predicate);
    }
    void Changed() { m_changed.notify_all(); }

    std::mutex m_lock;

private:
    std::condition_variable m_changed;
};

struct LoginOutcome {
    bool ok = false;
    stUserInfo info;            // a completed sign-in
    stLoginFailInfo failure;    // a failed one
    std::thread::id thread;     // where the listener was called
    size_t messagesBefore = 0;  // window messages received before this outcome
};

class RecordingListener : public ILoginListener, public Waitable {
public:
    void OnLoginOK(stUserInfo* info) override;
    void OnLoginFailed(stLoginFailInfo* info) override;

    bool WaitForOutcomes(size_t count);
    std::vector<LoginOutcome> Outcomes();
    void SetMessageCounter(std::function<size_t()> counter) { m_messageCounter = std::move(counter); }

private:
    void Add(LoginOutcome outcome);

    std::vector<LoginOutcome> m_outcomes;
    std::function<size_t()> m_messageCounter;
};

struct ReceivedMessage {
    HWND window = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    bool sent = false;         // SendMessage (else PostMessage)
    bool hadReply = false;     // a reply record came with it
    std::string replyMessage;  // its message text, read while the record was alive
    std::thread::id thread;
    size_t outcomesBefore = 0;  // sign-in outcomes reported before this message
};

// The windows of a test: handles that exist until closed, and every message they received.
class TestWindows : public IMessageDispatcher, public Waitable {
public:
    HWND Open();
    void Close(HWND window);

    bool Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    bool IsWindow(HWND hwnd) override;

    bool WaitForMessages(size_t count);
    std::vector<ReceivedMessage> Messages();
    size_t MessageCount();
    void SetOutcomeCounter(std::function<size_t()> counter) { m_outcomeCounter = std::move(counter); }

private:
    bool Receive(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool sent);

    std::set<HWND> m_open;
    HWND m_next = 100;
    std::vector<ReceivedMessage> m_messages;
    std::function<size_t()> m_outcomeCounter;
};

class SessionTestBed : public ServiceTestBed {
protected:
    void SetUp() override;
    void TearDown() override;

    static CUserModule* Session() { return CUserModule::GetInstance(); }
    FakeAccounts& Accounts() { return *accounts_; }
    // An account ready to sign in, with a profile, an avatar and, with `firstTask`, offers and an invite.
    FakeAccount MakeAccount(const std::string& passport, int userId);
    // Signs in by account and waits for the outcome.
    LoginOutcome SignIn(const std::string& passport, const std::string& password);

    std::shared_ptr<FakeAccounts> accounts_;
    RecordingListener listener_;
    TestWindows windows_;
};
