/*
 * Exercises the thread wrapper's lifecycle. A derived class supplies Run and polls the stop event,
 * and the tests drive it through Start, Stop and Join, a restart after Join, destruction while
 * still running, and an object that deletes itself from inside Run.
 */
#include "platform/ThreadBase.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>

namespace {

// A long bound, so that slow machines do not fail the tests; when everything works, the waits
// return at once.
constexpr int kGenerousMs = 20000;

// Counts rounds until asked to stop.
class CountingThread : public CThreadBase {
public:
    ~CountingThread() override {
        // The derived destructor stops and joins the thread itself, so Run never touches rounds or
        // started after these members are destroyed.
        Stop();
        Join();
    }
    std::atomic<int> rounds{0};
    Event started{true, false};
    bool hadAlternateStack = false;

protected:
    void Run() override {
        stack_t stack{};
        // Passing nullptr as the new stack only queries the current setting; when SS_DISABLE is
        // clear, this thread has an alternate signal stack installed.
        hadAlternateStack = sigaltstack(nullptr, &stack) == 0 && (stack.ss_flags & SS_DISABLE) == 0;
        started.Set();
        // Waits on the stop event for at most 1 ms per round, so Stop ends the loop within about
        // one round.
        while (!StopEvent().Wait(1)) {
            ++rounds;
        }
    }
};

TEST(CThreadBase, RunsUntilStoppedAndJoins) {
    CountingThread thread;
    EXPECT_FALSE(thread.IsRunning());
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(thread.started.Wait(kGenerousMs));
    EXPECT_TRUE(thread.IsRunning());
    // While the first thread runs, a second Start must fail instead of spawning another thread.
    EXPECT_FALSE(thread.Start()) << "one thread at a time";
    thread.Stop();
    thread.Join();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.hadAlternateStack) << "crash handling needs an alternate stack per thread";
}

TEST(CThreadBase, CanBeStartedAgainAfterJoin) {
    CountingThread thread;
    ASSERT_TRUE(thread.Start());
    thread.Stop();
    thread.Join();
    // The event is still set from the first run, so it is reset; the wait afterwards then proves
    // that the second run really began.
    thread.started.Reset();
    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(thread.started.Wait(kGenerousMs));
}

TEST(CThreadBase, DestructorStopsAThreadThatWasNeverStopped) {
    auto thread = std::make_unique<CountingThread>();
    ASSERT_TRUE(thread->Start());
    ASSERT_TRUE(thread->started.Wait(kGenerousMs));
    // Destroys the object without Stop; the test would hang if the destructor did not stop and
    // join the loop itself.
    thread.reset();
}

// Deletes itself from its own Run, as a fire-and-forget worker does.
class SelfDeletingThread : public CThreadBase {
public:
    explicit SelfDeletingThread(Event& done) : m_done(done) {}

protected:
    void Run() override {
        // The reference is copied to a local first, because m_done is gone once the object is
        // deleted; no member may be touched after delete this.
        Event& done = m_done;
        delete this;
        done.Set();
    }

private:
    Event& m_done;
};

TEST(CThreadBase, ThreadMayDeleteItsOwnObject) {
    Event done(true, false);
    auto* thread = new SelfDeletingThread(done);
    ASSERT_TRUE(thread->Start());
    // The test never deletes the object; it only waits for the signal sent after the
    // self-deletion.
    EXPECT_TRUE(done.Wait(kGenerousMs));
}

TEST(CThreadBase, JoinWithoutStartReturns) {
    CountingThread thread;
    // Join on a thread that never started must return at once.
    thread.Join();
    EXPECT_FALSE(thread.IsRunning());
}

}  // namespace
