#include "Modules/SessionValues.h"

#include <mutex>

namespace {

std::mutex g_sessionLock;
SessionValues g_session;

}  // namespace

SessionValues GetSessionValues() {
    std::lock_guard<std::mutex> lock(g_sessionLock);
    return g_session;
}

void SetSessionValues(const SessionValues& values) {
    std::lock_guard<std::mutex> lock(g_sessionLock);
    g_session = values;
}

void ClearSessionValues() {
    SetSessionValues(SessionValues());
}
