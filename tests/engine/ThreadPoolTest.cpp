/*
 * Tests the engine's thread pool and a fixed-size record allocator. Gate work items block on a
 * condition variable until the gate is opened and record which thread ran them. With Gate a test
 * can hold any number of items running, count them, release them together and count the distinct
 * threads. WaitForCounts polls the pool's idle and busy worker counts. The cases cover new blocks
 * in the allocator, the retire-count rule, one thread for each blocking item, reuse of idle
 * workers, retirement by the idle monitor, and destruction that waits for busy items.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/ItemAllocator.h"
#include "engine/ThreadPool.h"
#include "engine/TransferTimings.h"
#include "tests/engine/EngineTestUtil.h"

namespace {

// Work items that block until the gate opens and record the thread they ran on.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    int running = 0;
    int finished = 0;
    // Holds the distinct thread ids seen; its size is the number of threads that ran items.
    std::set<pthread_t> threads;

    // Runs under the lock: it records its thread, wakes the waiters, then waits on the same
    // condition variable until the gate opens. The wait releases the lock, so other items can
    // enter in the meantime.
    static int Item(void* argument) {
        auto* gate = static_cast<Gate*>(argument);
        std::unique_lock<std::mutex> hold(gate->lock);
        gate->threads.insert(pthread_self());
        ++gate->running;
        gate->changed.notify_all();
        gate->changed.wait(hold, [gate] { return gate->open; });
        --gate->running;
        ++gate->finished;
        gate->changed.notify_all();
        return 0;
    }
    bool WaitRunning(int count) {
        std::unique_lock<std::mutex> hold(lock);
        // Returns false if the count is not reached within enginetest::kDeadline, so a stuck pool
        // fails the test instead of hanging it.
        return changed.wait_for(hold, enginetest::kDeadline, [&] { return running == count; });
    }
    bool WaitFinished(int count) {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, enginetest::kDeadline, [&] { return finished == count; });
    }
    void Open() {
        std::lock_guard<std::mutex> hold(lock);
        open = true;
        changed.notify_all();
    }
    size_t ThreadCount() {
        std::lock_guard<std::mutex> hold(lock);
        return threads.size();
    }
};

// Polls until the pool reports exactly these idle and busy counts; both must match in the same
// read.
bool WaitForCounts(stThreadPool* pool, int idle, int busy) {
    return enginetest::WaitUntil([&] {
        int idleNow = 0;
        int busyNow = 0;
        ThreadPoolGetCounts(pool, idleNow, busyNow);
        return idleNow == idle && busyNow == busy;
    });
}

}  // namespace

TEST(ItemAllocatorTest, SeventyFourthRecordTakesASecondBlock) {
    stItemAllocator* allocator = ItemAllocatorCreate(40);
    ASSERT_NE(allocator, nullptr);
    std::vector<void*> items;
    // Filling exactly kItemsPerAllocatorBlock records keeps the allocator at one block, and the
    // next allocation needs a second block.
    for (int index = 0; index < kItemsPerAllocatorBlock; ++index) {
        items.push_back(ItemAllocatorAlloc(allocator));
        ASSERT_NE(items.back(), nullptr);
    }
    EXPECT_EQ(ItemAllocatorBlockCount(allocator), 1);
    items.push_back(ItemAllocatorAlloc(allocator));
    EXPECT_EQ(ItemAllocatorBlockCount(allocator), 2);
    // A set drops duplicates, so equal sizes prove that no record was handed out twice.
    EXPECT_EQ(std::set<void*>(items.begin(), items.end()).size(), items.size());

    // A freed record is handed out again before any new block is made.
    ItemAllocatorFree(items.front());
    EXPECT_EQ(ItemAllocatorAlloc(allocator), items.front());
    EXPECT_EQ(ItemAllocatorBlockCount(allocator), 2);
    for (void* item : items) {
        ItemAllocatorFree(item);
    }
    ItemAllocatorDestroy(allocator);
}

TEST(ThreadPoolTest, RetireCountFollowsIdleBusyAndPeak) {
    struct Case {
        int idle, busy, peak, retired;
    };
    // Each row gives idle and busy worker counts and a peak, with the number of workers to retire.
    // For example, 8 idle, none busy and peak 0 retires 2, while 8 idle with peak 8 retires none.
    const Case cases[] = {
        {8, 0, 0, 2}, {1, 0, 0, 1}, {2, 0, 1, 0},  {0, 5, 0, 0}, {3, 0, 0, 1},
        {2, 0, 0, 1}, {8, 0, 8, 0}, {12, 0, 2, 3}, {0, 5, 5, 0}, {6, 10, 3, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThreadPoolRetireCount(c.idle, c.busy, c.peak), c.retired)
            << "idle " << c.idle << " busy " << c.busy << " peak " << c.peak;
    }
}

TEST(ThreadPoolTest, BlockingItemsEachGetAThreadAndAReturnedWorkerIsReused) {
    stThreadPool* pool = ThreadPoolCreate();
    ASSERT_NE(pool, nullptr);
    Gate gate;
    for (int index = 0; index < 5; ++index) {
        ASSERT_TRUE(ThreadPoolQueueWork(pool, &Gate::Item, &gate));
    }
    // All five items are held inside Item at once, so each must be on its own thread.
    ASSERT_TRUE(gate.WaitRunning(5));
    EXPECT_EQ(gate.ThreadCount(), 5u);
    // A sixth item gets a sixth thread: the pool has no upper bound of its own.
    ASSERT_TRUE(ThreadPoolQueueWork(pool, &Gate::Item, &gate));
    ASSERT_TRUE(gate.WaitRunning(6));
    EXPECT_EQ(gate.ThreadCount(), 6u);

    gate.Open();
    ASSERT_TRUE(gate.WaitFinished(6));
    // Waits for all six workers to be idle before queueing again, so the seventh item cannot start
    // a new thread just because a worker was still returning.
    ASSERT_TRUE(WaitForCounts(pool, 6, 0));
    // The next item runs on one of the idle workers: no new thread.
    ASSERT_TRUE(ThreadPoolQueueWork(pool, &Gate::Item, &gate));
    ASSERT_TRUE(gate.WaitFinished(7));
    EXPECT_EQ(gate.ThreadCount(), 6u);
    ThreadPoolDestroy(pool);
}

TEST(ThreadPoolTest, MonitorRetiresIdleWorkersUntilNoneIsLeft) {
    enginetest::ScopedTimings timings;
    TransferTimings fast = GetTransferTimings();
    // A 20 ms idle timeout makes the monitor retire idle workers quickly.
    fast.poolIdleTimeoutMs = 20;
    SetTransferTimings(fast);
    stThreadPool* pool = ThreadPoolCreate();
    ASSERT_NE(pool, nullptr);
    Gate gate;
    // The gate is opened before queueing, so each item returns at once.
    gate.Open();
    for (int index = 0; index < 8; ++index) {
        ASSERT_TRUE(ThreadPoolQueueWork(pool, &Gate::Item, &gate));
    }
    ASSERT_TRUE(gate.WaitFinished(8));
    // With the short timeout, all eight idle workers must be retired, leaving zero idle and zero
    // busy.
    EXPECT_TRUE(WaitForCounts(pool, 0, 0));
    ThreadPoolDestroy(pool);
}

TEST(ThreadPoolTest, DestroyReturnsOnlyAfterEveryBusyItemReturned) {
    stThreadPool* pool = ThreadPoolCreate();
    ASSERT_NE(pool, nullptr);
    Gate gate;
    for (int index = 0; index < 3; ++index) {
        ASSERT_TRUE(ThreadPoolQueueWork(pool, &Gate::Item, &gate));
    }
    ASSERT_TRUE(gate.WaitRunning(3));
    std::atomic<bool> destroyed{false};
    // Destroy runs on its own thread because it blocks while the three items are held.
    std::thread destroyer([&] {
        ThreadPoolDestroy(pool);
        destroyed = true;
    });
    // The items are still blocked, so destruction must still be waiting once they are released.
    EXPECT_FALSE(destroyed.load());
    gate.Open();
    // join returns only after Destroy has, so destroyed being true shows that destruction
    // finished.
    destroyer.join();
    EXPECT_TRUE(destroyed.load());
    // Takes the same lock the items update finished under.
    std::lock_guard<std::mutex> hold(gate.lock);
    EXPECT_EQ(gate.finished, 3);
}
