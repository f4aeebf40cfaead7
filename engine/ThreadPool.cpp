/*
 * Runs work items on pooled pthreads, each worker blocking on its own auto-reset event.
 * ThreadPoolQueueWork, under the pool lock, hands work to the idle worker at the front of the idle
 * list or starts a new one on the busy list; after the callback the worker moves itself back to
 * the front of the idle list. The monitor wakes every idleTimeoutMs, stops the idle workers
 * ThreadPoolRetireCount allows and joins them once the lock is left.
 */
#include "engine/ThreadPool.h"

#include <cerrno>
#include <new>

#include "engine/TransferTimings.h"

namespace {

// Valid because every node in the idle and busy lists is the links member of a stPoolWorker.
stPoolWorker* WorkerOfLinks(stListLinks* links) {
    return static_cast<stWorkerLinks*>(links)->worker;
}

void* ThreadPoolWorkerProc(void* argument) {
    auto* worker = static_cast<stPoolWorker*>(argument);
    stThreadPool* pool = worker->pool;
    while (worker->stopFlag.load() == 0) {
        worker->wakeEvent->Wait(kWaitForever);
        // Checked again after the wake because StopWorker sets the flag and then the same event
        // that signals new work.
        if (worker->stopFlag.load() != 0) {
            break;
        }
        // The callback runs without the pool lock; the lock is taken only for the move back to
        // idle, so queueing and counting go on while it runs.
        worker->callback(worker->argument);
        CountedEventLockGuard guard(pool->lock);
        ListRemove(&worker->links);
        ListPushFront(&pool->idleList, &worker->links);
        --pool->busyCount;
        ++pool->idleCount;
        worker->callback = nullptr;
        worker->argument = nullptr;
    }
    return nullptr;
}

// pthread calls return their error instead of setting errno, so a failure is copied into errno for
// the callers that read it.
bool StartThread(pthread_t& thread, std::size_t stackSize, void* (*proc)(void*), void* argument) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return false;
    }
    int result = 0;
    if (stackSize != 0) {
        result = pthread_attr_setstacksize(&attributes, stackSize);
    }
    if (result == 0) {
        result = pthread_create(&thread, &attributes, proc, argument);
    }
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        errno = result;
        return false;
    }
    return true;
}

// Joins a worker that was told to stop and gives its record back.
void ReleaseWorker(stPoolWorker* worker) {
    // A started thread must already have been told to stop, or this join waits forever. The record
    // was built with placement new in allocator memory, so it is destroyed by hand before the
    // memory goes back.
    if (worker->threadStarted) {
        pthread_join(worker->thread, nullptr);
    }
    delete worker->wakeEvent;
    worker->~stPoolWorker();
    ItemAllocatorFree(worker);
}

void StopWorker(stPoolWorker* worker, stListLinks* stoppedList) {
    worker->stopFlag.store(1);
    worker->wakeEvent->Set();
    ListPushBack(stoppedList, &worker->links);
}

void ReleaseStoppedWorkers(stListLinks* stoppedList) {
    while (stListLinks* links = ListPopFront(stoppedList)) {
        ReleaseWorker(WorkerOfLinks(links));
    }
}

void RunMonitorPass(stThreadPool* pool) {
    stListLinks retired;
    ListInit(&retired);
    pool->lock.Enter();
    // Workers are chosen and stopped under the lock but joined after it is left, so queueing is
    // not held up by the joins.
    int count = ThreadPoolRetireCount(pool->idleCount, pool->busyCount, pool->peak);
    for (int index = 0; index < count; ++index) {
        stListLinks* links = ListPopFront(&pool->idleList);
        --pool->idleCount;
        StopWorker(WorkerOfLinks(links), &retired);
    }
    // Resetting peak to the current busy count makes the next pass judge only the demand seen
    // since this one.
    pool->peak = pool->busyCount;
    pool->lock.Leave();
    ReleaseStoppedWorkers(&retired);
}

void* ThreadPoolMonitorProc(void* argument) {
    auto* pool = static_cast<stThreadPool*>(argument);
    while (pool->stopFlag.load() == 0) {
        pool->monitorEvent->Wait(pool->idleTimeoutMs);
        if (pool->stopFlag.load() != 0) {
            break;
        }
        RunMonitorPass(pool);
    }
    return nullptr;
}

// Hands the work to a new worker on the busy list; false (errno set) when the worker cannot be made.
bool StartNewWorker(stThreadPool* pool, PoolWorkCallback callback, void* argument) {
    // Runs with the pool lock held by ThreadPoolQueueWork. The worker is on the busy list before
    // its thread starts, so the thread's later move to the idle list finds it linked.
    void* memory = ItemAllocatorAlloc(pool->allocator);
    if (memory == nullptr) {
        return false;
    }
    auto* worker = new (memory) stPoolWorker;
    worker->links.worker = worker;
    worker->pool = pool;
    worker->callback = callback;
    worker->argument = argument;
    ListPushBack(&pool->busyList, &worker->links);
    ++pool->busyCount;
    worker->wakeEvent = new (std::nothrow) Event(false, true);
    if (worker->wakeEvent != nullptr &&
        StartThread(worker->thread, pool->stackSize, ThreadPoolWorkerProc, worker)) {
        worker->threadStarted = true;
        return true;
    }
    // The error is taken before ReleaseWorker, whose calls may change errno; threadStarted is
    // still false, so no join happens.
    int error = worker->wakeEvent == nullptr ? ENOMEM : errno;
    ListRemove(&worker->links);
    --pool->busyCount;
    ReleaseWorker(worker);
    errno = error;
    return false;
}

}  // namespace

int ThreadPoolRetireCount(int idleCount, int busyCount, int peak) {
    // No retirement without idle workers, with a busy peak only when more than two are idle, and
    // only while twice the peak is below all workers. Then a quarter of the idle go, or half of
    // two or three, or the single one: idle 8, busy 1, peak 2 gives 4 < 9 and retires 2.
    if (idleCount <= 0 || !(idleCount > 2 || peak <= 0) || !(2 * peak < busyCount + idleCount)) {
        return 0;
    }
    if (idleCount >= 4) {
        return idleCount / 4;
    }
    if (idleCount >= 2) {
        return idleCount / 2;
    }
    return 1;
}

stThreadPool* ThreadPoolCreate() {
    auto* pool = new (std::nothrow) stThreadPool;
    if (pool == nullptr) {
        errno = ENOMEM;
        return nullptr;
    }
    pool->idleTimeoutMs = GetTransferTimings().poolIdleTimeoutMs;
    ListInit(&pool->idleList);
    ListInit(&pool->busyList);
    pool->allocator = ItemAllocatorCreate(sizeof(stPoolWorker));
    if (pool->allocator != nullptr) {
        pool->monitorEvent = new (std::nothrow) Event(false, false);
    }
    if (pool->monitorEvent != nullptr && StartThread(pool->monitorThread, 0, ThreadPoolMonitorProc, pool)) {
        pool->monitorStarted = true;
        return pool;
    }
    int error = errno != 0 ? errno : ENOMEM;
    ThreadPoolDestroy(pool);
    errno = error;
    return nullptr;
}

bool ThreadPoolQueueWork(stThreadPool* pool, PoolWorkCallback callback, void* argument) {
    CountedEventLockGuard guard(pool->lock);
    bool queued = true;
    if (stListLinks* links = ListPopFront(&pool->idleList)) {
        stPoolWorker* worker = WorkerOfLinks(links);
        --pool->idleCount;
        ListPushBack(&pool->busyList, &worker->links);
        ++pool->busyCount;
        worker->callback = callback;
        worker->argument = argument;
        worker->wakeEvent->Set();
    } else {
        queued = StartNewWorker(pool, callback, argument);
    }
    if (pool->busyCount > pool->peak) {
        pool->peak = pool->busyCount;
    }
    return queued;
}

void ThreadPoolDestroy(stThreadPool* pool) {
    if (pool == nullptr) {
        return;
    }
    // Stopping the monitor first keeps it from retiring workers during teardown; the poll that
    // follows waits until every handed-over callback has returned, so one that never returns keeps
    // this call from finishing.
    pool->stopFlag.store(1);
    if (pool->monitorStarted) {
        pool->monitorEvent->Set();
        pthread_join(pool->monitorThread, nullptr);
    }
    delete pool->monitorEvent;
    for (;;) {
        pool->lock.Enter();
        bool busy = !ListIsEmpty(&pool->busyList);
        pool->lock.Leave();
        if (!busy) {
            break;
        }
        SleepMilliseconds(GetTransferTimings().poolBusyPollMs);
    }
    stListLinks stopped;
    ListInit(&stopped);
    pool->lock.Enter();
    while (stListLinks* links = ListPopFront(&pool->idleList)) {
        --pool->idleCount;
        StopWorker(WorkerOfLinks(links), &stopped);
    }
    pool->lock.Leave();
    ReleaseStoppedWorkers(&stopped);
    ItemAllocatorDestroy(pool->allocator);
    delete pool;
}

void ThreadPoolGetCounts(stThreadPool* pool, int& idleCount, int& busyCount) {
    CountedEventLockGuard guard(pool->lock);
    idleCount = pool->idleCount;
    busyCount = pool->busyCount;
}
