/*
 * Forwards window messages to whichever dispatcher is installed, treating a missing dispatcher or
 * handle 0 as no window.
 */
#include "platform/WindowMessages.h"

#include <atomic>

namespace {
std::atomic<IMessageDispatcher*> g_dispatcher{nullptr};
}

void SetMessageDispatcher(IMessageDispatcher* dispatcher) {
    g_dispatcher.store(dispatcher);
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Loaded once, so the null test and the call see the same pointer.
    IMessageDispatcher* dispatcher = g_dispatcher.load();
    return dispatcher != nullptr && hwnd != 0 && dispatcher->Post(hwnd, msg, wParam, lParam);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    IMessageDispatcher* dispatcher = g_dispatcher.load();
    // Answers 0, as for a window that is gone.
    if (dispatcher == nullptr || hwnd == 0) {
        return 0;
    }
    return dispatcher->Send(hwnd, msg, wParam, lParam);
}

bool IsWindow(HWND hwnd) {
    IMessageDispatcher* dispatcher = g_dispatcher.load();
    return dispatcher != nullptr && hwnd != 0 && dispatcher->IsWindow(hwnd);
}
