/*
 * Exercises the timer queue. Each timer is a callback with a due time and a period in
 * milliseconds, where a period of 0 makes it one-shot. The tests check repeated and single firing,
 * rescheduling, that DeleteTimer waits for a running callback, deletion from inside a callback,
 * and destruction with timers still pending.
 */
#include "platform/TimerQueue.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/Sync.h"

namespace {

// A long bound for slow machines; the waits return as soon as the callbacks fire.
constexpr int kGenerousMs = 20000;

TEST(TimerQueue, PeriodicTimerFiresRepeatedly) {
    TimerQueue queue;
    std::atomic<int> calls{0};
    Semaphore fired(0, 1000);
    // Due at 0 with a period of 1, so the callback should fire almost at once and then keep
    // repeating.
    TimerQueue::TimerId id = queue.CreateTimer(
        [&] {
            ++calls;
            fired.Release();
        },
        0, 1);
    // A valid id is never 0.
    EXPECT_NE(id, 0u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(fired.Wait(kGenerousMs));
    }
    EXPECT_TRUE(queue.DeleteTimer(id));
    // The count is read only after DeleteTimer; at least three firings were already observed
    // through the semaphore.
    int after = calls.load();
    EXPECT_GE(after, 3);
    // An id that was deleted is no longer known, so a second delete returns false.
    EXPECT_FALSE(queue.DeleteTimer(id)) << "already gone";
}

TEST(TimerQueue, OneShotFiresOnce) {
    TimerQueue queue;
    std::atomic<int> calls{0};
    Event fired(true, false);
    TimerQueue::TimerId once = queue.CreateTimer(
        [&] {
            ++calls;
            fired.Set();
        },
        1, 0);
    ASSERT_TRUE(fired.Wait(kGenerousMs));
    // A periodic timer created later has fired twice only after the one-shot had its chance again.
    Semaphore ticks(0, 1000);
    TimerQueue::TimerId periodic = queue.CreateTimer([&] { ticks.Release(); }, 0, 1);
    ASSERT_TRUE(ticks.Wait(kGenerousMs));
    ASSERT_TRUE(ticks.Wait(kGenerousMs));
    // The periodic timer has fired twice, giving the one-shot time to misfire, yet the one-shot
    // ran only once.
    EXPECT_EQ(calls.load(), 1);
    EXPECT_TRUE(queue.DeleteTimer(periodic));
    // A one-shot that has already fired still owns its id until it is deleted.
    EXPECT_TRUE(queue.DeleteTimer(once));
}

TEST(TimerQueue, ChangeShortensAnHourlyPeriod) {
    TimerQueue queue;
    Event fired(true, false);
    TimerQueue::TimerId id = queue.CreateTimer([&] { fired.Set(); }, 3600000, 3600000);
    // Both the due time and the period are an hour, so polling with 0 must find nothing fired yet.
    EXPECT_FALSE(fired.Wait(0));
    ASSERT_TRUE(queue.ChangeTimer(id, 0, 5));
    EXPECT_TRUE(fired.Wait(kGenerousMs));
    // Changing an id the queue does not know fails.
    EXPECT_FALSE(queue.ChangeTimer(id + 100, 0, 5));
}

TEST(TimerQueue, DeleteWaitsForTheRunningCallback) {
    TimerQueue queue;
    Event entered(true, false);
    Event release(true, false);
    std::atomic<bool> finished{false};
    TimerQueue::TimerId id = queue.CreateTimer(
        [&] {
            entered.Set();
            release.Wait(kGenerousMs);
            finished = true;
        },
        0, 0);
    ASSERT_TRUE(entered.Wait(kGenerousMs));
    // The release may come before or after DeleteTimer starts; either way, DeleteTimer may return
    // only after the callback has set finished.
    std::thread releaser([&] { release.Set(); });
    EXPECT_TRUE(queue.DeleteTimer(id));
    EXPECT_TRUE(finished.load()) << "DeleteTimer returned while the callback still ran";
    releaser.join();
}

TEST(TimerQueue, CallbackMayDeleteItsOwnTimer) {
    TimerQueue queue;
    Event done(true, false);
    // The id is atomic because the callback reads it on the timer's thread while this thread
    // stores it; the created event holds the callback back until the store has happened.
    std::atomic<TimerQueue::TimerId> id{0};
    Event created(true, false);
    id = queue.CreateTimer(
        [&] {
            created.Wait(kGenerousMs);
            // Deleting its own timer from inside the callback must return instead of waiting for
            // itself to finish.
            queue.DeleteTimer(id.load());
            done.Set();
        },
        0, 1);
    created.Set();
    EXPECT_TRUE(done.Wait(kGenerousMs));
}

TEST(TimerQueue, DestructionWithPendingTimersReturns) {
    auto queue = std::make_unique<TimerQueue>();
    queue->CreateTimer([] {}, 3600000, 0);
    queue->CreateTimer([] {}, 0, 1);
    // Destroying the queue with an hourly timer and a constantly firing timer still pending must
    // return.
    queue.reset();
}

}  // namespace
