// The quota bar's texts, and the refresh that asks the service off the window thread and posts the
// answer to the window.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "ClientUiTest.h"
#include "ReceiverWindow.h"
#include "client/ui/ClientMessages.h"
#include "client/ui/mainframe/QuotaRefresher.h"
#include "client/ui/mainframe/SpaceText.h"
#include "uilib/UiLib.h"

namespace {

// Powers of 1024, signed to match the int64 used and quota sizes.
constexpr std::int64_t kKiB = 1024, kMiB = kKiB * 1024, kGiB = kMiB * 1024, kTiB = kGiB * 1024;

// The percent is truncated, as 1023/1024 gives 99; a used size over the quota caps at 100, and a
// quota of 0 gives 0.
TEST(SpaceTextTest, SizesAndTheBar) {
    const struct {
        std::int64_t used, quota;
        const char* text;
        int percent;
    } cases[] = {
        {0, 0, "0B/0B", 0},
        {1023, 1024, "1023B/1.00KB", 99},
        {1024, 10 * kGiB, "1.00KB/10.00GB", 0},
        {3 * kMiB / 2, 2 * kTiB, "1.50MB/2.00TB", 0},
        {2 * kTiB, 4 * kTiB, "2048.00GB/4.00TB", 50},  // the used size stays in gigabytes
        {12 * kGiB, 10 * kGiB, "12.00GB/10.00GB", 100},
        {kGiB / 3, kGiB, "341.33MB/1.00GB", 33},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatSpaceText(c.used, c.quota), c.text);
        EXPECT_EQ(SpacePercent(c.used, c.quota), c.percent) << c.text;
    }
}

class QuotaRefresherTest : public client_ui_test::ClientUiTest {};

// Holds each fetch until the test lets it go, and counts them.
struct HeldFetch {
    std::mutex lock;
    std::condition_variable changed;
    int started = 0;
    int released = 0;
    // Each call takes the next number and blocks until Release reaches it; the answer's used size
    // is that number in MiB, so the posted answers show which fetch produced them.
    stUserSpace Fetch() {
        std::unique_lock<std::mutex> guard(lock);
        const int mine = ++started;
        changed.notify_all();
        // The wait gives up the lock while blocked, so WaitStarted and Release can still run.
        changed.wait(guard, [&] { return released >= mine; });
        return {mine * kMiB, 10 * kGiB};
    }
    void WaitStarted(int n) {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return started >= n; });
    }
    void Release(int n) {
        std::lock_guard<std::mutex> guard(lock);
        released = n;
        changed.notify_all();
    }
};

// The first Request starts fetch 1, and two more arrive while it is held; after its release
// exactly one more fetch starts.
TEST_F(QuotaRefresherTest, RequestsDuringARefreshAreServedOnceAfterItAndAnswersArePosted) {
    std::vector<std::int64_t> answers;
    uilib_test_window::Receiver window([&](WPARAM wParam) {
        // The answer arrives as a heap record in wParam; the receiver takes ownership and frees
        // it.
        std::unique_ptr<stUserSpace> space(reinterpret_cast<stUserSpace*>(wParam));
        answers.push_back(space->used);
    });
    HeldFetch fetch;
    {
        CQuotaRefresher refresher(window.Handle(), [&] { return fetch.Fetch(); });
        refresher.Request();
        fetch.WaitStarted(1);
        refresher.Request();
        refresher.Request();
        fetch.Release(1);
        fetch.WaitStarted(2);
        fetch.Release(2);
        // Posted answers reach the window only while its loop is pumped; the spin bound stops a
        // hang from blocking the run.
        for (int spin = 0; answers.size() < 2 && spin < 100000; ++spin) {
            ui.PumpUntilIdle();
            std::this_thread::yield();
        }
    }
    // The refresher was destroyed at the end of the block above, so no fetch can start after this
    // count is read.
    EXPECT_EQ(fetch.started, 2) << "two requests during a refresh make one more refresh";
    EXPECT_EQ(answers, (std::vector<std::int64_t>{kMiB, 2 * kMiB}));
}

TEST_F(QuotaRefresherTest, AnAnswerForAWindowThatWentIsFreed) {
    HeldFetch fetch;
    auto window =
        std::make_unique<uilib_test_window::Receiver>([](WPARAM) { ADD_FAILURE() << "no window to get it"; });
    CQuotaRefresher refresher(window->Handle(), [&] { return fetch.Fetch(); });
    refresher.Request();
    fetch.WaitStarted(1);
    // The window is gone before fetch 1 returns, so its answer is posted to a handle that no
    // longer exists.
    window.reset();
    fetch.Release(1);  // LeakSanitizer checks that the posted record is freed
}

}  // namespace
