// The cloud manager's worker: order of posts, drains, stop, destruction, listener calls and the records of
// operations that nobody releases. The operations here need no service: kinds outside the table do no
// work, and a folder opening that names no folder is answered from the tree.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "Modules/CloudTree.h"
#include "client/CloudManager.h"
#include "tests/client/ManagerTestSupport.h"

namespace {

using managertest::CountedOperation;
using managertest::Gate;
using managertest::RecordingListener;
using managertest::RecordingOpener;

// Each manager owns a fresh RecordingOpener, passed in by unique_ptr.
std::unique_ptr<CCloudManager> NewManager() {
    return std::make_unique<CCloudManager>(std::make_unique<RecordingOpener>());
}

// Kinds that are no kind do no work, so they only mark the order in which operations were served.
constexpr int kMark = 100;

// The bool picks whether the listener hears begin: the events show begin only for 100, 102 and
// 104, while all five end, in the order they were posted.
TEST(CloudManagerWorkerTest, PostsMadeBeforeTheWorkerStartsRunInOrderOnceItStarts) {
    RecordingListener listener;
    auto manager = NewManager();
    for (int i = 0; i < 5; ++i) {
        manager->PostTaskCommond(CUIOperation(&listener, i % 2 == 0, kMark + i));
    }
    ASSERT_TRUE(manager->Start());
    ASSERT_TRUE(listener.WaitForEnds(5));
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"begin:100", "end:100", "end:101", "begin:102",
                                                           "end:102", "end:103", "begin:104", "end:104"}));
    // Every call the listener heard arrived on a thread other than the test's.
    for (const managertest::Heard& heard : listener.HeardAll()) {
        EXPECT_NE(heard.thread, std::this_thread::get_id()) << "listeners are called on the worker";
    }
}

// The gate holds the worker inside the begin of kind 100 while two posts and Stop are made. Once
// the gate opens, both posts still run before the worker ends.
TEST(CloudManagerWorkerTest, APostMadeWhileTheWorkerRunsAnOperationIsServedBeforeTheStop) {
    RecordingListener listener;
    Gate gate;
    listener.OnBegin([&](int kind) {
        if (kind == kMark) {
            gate.Pass();
        }
    });
    auto manager = NewManager();
    ASSERT_TRUE(manager->Start());
    manager->PostTaskCommond(CUIOperation(&listener, true, kMark));
    // Returns once the worker has called gate.Pass inside OnBegin; the worker stays there until
    // Open.
    ASSERT_TRUE(gate.WaitForArrival());
    manager->PostTaskCommond(CUIOperation(&listener, true, kMark + 1));
    manager->PostTaskCommond(CUIOperation(&listener, true, kMark + 2));
    manager->Stop();
    gate.Open();
    manager->Join();
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"begin:100", "end:100", "begin:101", "end:101",
                                                           "begin:102", "end:102"}));
    EXPECT_FALSE(manager->IsRunning());
}

// Stop comes before Start, so both signals are set when the worker first waits, and the two
// commands still run first.
TEST(CloudManagerWorkerTest, AStopSignalledTogetherWithACommandServesTheCommandFirst) {
    RecordingListener listener;
    auto manager = NewManager();
    manager->PostTaskCommond(CUIOperation(&listener, false, kMark));
    manager->PostTaskCommond(CUIOperation(&listener, false, kMark + 1));
    manager->Stop();  // both events are set when the worker first waits
    ASSERT_TRUE(manager->Start());
    manager->Join();
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"end:100", "end:101"}));
    EXPECT_FALSE(manager->IsRunning());
}

// The manager is destroyed on another thread while the worker is held in kind 100. Destruction
// waits for 100 and the queued 101, and no listener call comes after reset returns.
TEST(CloudManagerWorkerTest, DestroyingTheManagerWaitsForTheRunningAndQueuedOperationsAndThenCallsNoOne) {
    RecordingListener listener;
    Gate gate;
    std::atomic<bool> destroyed{false};
    std::atomic<int> lateCalls{0};
    listener.OnBegin([&](int kind) {
        // destroyed turns true only after reset returns, so any count here is a call made after
        // destruction.
        lateCalls += destroyed ? 1 : 0;
        if (kind == kMark) {
            gate.Pass();
        }
    });
    listener.OnEnd([&](const CUIOperation&) { lateCalls += destroyed ? 1 : 0; });
    auto manager = NewManager();
    ASSERT_TRUE(manager->Start());
    manager->PostTaskCommond(CUIOperation(&listener, true, kMark));
    ASSERT_TRUE(gate.WaitForArrival());
    manager->PostTaskCommond(CUIOperation(&listener, true, kMark + 1));
    std::thread destroyer([&] {
        manager.reset();
        destroyed = true;
    });
    gate.Open();
    destroyer.join();
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"begin:100", "end:100", "begin:101", "end:101"}));
    EXPECT_EQ(lateCalls, 0);
}

// CountedOperation raises deleted when its records are released. Two are released from the
// never-started queue and one from the post made after Join, with no end callbacks.
TEST(CloudManagerWorkerTest, OperationsLeftInTheQueueAreReleasedWithoutCallbacks) {
    RecordingListener listener;
    std::atomic<int> deleted{0};
    {
        auto manager = NewManager();
        // Never started: the queue is dropped as it is.
        manager->PostTaskCommond(CountedOperation(&listener, kMark, deleted));
        manager->PostTaskCommond(CountedOperation(&listener, UIOP_OPENDIR, deleted));
    }
    EXPECT_EQ(deleted, 2);
    {
        auto manager = NewManager();
        ASSERT_TRUE(manager->Start());
        manager->Stop();
        manager->Join();
        // The worker has ended: this post is never run.
        manager->PostTaskCommond(CountedOperation(&listener, kMark, deleted));
    }
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(listener.EndCount(), 0u);
}

// StopForClose before Start. Every kind from UIOP_LOADROOT to UIOP_DOWNLOADDIR is posted, and only
// kinds 5, 6, 7, 8, 12 and 16 end; the others are dropped without a callback.
TEST(CloudManagerWorkerTest, ClosingDropsReadsAndTransferSetUpsButRunsConfirmedChanges) {
    RecordingListener listener;
    auto manager = NewManager();
    for (int kind = UIOP_LOADROOT; kind <= UIOP_DOWNLOADDIR; ++kind) {
        CUIOperation operation(&listener, false, kind);
        // GetRequest gives each operation its request records, so dropping them exercises their
        // release.
        operation.GetRequest();  // the kind's own records, released with the operation
        manager->PostTaskCommond(std::move(operation));
    }
    manager->StopForClose();
    ASSERT_TRUE(manager->Start());
    manager->Join();
    // Without service settings the confirmed changes fail at once; what counts is that they ran.
    EXPECT_EQ(listener.Events(),
              (std::vector<std::string>{"end:5", "end:6", "end:7", "end:8", "end:12", "end:16"}));
}

// Operations with no listener have their records released by the worker. The witness is served
// after both, so deleted is 2 by the time it ends.
TEST(CloudManagerWorkerTest, TheWorkerReleasesTheRecordsOfAnOperationWithoutListener) {
    std::atomic<int> deleted{0};
    RecordingListener witness;
    auto manager = NewManager();
    ASSERT_TRUE(manager->Start());
    manager->PostTaskCommond(CountedOperation(nullptr, UIOP_OPENDIR, deleted));  // answered, response made
    manager->PostTaskCommond(CountedOperation(nullptr, kMark, deleted));
    manager->PostTaskCommond(CUIOperation(&witness, false, kMark));  // served after both
    ASSERT_TRUE(witness.WaitForEnds(1));
    EXPECT_EQ(deleted, 2);
}

TEST(CloudManagerWorkerTest, TheListenersCopySharesTheWorkersRecordsAndOwnsThem) {
    // The pointer handed to OnOperateEnd is the worker's copy: the records it shows are the ones the
    // listener's own copy releases.
    RecordingListener listener;
    const void* seenResponse = nullptr;
    // Records the response pointer as the callback sees it, to compare with the listener's kept
    // copy.
    listener.OnEnd([&](const CUIOperation& operation) { seenResponse = operation.PeekResponse(); });
    auto manager = NewManager();
    ASSERT_TRUE(manager->Start());
    manager->PostTaskCommond(CUIOperation(&listener, false, UIOP_OPENDIR));
    ASSERT_TRUE(listener.WaitForEnds(1));
    // The manager is destroyed before kept is read, so the response must outlive the worker.
    manager.reset();
    CUIOperation& kept = listener.Ended(0);
    EXPECT_EQ(kept.PeekResponse(), seenResponse);
    ASSERT_NE(kept.ResponseAs<stTravelDirResp>(), nullptr);
    EXPECT_EQ(kept.GetResultText(), "success");
}

// Builds root→docs→"same" and a separate outside→"same", then searches both from the cached root
// and from a given folder.
TEST(CloudManagerWorkerTest, TreeSearchesLookBelowTheCachedRootOrTheGivenFolder) {
    auto manager = NewManager();
    auto root = std::make_shared<CCloudFolder>("root");
    auto docs = std::make_shared<CCloudFolder>("docs");
    auto deep = std::make_shared<CCloudFolder>("same");
    auto twin = std::make_shared<CCloudFolder>("same");
    root->AddResource(docs, false);
    docs->AddResource(deep, false);
    auto outside = std::make_shared<CCloudFolder>("outside");
    outside->AddResource(twin, false);

    EXPECT_FALSE(manager->IsInCloudTree(deep.get())) << "no cached root yet";
    EXPECT_EQ(manager->FindResourceById("same"), nullptr);
    // Once a cached root is set, searches without a folder start from it.
    ReplaceCachedRoot(root);
    EXPECT_TRUE(manager->IsInCloudTree(deep.get()));
    EXPECT_TRUE(manager->IsInCloudTree(root.get()));
    EXPECT_FALSE(manager->IsInCloudTree(twin.get())) << "pointer identity decides, not the id";
    EXPECT_FALSE(manager->IsInCloudTree(nullptr));
    EXPECT_TRUE(manager->IsInCloudTree(twin.get(), outside));
    EXPECT_EQ(manager->FindResourceById("same"), deep);
    EXPECT_EQ(manager->FindResourceById("same", outside), twin);
    EXPECT_EQ(manager->FindResourceById("root"), root);
    // An empty id finds nothing, even with a root in place.
    EXPECT_EQ(manager->FindResourceById(""), nullptr);

    manager.reset();
    EXPECT_EQ(GetCachedRoot(), nullptr) << "the manager lets go of the cached root";
}

}  // namespace
