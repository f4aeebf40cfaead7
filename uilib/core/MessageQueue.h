#pragma once
// The message queue of one UI thread: posted messages and tasks from any thread, messages sent
// from other threads, window timers and the quit request. The thread's loops (the main loop and
// nested modal loops) take their work from here.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "uilib/core/WakeSignal.h"
#include "uilib/core/Win32Defs.h"

namespace UiLib {

struct MSG {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class CMessageQueue;

// Posted messages that carry an owned record (a heap copy in wParam or lParam) name a releaser for
// their number; a message that no window handles (its window is gone before the message is taken,
// or its thread's queue ends with it still queued) is given to the releaser, so the record is freed
// instead of leaked. Register once per message number, before anything posts it; any thread.
using PostedMessageReleaser = void (*)(WPARAM wParam, LPARAM lParam);
void SetPostedMessageReleaser(UINT message, PostedMessageReleaser releaser);
// Frees the record of an undelivered message (nothing for numbers without a releaser).
void ReleaseUndeliveredMessage(const MSG& msg);

// A message sent from another thread; the sender waits until Complete is called.
class CSentMessage {
public:
    CSentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::weak_ptr<CMessageQueue> sender)
        : hwnd(hwnd), message(message), wParam(wParam), lParam(lParam), sender_(std::move(sender)) {}
    void Complete(LRESULT result);  // and wakes the sender
    bool IsDone(LRESULT& result);

    const HWND hwnd;
    const UINT message;
    const WPARAM wParam;
    const LPARAM lParam;

private:
    std::weak_ptr<CMessageQueue> sender_;
    std::mutex mutex_;
    bool done_ = false;
    LRESULT result_ = 0;
};

class CMessageQueue {
public:
    CMessageQueue();
    ~CMessageQueue();  // completes every message still sent to it with 0, releases posted ones
    CMessageQueue(const CMessageQueue&) = delete;
    CMessageQueue& operator=(const CMessageQueue&) = delete;

    // The calling thread's queue, made on first use.
    static std::shared_ptr<CMessageQueue> Current();

    // Any thread.
    void Post(const MSG& msg);
    void PostTask(std::function<void()> task);
    void PostQuit(int exitCode);
    void QueueSend(std::shared_ptr<CSentMessage> sent);
    void Wake();
    void CancelSends(HWND hwnd);  // the window is gone: its senders get 0 now
    std::thread::id OwnerThread() const { return owner_; }

    // Owner thread. GetMessage blocks until a message is there (false for WM_QUIT, whose exit
    // code is in msg.wParam); PeekMessage never blocks. Both run sent messages and tasks on
    // the way and hand out due timers as WM_TIMER.
    bool GetMessage(MSG& msg);
    bool PeekMessage(MSG& msg, bool& quit);
    bool HasWork();
    // Waits for the answer to a message this thread sent to another thread. Meanwhile it answers
    // the messages other threads send to this thread's windows (nothing else), so two threads that
    // send to each other's windows do not wait for each other forever.
    LRESULT WaitForAnswer(CSentMessage& sent);
    void SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);
    bool KillTimer(HWND hwnd, UINT_PTR id);
    void KillTimers(HWND hwnd);
    std::int64_t NextTimerDue();  // -1 when no timer runs

private:
    struct Item {
        MSG msg;
        std::function<void()> task;
    };
    struct Timer {
        UINT elapse;
        std::int64_t due;
    };
    enum class Work { None, Message, Quit };
    Work TakeWork(MSG& msg);
    bool AnswerOneSent();
    bool TakeDueTimer(MSG& msg);

    std::thread::id owner_;
    std::mutex mutex_;
    std::deque<Item> items_;
    std::deque<std::shared_ptr<CSentMessage>> sent_;
    bool quit_ = false;
    int exitCode_ = 0;
    std::map<std::pair<HWND, UINT_PTR>, Timer> timers_;  // owner thread only
    CWakeSignal wake_;
};

}  // namespace UiLib
