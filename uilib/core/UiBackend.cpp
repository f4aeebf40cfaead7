/*
 * Stores the installed backend and its installing thread in atomics, readable from any thread
 * without a lock.
 */
#include "uilib/core/UiBackend.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace UiLib {

namespace {
std::atomic<IUiBackend*> g_backend{nullptr};
std::atomic<std::thread::id> g_uiThread{};
}  // namespace

void SetUiBackend(IUiBackend* backend) {
    g_backend.store(backend);
    // Removing the backend stores a default thread id, which matches no running thread, so
    // IsUserInterfaceThread then answers false.
    g_uiThread.store(backend != nullptr ? std::this_thread::get_id() : std::thread::id());
}

bool IsUserInterfaceThread() {
    return g_uiThread.load() == std::this_thread::get_id();
}

bool HasUiBackend() {
    return g_backend.load() != nullptr;
}

IUiBackend& GetUiBackend() {
    IUiBackend* backend = g_backend.load();
    if (backend == nullptr) {
        std::fputs("uilib: no UI backend installed (SetUiBackend)\n", stderr);
        std::abort();
    }
    return *backend;
}

}  // namespace UiLib
