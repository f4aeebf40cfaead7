#include "uilib/backend/gtk/GtkActivation.h"

// Only here: Xlib's macros (None, Status, ...) clash with names in the toolkit's headers.
#include <gdk/gdkx.h>

#include <algorithm>

namespace UiLib {

guint32 ActivationTime() {
    guint32 time = gtk_get_current_event_time();
    GdkDisplay* display = gdk_display_get_default();
    if (time != GDK_CURRENT_TIME && display != nullptr && GDK_IS_X11_DISPLAY(display)) {
        time = std::max(time, gdk_x11_display_get_user_time(display));
    }
    return time;
}

}  // namespace UiLib
