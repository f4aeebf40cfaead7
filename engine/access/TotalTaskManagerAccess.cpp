/*
 * The single engine lives in one atomic word that moves from none to building, then to the
 * engine's address, then to destroyed. Only the caller that wins the none-to-building exchange
 * builds; the others poll every 10 ms until the address or the destroyed mark appears. Destruction
 * also waits out a build in progress and turns an unbuilt state straight into destroyed, so no
 * engine is built after it.
 */
#include "engine/access/TotalTaskManagerAccess.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "engine/TotalTaskManager.h"

namespace {

// 0: not built yet; 1: being built; 2: destroyed; otherwise the engine's address.
constexpr std::uintptr_t kNone = 0;
constexpr std::uintptr_t kBuilding = 1;
constexpr std::uintptr_t kDestroyed = 2;
std::atomic<std::uintptr_t> g_engineWord{kNone};

TotalTaskManager* AsEngine(std::uintptr_t word) {
    // Values 0 to 2 are marks, not addresses, so they map to null.
    return word > kDestroyed ? reinterpret_cast<TotalTaskManager*>(word) : nullptr;
}

void DestroyAtExit() {
    DestroyTotalTaskManager();
}

}  // namespace

TotalTaskManager* GetTotalTaskManager() {
    for (;;) {
        std::uintptr_t word = g_engineWord.load(std::memory_order_acquire);
        if (word == kNone &&
            g_engineWord.compare_exchange_strong(word, kBuilding, std::memory_order_acq_rel)) {
            auto* engine = new TotalTaskManager;
            // The exit handler is registered once, by the builder; after an explicit destroy it
            // finds the destroyed mark and does nothing.
            std::atexit(DestroyAtExit);
            g_engineWord.store(reinterpret_cast<std::uintptr_t>(engine), std::memory_order_release);
            return engine;
        }
        if (word != kBuilding && word != kNone) {
            return AsEngine(word);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void DestroyTotalTaskManager() {
    std::uintptr_t word = g_engineWord.load(std::memory_order_acquire);
    while (word == kBuilding) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        word = g_engineWord.load(std::memory_order_acquire);
    }
    if (word > kDestroyed &&
        g_engineWord.compare_exchange_strong(word, kDestroyed, std::memory_order_acq_rel)) {
        delete AsEngine(word);
    } else if (word == kNone) {
        g_engineWord.compare_exchange_strong(word, kDestroyed, std::memory_order_acq_rel);
    }
}
