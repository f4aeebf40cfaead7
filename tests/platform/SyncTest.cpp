#include "platform/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Long enough that a correct program never reaches it, short enough that a hang fails the test.
constexpr int kGenerousMs = 20000;

TEST(Event, ManualResetStaysSetUntilReset) {
    Event event(true, false);
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(0));
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
}

TEST(Event, AutoResetLetsOneWaitThrough) {
    Event event(false, true);
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

TEST(Event, TimeOutReturnsFalse) {
    Event event(false, false);
    EXPECT_FALSE(event.Wait(20));
}

TEST(Event, SetFromAnotherThreadWakesAWaiter) {
    Event event(false, false);
    std::thread setter([&event] { event.Set(); });
    EXPECT_TRUE(event.Wait(kGenerousMs));
    setter.join();
}

TEST(Event, AutoResetWakesExactlyOneOfManyWaitersPerSet) {
    Event event(false, false);
    Event done(true, false);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&] {
            if (event.Wait(kGenerousMs)) {
                ++woken;
            }
        });
    }
    for (int i = 0; i < 4; ++i) {
        event.Set();
        // Each Set is consumed by one waiter before the next; the event never counts.
        while (woken.load() <= i) {
            std::this_thread::yield();
        }
    }
    for (std::thread& t : waiters) {
        t.join();
    }
    EXPECT_EQ(woken.load(), 4);
    EXPECT_FALSE(event.Wait(0));
}

TEST(WaitAny, FirstSetEventInListOrderWinsAndOnlyItIsConsumed) {
    Event first(false, true);
    Event second(false, true);
    EXPECT_EQ(WaitAny({&first, &second}, 0), 0);
    EXPECT_EQ(WaitAny({&first, &second}, 0), 1);
    EXPECT_EQ(WaitAny({&first, &second}, 0), -1);
}

TEST(WaitAny, ManualResetEventStaysSetAfterWaitAny) {
    Event stop(true, true);
    Event command(false, false);
    EXPECT_EQ(WaitAny({&command, &stop}, 0), 1);
    EXPECT_TRUE(stop.Wait(0));
}

TEST(WaitAny, TimesOutWithMinusOne) {
    Event a(false, false);
    Event b(true, false);
    EXPECT_EQ(WaitAny({&a, &b}, 20), -1);
}

TEST(WaitAny, WakesForAnEventSetLaterByAnotherThread) {
    Event command(false, false);
    Event stop(true, false);
    std::thread worker([&] {
        EXPECT_EQ(WaitAny({&command, &stop}, kGenerousMs), 0);
        EXPECT_EQ(WaitAny({&command, &stop}, kGenerousMs), 1);
    });
    command.Set();
    stop.Set();
    worker.join();
}

TEST(WaitAny, NoSetIsLostUnderContention) {
    // Producers set the command event many times; the consumer counts each wake-up and must see the
    // final stop. A lost wake-up hangs the consumer until the generous deadline and fails the test.
    Event command(false, false);
    Event stop(true, false);
    Semaphore handed(0, 1000000);
    std::atomic<int> rounds{0};
    std::thread consumer([&] {
        for (;;) {
            int index = WaitAny({&command, &stop}, kGenerousMs);
            ASSERT_NE(index, -1);
            if (index == 1) {
                return;
            }
            ++rounds;
            handed.Release();
        }
    });
    for (int i = 0; i < 2000; ++i) {
        command.Set();
        ASSERT_TRUE(handed.Wait(kGenerousMs));
    }
    stop.Set();
    consumer.join();
    EXPECT_EQ(rounds.load(), 2000);
}

TEST(Semaphore, CountsAndRespectsTheMaximum) {
    Semaphore semaphore(0, 3);
    EXPECT_FALSE(semaphore.Wait(0));
    EXPECT_TRUE(semaphore.Release(2));
    EXPECT_FALSE(semaphore.Release(2)) << "2 + 2 passes the maximum of 3";
    EXPECT_FALSE(semaphore.Release(0));
    EXPECT_TRUE(semaphore.Release(1));
    EXPECT_TRUE(semaphore.Wait(0));
    EXPECT_TRUE(semaphore.Wait(0));
    EXPECT_TRUE(semaphore.Wait(0));
    EXPECT_FALSE(semaphore.Wait(10));
}

TEST(Semaphore, EveryReleasedUnitReachesExactlyOneWaiter) {
    // 500 units of work and one stop unit per worker: each worker leaves after taking a unit past the
    // 500th, so all of them leave only when every unit was delivered once.
    constexpr int kWork = 500;
    constexpr int kWorkers = 5;
    Semaphore semaphore(0, 255);
    std::atomic<int> taken{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i) {
        workers.emplace_back([&] {
            while (semaphore.Wait(kGenerousMs)) {
                if (++taken > kWork) {
                    return;
                }
            }
            ADD_FAILURE() << "a released unit never arrived";
        });
    }
    for (int i = 0; i < kWork + kWorkers; ++i) {
        while (!semaphore.Release(1)) {
            std::this_thread::yield();
        }
    }
    for (std::thread& t : workers) {
        t.join();
    }
    EXPECT_EQ(taken.load(), kWork + kWorkers);
    EXPECT_FALSE(semaphore.Wait(0));
}

}  // namespace
