// The double-buffered command queue: what Pop and Swap answer, order, posters on several threads, and the
// records of operations that never ran.
#include "client/TaskCommandQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/client/ManagerTestSupport.h"

namespace {

// Short names for the three answers of Pop and Swap: nothing to take, the two sides were
// exchanged, or one operation was taken.
constexpr int kEmpty = CTaskCommandQueue::kQueueEmpty;
constexpr int kSwapped = CTaskCommandQueue::kQueueSwapped;
constexpr int kPopped = CTaskCommandQueue::kQueuePopped;

// No listener and no notify; the kind serves only as a tag that shows which post came out of the
// queue.
CUIOperation OfKind(int kind) {
    return CUIOperation(nullptr, false, kind);
}

TEST(TaskCommandQueueTest, PopTakesWholeBatchesAndAPushDuringTheDrainIsFoundBeforeItEnds) {
    CTaskCommandQueue queue;
    CUIOperation taken;
    // The count starts at 99 so the check below shows that Pop on an empty queue sets it to 0.
    std::size_t count = 99;
    EXPECT_EQ(queue.Pop(taken, count), kEmpty);
    EXPECT_EQ(count, 0u);

    // Push answers the size of the posters' side after the push, so two posts read 1 and then 2.
    EXPECT_EQ(queue.Push(OfKind(101)), 1u);
    EXPECT_EQ(queue.Push(OfKind(102)), 2u);
    EXPECT_EQ(queue.Pop(taken, count), kSwapped) << "the posters' side becomes the worker's";
    EXPECT_EQ(queue.Pop(taken, count), kPopped);
    EXPECT_EQ(taken.GetKind(), 101);
    // The count reads 2 after taking the first of two and 1 after the second, so it includes the
    // operation just taken.
    EXPECT_EQ(count, 2u);

    EXPECT_EQ(queue.Push(OfKind(103)), 1u) << "posts go to the other side while the worker drains";
    EXPECT_EQ(queue.Pop(taken, count), kPopped);
    EXPECT_EQ(taken.GetKind(), 102);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(queue.Pop(taken, count), kSwapped) << "the drain goes on with the post made meanwhile";
    EXPECT_EQ(queue.Pop(taken, count), kPopped);
    EXPECT_EQ(taken.GetKind(), 103);
    EXPECT_EQ(queue.Pop(taken, count), kEmpty);
    // With both sides empty, Swap answers kEmpty as Pop does.
    EXPECT_EQ(queue.Swap(), kEmpty);
}

TEST(TaskCommandQueueTest, PostersOnSeveralThreadsLoseNothingAndKeepTheirOwnOrder) {
    // Each kind is poster * 500 + sequence, so kind / 500 gives the poster and kind % 500 its
    // sequence; kind 1234 is poster 2, sequence 234.
    constexpr int kPosters = 4;
    constexpr int kEach = 500;
    CTaskCommandQueue queue;
    std::vector<std::thread> posters;
    for (int poster = 0; poster < kPosters; ++poster) {
        posters.emplace_back([&queue, poster] {
            for (int i = 0; i < kEach; ++i) {
                queue.Push(OfKind(poster * kEach + i));
            }
        });
    }
    std::vector<int> lastSeen(kPosters, -1);
    int taken = 0;
    CUIOperation operation;
    std::size_t count = 0;
    // The deadline bounds the loop, so a lost post fails the final count instead of hanging the
    // test.
    const auto deadline = std::chrono::steady_clock::now() + managertest::kDeadline;
    while (taken < kPosters * kEach && std::chrono::steady_clock::now() < deadline) {
        // A swap or an empty answer takes nothing, so the loop yields and asks again while the
        // posters are still running.
        if (queue.Pop(operation, count) != kPopped) {
            std::this_thread::yield();
            continue;
        }
        const int poster = operation.GetKind() / kEach;
        // Sequences must rise strictly per poster; lastSeen starts at -1 so each poster's first
        // post, 0, passes.
        EXPECT_GT(operation.GetKind() % kEach, lastSeen[poster]);
        lastSeen[poster] = operation.GetKind() % kEach;
        ++taken;
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
    EXPECT_EQ(taken, kPosters * kEach);
    EXPECT_EQ(queue.Pop(operation, count), kEmpty);
}

TEST(TaskCommandQueueTest, OperationsLeftOnEitherSideHaveTheirRecordsReleased) {
    std::atomic<int> deleted{0};
    {
        CTaskCommandQueue queue;
        // These two end up on the worker's side after the swap and the third stays on the posters'
        // side, so both sides hold work when the queue is destroyed.
        queue.Push(managertest::CountedOperation(nullptr, 0, deleted));
        queue.Push(managertest::CountedOperation(nullptr, 0, deleted));
        CUIOperation taken;
        std::size_t count = 0;
        ASSERT_EQ(queue.Pop(taken, count), kSwapped);  // both now on the worker's side
        queue.Push(managertest::CountedOperation(nullptr, 0, deleted));
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 3);
}

}  // namespace
