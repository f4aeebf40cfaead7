#pragma once
// The window manager's close request, sent as a window manager sends it. Apart from the tests' other
// headers: Xlib's macros clash with theirs.

namespace gtk_test {

// Asks this process's top-level GTK window of that title to close: the WM_DELETE_WINDOW protocol
// message through the X server. False when there is no such window.
bool SendWindowManagerClose(const char* title);

}  // namespace gtk_test
