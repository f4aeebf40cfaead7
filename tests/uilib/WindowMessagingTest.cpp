// Window handles, posting and sending across threads, window timers on the fake clock.
#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "UiTestSupport.h"
#include "platform/WindowMessages.h"
#include "uilib/core/MessageQueue.h"
#include "uilib/core/Win32Defs.h"

using namespace UiLib;
using uilib_test::RecordingWindow;

namespace {

// kPing is always posted and never answered; kQuestion is sent and waits for the handler's answer.
constexpr UINT kPing = WM_USER + 1;
constexpr UINT kQuestion = WM_USER + 2;

class WindowMessagingTest : public uilib_test::HeadlessTest {};

// Waits (without sleeping for luck) until the calling thread's queue has something to do.
bool WaitForQueuedWork() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Current() is the calling thread's queue; here it is the main thread's, which gains work once
    // the worker's send is queued for the window.
    while (!CMessageQueue::Current()->HasWork()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// A handle names a window until DestroyWindow. A later window gets another handle, a post to the
// dead handle returns false and a send to it returns 0.
TEST_F(WindowMessagingTest, HandlesAreWindowsUntilDestroyedAndNeverReused) {
    RecordingWindow first;
    HWND a = first.Create(0, L"a", WS_POPUP, 0, 0, 0, 100, 100);
    ASSERT_NE(a, 0u);
    EXPECT_TRUE(IsWindow(a));
    first.DestroyWindow();
    EXPECT_FALSE(IsWindow(a));
    RecordingWindow second;
    HWND b = second.Create(0, L"b", WS_POPUP, 0, 0, 0, 100, 100);
    EXPECT_NE(a, b);
    EXPECT_FALSE(PostMessage(a, kPing, 0, 0));
    EXPECT_EQ(SendMessage(a, kQuestion, 0, 0), 0);
    second.DestroyWindow();
}

// The worker posts 100 pings and sends a question after every tenth. The main thread runs the
// loop, so every message must be handled on the thread that made the window and the pings must
// arrive in posting order.
TEST_F(WindowMessagingTest, WorkerPostsAndSendsAreHandledOnTheWindowThreadInOrder) {
    RecordingWindow window;
    std::thread::id windowThread = std::this_thread::get_id();
    std::atomic<bool> wrongThread{false};
    window.onMessage = [&](UINT msg, WPARAM wParam, LPARAM, LRESULT& result) {
        if (msg == kPing || msg == kQuestion) {
            // Atomic because the check exists to catch a call made on another thread.
            wrongThread = wrongThread || std::this_thread::get_id() != windowThread;
        }
        if (msg == kQuestion) {
            result = static_cast<LRESULT>(wParam * 2);
            return true;
        }
        if (msg == kPing && wParam == 99) {
            // The last send, at i = 90, has returned before ping 99 is posted, so quitting here
            // leaves no sender waiting.
            PostQuitMessage(0);
        }
        return false;
    };
    HWND hwnd = window.Create(0, L"w", WS_POPUP, 0, 0, 0, 100, 100);
    std::vector<LRESULT> answers;
    std::thread worker([&] {
        for (WPARAM i = 0; i < 100; ++i) {
            PostMessage(hwnd, kPing, i, 0);
            if (i % 10 == 0) {
                answers.push_back(SendMessage(hwnd, kQuestion, i, 0));
            }
        }
    });
    RunMessageLoop();
    worker.join();
    EXPECT_FALSE(wrongThread);
    ASSERT_EQ(answers.size(), 10u);
    // answers[3] is the reply to i = 30: 30 × 2 = 60.
    EXPECT_EQ(answers[3], 60);
    std::vector<WPARAM> pings;
    for (auto& m : window.messages) {
        if (m.msg == kPing) {
            pings.push_back(m.wParam);
        }
    }
    ASSERT_EQ(pings.size(), 100u);
    for (WPARAM i = 0; i < 100; ++i) {
        EXPECT_EQ(pings[i], i);
    }
    window.DestroyWindow();
}

TEST_F(WindowMessagingTest, SendFromWorkerToWindowClosedMeanwhileReturnsZeroWithoutHanging) {
    auto* window = new RecordingWindow;
    // The window deletes itself in OnFinalMessage, so the pointer must not be used after
    // DestroyWindow.
    window->deleteOnFinal = true;
    HWND hwnd = window->Create(0, L"w", WS_POPUP, 0, 0, 0, 100, 100);
    std::atomic<LRESULT> answer{-1};
    std::thread worker([&] { answer = SendMessage(hwnd, kQuestion, 21, 0); });
    // The send is queued for the window's thread, which closes the window instead of answering.
    ASSERT_TRUE(WaitForQueuedWork());
    // The window is closed while the send is still queued; the worker's SendMessage must then
    // return 0 instead of waiting for an answer that never comes.
    window->DestroyWindow();
    worker.join();
    EXPECT_EQ(answer.load(), 0);
    EXPECT_FALSE(IsWindow(hwnd));
    // After the window is gone, a send returns at once.
    std::thread late([&] { answer = SendMessage(hwnd, kQuestion, 1, 0); });
    late.join();
    EXPECT_EQ(answer.load(), 0);
}

// Four threads send 50 questions each; the window answers 1 and closes itself on the fifth. Every
// send still pending must return so each sender finishes, and the loop stops once the handle is
// gone.
TEST_F(WindowMessagingTest, ManySendersWhileTheWindowClosesNeverHang) {
    auto* window = new RecordingWindow;
    window->deleteOnFinal = true;
    int handled = 0;
    window->onMessage = [&](UINT msg, WPARAM, LPARAM, LRESULT& result) {
        if (msg == kQuestion) {
            result = 1;
            if (++handled == 5) {
                // More questions may be answered before the window is gone, hence the check below
                // for at least five.
                window->Close(IDOK);
            }
            return true;
        }
        return false;
    };
    HWND hwnd = window->Create(0, L"w", WS_POPUP, 0, 0, 0, 100, 100);
    std::atomic<int> done{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
        senders.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                SendMessage(hwnd, kQuestion, 0, 0);
            }
            ++done;
        });
    }
    MSG msg;
    // GetMessage returning false also ends the loop.
    while (IsWindow(hwnd) && GetMessage(msg)) {
        DispatchMessage(msg);
    }
    for (auto& sender : senders) {
        sender.join();
    }
    EXPECT_EQ(done.load(), 4);
    EXPECT_GE(handled, 5);
}

// Trace: the main thread sends to "theirs" and blocks; that handler sends to "mine", which the
// waiting main thread must answer with 10, giving 10 + 1 = 11. If the threads wait for each other
// instead, the watchdog aborts after 60 seconds rather than let the test hang.
TEST_F(WindowMessagingTest, SendsCrossingBetweenTwoWindowThreadsAreAnsweredWhileTheSenderWaits) {
    // The main thread's window answers 10; a window of a second thread answers a question by
    // first asking the main thread's window, while the main thread waits for that very answer.
    RecordingWindow mine;
    mine.onMessage = [](UINT msg, WPARAM, LPARAM, LRESULT& result) {
        result = 10;
        return msg == kQuestion;
    };
    HWND mineHwnd = mine.Create(0, L"mine", WS_POPUP, 0, 0, 0, 10, 10);
    // Published by the other thread after its window exists; the main thread spins until it is
    // nonzero.
    std::atomic<HWND> theirs{0};
    std::thread other([&] {
        RecordingWindow window;
        window.onMessage = [&](UINT msg, WPARAM, LPARAM, LRESULT& result) {
            if (msg == kQuestion) {
                result = SendMessage(mineHwnd, kQuestion, 0, 0) + 1;
                return true;
            }
            if (msg == kPing) {
                // Destroys this thread's window and quits its loop so other.join returns.
                window.DestroyWindow();
                PostQuitMessage(0);
            }
            return false;
        };
        theirs = window.Create(0, L"theirs", WS_POPUP, 0, 0, 0, 10, 10);
        RunMessageLoop();
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (theirs.load() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    ASSERT_NE(theirs.load(), 0u);
    std::mutex mutex;
    std::condition_variable answeredCv;
    bool answered = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!answeredCv.wait_for(lock, std::chrono::seconds(60), [&] { return answered; })) {
            std::fprintf(stderr, "the two threads wait for each other's answer\n");
            std::abort();
        }
    });
    EXPECT_EQ(SendMessage(theirs, kQuestion, 0, 0), 11);
    {
        std::lock_guard<std::mutex> lock(mutex);
        answered = true;
    }
    answeredCv.notify_all();
    watchdog.join();
    PostMessage(theirs, kPing, 0, 0);
    other.join();
    mine.DestroyWindow();
}

TEST_F(WindowMessagingTest, PostedMessagesForAWindowThatWentAreDropped) {
    RecordingWindow survivor;
    HWND keep = survivor.Create(0, L"keep", WS_POPUP, 0, 0, 0, 10, 10);
    auto* gone = new RecordingWindow;
    gone->deleteOnFinal = true;
    HWND hwnd = gone->Create(0, L"gone", WS_POPUP, 0, 0, 0, 10, 10);
    // Queued before the window is destroyed; the message must be dropped, not handled later or
    // given to another window, so only ping 2 reaches the survivor.
    PostMessage(hwnd, kPing, 1, 0);
    gone->DestroyWindow();
    PostMessage(keep, kPing, 2, 0);
    ui.PumpUntilIdle();
    EXPECT_EQ(survivor.Count(kPing), 1);
    survivor.DestroyWindow();
}

// An owned record that counts its frees, and the releaser that frees it.
constexpr UINT kRecord = WM_USER + 3;
// Atomic because the last record is freed on another thread.
std::atomic<int> g_recordsFreed{0};
struct Record {
    ~Record() { ++g_recordsFreed; }
};
// Frees the record whose pointer travels in wParam.
void ReleaseRecord(WPARAM wParam, LPARAM) {
    delete reinterpret_cast<Record*>(wParam);
}

// Trace: the record posted to the destroyed window is freed by the releaser, the delivered one by
// the handler, and one left in an ending thread's queue by the releaser, three frees in all with
// none twice.
TEST_F(WindowMessagingTest, UndeliveredRecordsGoToTheirReleaserOnce) {
    SetPostedMessageReleaser(kRecord, &ReleaseRecord);
    g_recordsFreed = 0;
    RecordingWindow survivor;
    HWND keep = survivor.Create(0, L"keep", WS_POPUP, 0, 0, 0, 10, 10);
    survivor.onMessage = [](UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
        if (msg == kRecord) {
            delete reinterpret_cast<Record*>(wParam);  // a delivered record is the window's to free
        }
        return false;
    };
    auto* gone = new RecordingWindow;
    gone->deleteOnFinal = true;
    HWND hwnd = gone->Create(0, L"gone", WS_POPUP, 0, 0, 0, 10, 10);
    ASSERT_TRUE(PostMessage(hwnd, kRecord, reinterpret_cast<WPARAM>(new Record), 0));
    gone->DestroyWindow();
    ASSERT_TRUE(PostMessage(keep, kRecord, reinterpret_cast<WPARAM>(new Record), 0));
    ui.PumpUntilIdle();
    EXPECT_EQ(g_recordsFreed, 2) << "one freed by the releaser, one by the window";
    EXPECT_EQ(survivor.Count(kRecord), 1);
    survivor.DestroyWindow();

    // A thread whose queue ends with a record still queued frees it too.
    std::thread([] {
        MSG msg;
        // A handle no window in this test has; the record stays queued until the thread ends.
        msg.hwnd = 12345;
        msg.message = kRecord;
        msg.wParam = reinterpret_cast<WPARAM>(new Record);
        CMessageQueue::Current()->Post(msg);
    }).join();
    EXPECT_EQ(g_recordsFreed, 3);
}

// advance is in milliseconds; expected lists the timer ids in the order they fire, and killOnFirst
// kills a timer in its first WM_TIMER.
struct TimerCase {
    const char* name;
    std::vector<std::pair<UINT_PTR, UINT>> timers;  // id, elapse
    std::int64_t advance;
    bool killOnFirst;
    std::vector<UINT_PTR> expected;
};

// The case's name in test output instead of its bytes.
void PrintTo(const TimerCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowTimerTest : public uilib_test::HeadlessTest, public ::testing::WithParamInterface<TimerCase> {};

// Pumping alone must fire no timer; one clock advance then fires every due tick in due order.
TEST_P(WindowTimerTest, FiresOnTheFakeClock) {
    const TimerCase& c = GetParam();
    RecordingWindow window;
    std::vector<UINT_PTR> fired;
    window.onMessage = [&](UINT msg, WPARAM id, LPARAM, LRESULT&) {
        if (msg == WM_TIMER) {
            fired.push_back(id);
            if (c.killOnFirst) {
                window.KillTimer(id);
            }
        }
        return false;
    };
    window.Create(0, L"t", WS_POPUP, 0, 0, 0, 10, 10);
    for (auto& [id, elapse] : c.timers) {
        window.SetTimer(id, elapse);
    }
    ui.PumpUntilIdle();
    EXPECT_TRUE(fired.empty()) << "nothing fires before the clock moves";
    ui.AdvanceClock(c.advance);
    EXPECT_EQ(fired, c.expected);
    window.DestroyWindow();
}

// Traces: 1000 ms over 3500 ms fires at 1000, 2000 and 3000; a 5000 ms timer killed in its first
// tick fires once in 20000; 3000 ms is not due at 2999; 300 ms and 500 ms fire at 300, 500, 600,
// 900 and 1000, giving 1, 2, 1, 1, 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowTimerTest,
    ::testing::Values(TimerCase{"sixty_ticks_of_one_second", {{4096, 1000}}, 3500, false, {4096, 4096, 4096}},
                      TimerCase{"killed_when_it_first_fires", {{1001, 5000}}, 20000, true, {1001}},
                      TimerCase{"not_yet_due", {{1002, 3000}}, 2999, false, {}},
                      TimerCase{
                          "interleaved_in_due_order", {{1, 300}, {2, 500}}, 1000, false, {1, 2, 1, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowMessagingTest, SixtyTicksOfAOneSecondTimerInOneMinute) {
    RecordingWindow window;
    window.Create(0, L"t", WS_POPUP, 0, 0, 0, 10, 10);
    window.SetTimer(4096, 1000);
    ui.AdvanceClock(60000);
    // 60000 / 1000 = 60 ticks.
    EXPECT_EQ(window.Count(WM_TIMER), 60);
    window.DestroyWindow();
    ui.AdvanceClock(5000);  // timers of a destroyed window never fire
}

}  // namespace
