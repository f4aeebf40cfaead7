/*
 * Imitates a window manager's close button for a GTK toplevel found by its title. It builds the
 * WM_PROTOCOLS client message carrying WM_DELETE_WINDOW and sends it straight to that window's X
 * window.
 */
#include "WindowManagerClose.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstring>

namespace gtk_test {

namespace {

// Returns the last toplevel whose title matches exactly, or null; windows without a title are
// skipped.
GtkWidget* TopLevelTitled(const char* title) {
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* item = windows; item != nullptr; item = item->next) {
        const char* itsTitle = gtk_window_get_title(GTK_WINDOW(item->data));
        if (itsTitle != nullptr && std::strcmp(itsTitle, title) == 0) {
            found = GTK_WIDGET(item->data);
        }
    }
    g_list_free(windows);
    return found;
}

}  // namespace

// False only when no window has the title. True means the event was sent and flushed, not that the
// window handled it.
bool SendWindowManagerClose(const char* title) {
    GtkWidget* window = TopLevelTitled(title);
    if (window == nullptr) {
        return false;
    }
    Display* display = gdk_x11_get_default_xdisplay();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = GDK_WINDOW_XID(gtk_widget_get_window(window));
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // No propagation and an empty event mask deliver the event only to the client that owns the
    // window.
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XFlush(display);
    return true;
}

}  // namespace gtk_test
