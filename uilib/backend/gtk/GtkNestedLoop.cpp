#include "uilib/backend/gtk/GtkNestedLoop.h"

#include "uilib/core/MessageQueue.h"
#include "uilib/core/Win32Defs.h"
#include "uilib/core/WindowFunctions.h"

namespace UiLib {

bool RunNestedLoop(const std::function<bool()>& done) {
    MSG msg;
    while (!done()) {
        if (!GetMessage(msg)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        DispatchMessage(msg);
    }
    return true;
}

void WakeNestedLoop() {
    // A message for no window: the loop hands it back, which is all it takes to look at done() again.
    CMessageQueue::Current()->Post(MSG{0, WM_NULL, 0, 0});
}

}  // namespace UiLib
