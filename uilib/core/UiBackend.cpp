#include "uilib/core/UiBackend.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace UiLib {

namespace {
std::atomic<IUiBackend*> g_backend{nullptr};
}

void SetUiBackend(IUiBackend* backend) {
    g_backend.store(backend);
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
