#pragma once
// The engine's own thread pool: workers are created on demand, become idle after each work item, are
// reused last-in first-out, and a monitor thread retires surplus idle workers. Worker records come from
// a fixed-size record allocator. The pool knows nothing of tasks: a work item is a function with one
// pointer argument.
#include <pthread.h>

#include <atomic>
#include <cstddef>

#include "engine/CountedEventLock.h"
#include "engine/IntrusiveList.h"
#include "engine/ItemAllocator.h"
#include "platform/Sync.h"

using PoolWorkCallback = int (*)(void* argument);

struct stThreadPool;
struct stPoolWorker;

// The links of a worker in the pool's idle or busy list, with the worker they belong to.
struct stWorkerLinks : stListLinks {
    stPoolWorker* worker = nullptr;
};

struct stPoolWorker {
    stWorkerLinks links;  // in the pool's idle or busy list
    stThreadPool* pool = nullptr;
    PoolWorkCallback callback = nullptr;
    void* argument = nullptr;
    pthread_t thread{};
    bool threadStarted = false;
    Event* wakeEvent = nullptr;  // auto-reset; set when work is handed over and when the worker must stop
    std::atomic<int> stopFlag{0};
};

struct stThreadPool {
    std::size_t stackSize = 0x40000;  // 256 KiB per worker thread
    int idleTimeoutMs = 60000;        // the monitor's wake interval
    stListLinks idleList;             // most recently idled worker first
    stListLinks busyList;
    int idleCount = 0;
    int busyCount = 0;
    int peak = 0;  // highest busy count since the monitor's last pass
    CountedEventLock lock;
    stItemAllocator* allocator = nullptr;
    Event* monitorEvent = nullptr;
    pthread_t monitorThread{};
    bool monitorStarted = false;
    std::atomic<int> stopFlag{0};
};

// Builds the pool and starts its monitor; null (errno set) on failure.
stThreadPool* ThreadPoolCreate();

// Runs callback(argument) on an idle worker or on a new worker thread. False (errno set) when no worker
// could be had; the partial worker is then undone.
bool ThreadPoolQueueWork(stThreadPool* pool, PoolWorkCallback callback, void* argument);

// Stops the monitor, waits until no worker is busy, stops and joins the idle workers, frees everything.
void ThreadPoolDestroy(stThreadPool* pool);

// How many idle workers one monitor pass retires, from the counts it finds.
int ThreadPoolRetireCount(int idleCount, int busyCount, int peak);

// Current idle and busy counts (for tests and diagnostics).
void ThreadPoolGetCounts(stThreadPool* pool, int& idleCount, int& busyCount);
