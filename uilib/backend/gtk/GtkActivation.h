#pragma once
// The time stamp a window's activation carries on the desktop.
#include <gtk/gtk.h>

namespace UiLib {

// The time of the event being handled, or of the user's input after it when there was some: a nested
// loop (a file chooser's) runs inside the click that opened it, and the desktop ignores an activation
// stamped earlier than its latest change of the keyboard focus (to the chooser). Outside an event it is
// 0, which means now.
guint32 ActivationTime();

}  // namespace UiLib
