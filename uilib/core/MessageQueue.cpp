/*
 * Implements each UI thread's queue. Posts, tasks, the quit request and messages sent from other
 * threads enter under one mutex from any thread and notify the owner's wake signal. The owner's
 * loops drain them through TakeWork: a sent message first, then one posted item or task, then
 * quit, then the earliest due timer. Posts that are never delivered hand their records to
 * releasers kept in a global table.
 */
#include "uilib/core/MessageQueue.h"

#include "uilib/core/UiBackend.h"
#include "uilib/core/Win32Defs.h"
#include "uilib/core/WindowRegistry.h"

namespace UiLib {

void CSentMessage::Complete(LRESULT result) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A second Complete is ignored, so the sender sees only the first result.
        if (done_) {
            return;
        }
        done_ = true;
        result_ = result;
    }
    // The sender's queue is held weakly; if it is gone there is no one to wake.
    if (auto sender = sender_.lock()) {
        sender->Wake();
    }
}

bool CSentMessage::IsDone(LRESULT& result) {
    std::lock_guard<std::mutex> lock(mutex_);
    result = result_;
    return done_;
}

CMessageQueue::CMessageQueue() : owner_(std::this_thread::get_id()) {}

namespace {

struct ReleaserTable {
    std::mutex mutex;
    std::map<UINT, PostedMessageReleaser> releasers;
};

ReleaserTable& Releasers() {
    static ReleaserTable table;
    return table;
}

}  // namespace

void SetPostedMessageReleaser(UINT message, PostedMessageReleaser releaser) {
    std::lock_guard<std::mutex> lock(Releasers().mutex);
    Releasers().releasers[message] = releaser;
}

// The releaser is called after the lock is dropped, so it may register releasers itself without
// deadlocking.
void ReleaseUndeliveredMessage(const MSG& msg) {
    PostedMessageReleaser releaser = nullptr;
    {
        std::lock_guard<std::mutex> lock(Releasers().mutex);
        auto it = Releasers().releasers.find(msg.message);
        if (it != Releasers().releasers.end()) {
            releaser = it->second;
        }
    }
    if (releaser != nullptr) {
        releaser(msg.wParam, msg.lParam);
    }
}

CMessageQueue::~CMessageQueue() {
    for (auto& sent : sent_) {
        sent->Complete(0);
    }
    for (auto& item : items_) {
        // Tasks and the quit message carry no record to free.
        if (!item.task && item.msg.message != WM_QUIT) {
            ReleaseUndeliveredMessage(item.msg);
        }
    }
}

std::shared_ptr<CMessageQueue> CMessageQueue::Current() {
    // Each thread gets its own queue; other holders of the shared_ptr keep it alive after the
    // thread ends.
    thread_local std::shared_ptr<CMessageQueue> queue = std::make_shared<CMessageQueue>();
    return queue;
}

void CMessageQueue::Post(const MSG& msg) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        items_.push_back({msg, nullptr});
    }
    wake_.Notify();
}

void CMessageQueue::PostTask(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        items_.push_back({MSG{}, std::move(task)});
    }
    wake_.Notify();
}

void CMessageQueue::PostQuit(int exitCode) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Quit is a flag that is handed out only once items_ is empty, so earlier posts still
        // arrive; a second PostQuit before then only replaces the exit code.
        quit_ = true;
        exitCode_ = exitCode;
    }
    wake_.Notify();
}

void CMessageQueue::QueueSend(std::shared_ptr<CSentMessage> sent) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        sent_.push_back(std::move(sent));
    }
    wake_.Notify();
}

void CMessageQueue::Wake() {
    wake_.Notify();
}

void CMessageQueue::CancelSends(HWND hwnd) {
    std::deque<std::shared_ptr<CSentMessage>> cancelled;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = sent_.begin(); it != sent_.end();) {
            if ((*it)->hwnd == hwnd) {
                cancelled.push_back(*it);
                it = sent_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Senders are completed after the lock is released.
    for (auto& sent : cancelled) {
        sent->Complete(0);
    }
}

bool CMessageQueue::AnswerOneSent() {
    std::shared_ptr<CSentMessage> sent;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (sent_.empty()) {
            return false;
        }
        sent = sent_.front();
        sent_.pop_front();
    }
    // Dispatch runs outside the lock, so the handler may post or send to this queue.
    sent->Complete(CWindowRegistry::Instance().DispatchOnOwnerThread(sent->hwnd, sent->message, sent->wParam,
                                                                     sent->lParam));
    return true;
}

LRESULT CMessageQueue::WaitForAnswer(CSentMessage& sent) {
    LRESULT result = 0;
    // Posts, tasks and timers wait meanwhile; Complete on the awaited message wakes the sender's
    // queue, ending the Wait.
    while (!sent.IsDone(result)) {
        if (!AnswerOneSent()) {
            wake_.Wait(-1);
        }
    }
    return result;
}

CMessageQueue::Work CMessageQueue::TakeWork(MSG& msg) {
    // A sent message or a task may end the loop that waits here (it may close the loop's window),
    // so each hands back an empty message for the loop to look at its condition again.
    if (AnswerOneSent()) {
        msg = MSG{};
        return Work::Message;
    }
    Item item;
    bool haveItem = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!items_.empty()) {
            item = std::move(items_.front());
            items_.pop_front();
            haveItem = true;
        } else if (quit_) {
            // Clearing the flag makes quit one-shot: a later GetMessage blocks again until new
            // work arrives.
            quit_ = false;
            msg = MSG{0, WM_QUIT, static_cast<WPARAM>(exitCode_), 0};
            return Work::Quit;
        }
    }
    if (haveItem) {
        if (item.task) {
            item.task();
            msg = MSG{};
            return Work::Message;
        }
        msg = item.msg;
        return Work::Message;
    }
    return TakeDueTimer(msg) ? Work::Message : Work::None;
}

bool CMessageQueue::TakeDueTimer(MSG& msg) {
    if (timers_.empty()) {
        return false;
    }
    std::int64_t now = GetUiBackend().NowMs();
    auto due = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        // The earliest overdue timer wins; ties keep the first in map order.
        if (it->second.due <= now && (due == timers_.end() || it->second.due < due->second.due)) {
            due = it;
        }
    }
    if (due == timers_.end()) {
        return false;
    }
    // The next due time counts from now, so a late timer fires once without catching up: elapse
    // 100, due 1000, taken at 1250 gives 1350.
    due->second.due = now + due->second.elapse;
    msg = MSG{due->first.first, WM_TIMER, due->first.second, 0};
    return true;
}

bool CMessageQueue::PeekMessage(MSG& msg, bool& quit) {
    Work work = TakeWork(msg);
    quit = work == Work::Quit;
    return work != Work::None;
}

bool CMessageQueue::GetMessage(MSG& msg) {
    for (;;) {
        Work work = TakeWork(msg);
        if (work != Work::None) {
            // True also for the empty messages handed back after a sent message or task; false
            // only for WM_QUIT.
            return work == Work::Message;
        }
        GetUiBackend().OnIdle();
        // OnIdle may paint and post or send, so the queue is checked again before sleeping.
        if (HasWork()) {
            continue;
        }
        GetUiBackend().WaitForWork(wake_, NextTimerDue());
    }
}

bool CMessageQueue::HasWork() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!sent_.empty() || !items_.empty() || quit_) {
            return true;
        }
    }
    std::int64_t due = NextTimerDue();
    // A timer counts as work only once it is due; otherwise WaitForWork sleeps until NextTimerDue.
    return due >= 0 && due <= GetUiBackend().NowMs();
}

void CMessageQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs) {
    // An elapse of 0 becomes 1 ms, or the timer would be due again on every pass.
    UINT elapse = elapseMs == 0 ? 1 : elapseMs;
    // Setting an existing window and id pair replaces it and restarts its countdown.
    timers_[{hwnd, id}] = Timer{elapse, GetUiBackend().NowMs() + elapse};
}

bool CMessageQueue::KillTimer(HWND hwnd, UINT_PTR id) {
    return timers_.erase({hwnd, id}) > 0;
}

void CMessageQueue::KillTimers(HWND hwnd) {
    for (auto it = timers_.begin(); it != timers_.end();) {
        it = it->first.first == hwnd ? timers_.erase(it) : std::next(it);
    }
}

std::int64_t CMessageQueue::NextTimerDue() {
    std::int64_t next = -1;
    for (auto& [key, timer] : timers_) {
        if (next < 0 || timer.due < next) {
            next = timer.due;
        }
    }
    return next;
}

}  // namespace UiLib
