// The GTK window of a toolkit window: widgets, bounds, showing, painting and embedded views.
// Input and drops are in GtkWindowInput.cpp and GtkDropTarget.cpp.
#include "uilib/backend/gtk/GtkNativeWindow.h"

#include <algorithm>

#include "platform/WindowMessages.h"
#include "uilib/backend/gtk/GtkActivation.h"
#include "uilib/backend/gtk/GtkBackend.h"
#include "uilib/core/IconResources.h"
#include "uilib/core/UiString.h"
#include "uilib/core/Win32Defs.h"
#include "uilib/core/WindowFunctions.h"

namespace UiLib {

namespace {

// The drawing area receives only the events in this mask, and each input signal connected in the
// constructor depends on its bit here.
constexpr gint kCanvasEvents = GDK_EXPOSURE_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                               GDK_POINTER_MOTION_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_ENTER_NOTIFY_MASK |
                               GDK_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                               GDK_FOCUS_CHANGE_MASK;

// A tool window without the full caption (both WS_CAPTION bits) counts as a popup menu. It gets
// the menu hint and stays off the taskbar and pager.
bool IsMenuLike(const NativeWindowSpec& spec) {
    return (spec.exStyle & WS_EX_TOOLWINDOW) != 0 && (spec.style & WS_CAPTION) != WS_CAPTION;
}

// Every connection passes this object as its data, which lets the destructor remove them all with
// disconnect_by_data.
void Connect(gpointer instance, const char* signal, GCallback handler, gpointer self) {
    g_signal_connect(instance, signal, handler, self);
}

}  // namespace

CGtkNativeWindow::CGtkNativeWindow(CGtkBackend& backend, HWND hwnd, const NativeWindowSpec& spec,
                                   GtkWindow* owner)
    : backend_(backend), hwnd_(hwnd), bounds_(spec.bounds) {
    // Owned windows are also top-level windows, and only transient-for below ties them to their
    // owner.
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(window_);
    // The toolkit draws every window's caption and frame itself.
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_title(window, WideToUtf8(spec.title).c_str());
    if (owner != nullptr) {
        // When a window is both owned and menu-like, the popup-menu hint set next replaces this
        // dialog hint.
        gtk_window_set_transient_for(window, owner);
        gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    }
    if (IsMenuLike(spec)) {
        gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_POPUP_MENU);
        gtk_window_set_skip_taskbar_hint(window, TRUE);
        gtk_window_set_skip_pager_hint(window, TRUE);
    }
    // Show reads accept-focus back, so a window made this way is never presented or focused on
    // map.
    if (spec.exStyle & WS_EX_NOACTIVATE) {
        gtk_window_set_accept_focus(window, FALSE);
        gtk_window_set_focus_on_map(window, FALSE);
    }
    if (spec.exStyle & WS_EX_TOPMOST) {
        gtk_window_set_keep_above(window, TRUE);
    }
    // The window's own ground is not drawn by the theme, and OnDraw paints the whole canvas.
    gtk_widget_set_app_paintable(window_, TRUE);

    // The widget tree is window, then overlay, then canvas. Embedded views are added to the
    // overlay above the canvas and placed by OnChildPosition.
    overlay_ = gtk_overlay_new();
    canvas_ = gtk_drawing_area_new();
    gtk_widget_set_can_focus(canvas_, TRUE);
    gtk_widget_add_events(canvas_, kCanvasEvents);
    gtk_container_add(GTK_CONTAINER(overlay_), canvas_);
    gtk_container_add(GTK_CONTAINER(window_), overlay_);
    gtk_widget_show(canvas_);
    gtk_widget_show(overlay_);

    // This object holds the input-method context's only reference here, and drops it in the
    // destructor. Its client window is set when the canvas is realized.
    ime_ = gtk_im_multicontext_new();
    // Input methods show their own composition window; the toolkit only receives committed text.
    gtk_im_context_set_use_preedit(ime_, FALSE);

    // Input and drop signals come from the canvas. Focus, placement, state and close come from the
    // top-level window.
    Connect(canvas_, "draw", G_CALLBACK(OnDraw), this);
    Connect(canvas_, "button-press-event", G_CALLBACK(OnButtonPress), this);
    Connect(canvas_, "button-release-event", G_CALLBACK(OnButtonRelease), this);
    Connect(canvas_, "motion-notify-event", G_CALLBACK(OnMotion), this);
    Connect(canvas_, "leave-notify-event", G_CALLBACK(OnLeave), this);
    Connect(canvas_, "scroll-event", G_CALLBACK(OnScroll), this);
    Connect(canvas_, "key-press-event", G_CALLBACK(OnKeyPress), this);
    Connect(canvas_, "key-release-event", G_CALLBACK(OnKeyRelease), this);
    Connect(canvas_, "realize", G_CALLBACK(OnRealize), this);
    Connect(canvas_, "drag-motion", G_CALLBACK(OnDragMotion), this);
    Connect(canvas_, "drag-leave", G_CALLBACK(OnDragLeave), this);
    Connect(canvas_, "drag-drop", G_CALLBACK(OnDragDrop), this);
    Connect(canvas_, "drag-data-received", G_CALLBACK(OnDragDataReceived), this);
    Connect(window_, "focus-in-event", G_CALLBACK(OnFocusIn), this);
    Connect(window_, "focus-out-event", G_CALLBACK(OnFocusOut), this);
    Connect(window_, "configure-event", G_CALLBACK(OnConfigure), this);
    Connect(window_, "window-state-event", G_CALLBACK(OnWindowState), this);
    Connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
    Connect(overlay_, "get-child-position", G_CALLBACK(OnChildPosition), this);
    Connect(ime_, "commit", G_CALLBACK(OnImeCommit), this);

    // Applies the spec's bounds to the canvas size, the window size and the window position.
    SetBounds(bounds_);
}

// The backend forgets the hwnd before anything is torn down; Deliver compares the backend's lookup
// with this object to learn whether it survived a message. Handlers are disconnected before the
// widgets are destroyed, so no signal raised during destruction reaches this object.
CGtkNativeWindow::~CGtkNativeWindow() {
    backend_.ForgetWindow(hwnd_);
    CancelDeferredDragLeave();
    g_signal_handlers_disconnect_by_data(canvas_, this);
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(overlay_, this);
    g_signal_handlers_disconnect_by_data(ime_, this);
    // The context lets go of the canvas's GdkWindow before its reference is dropped and the
    // widgets are destroyed.
    gtk_im_context_set_client_window(ime_, nullptr);
    g_object_unref(ime_);
    gtk_widget_destroy(window_);
}

// Runs once the canvas has a GdkWindow. Until then SetCursor can only store cursor_, so the stored
// cursor is applied here.
void CGtkNativeWindow::OnRealize(GtkWidget* widget, gpointer self) {
    auto* window = static_cast<CGtkNativeWindow*>(self);
    gtk_im_context_set_client_window(window->ime_, gtk_widget_get_window(widget));
    gdk_window_set_cursor(gtk_widget_get_window(widget), window->backend_.Cursor(window->cursor_));
}

// bounds_ keeps the rectangle as given, but GTK sizes are clamped to at least 1. An empty
// {10,10,10,10} becomes a 1x1 window at (10,10).
void CGtkNativeWindow::SetBounds(const RECT& screen) {
    bounds_ = screen;
    // Any explicit placement ends the following of window-manager moves that BeginMoveDrag
    // started.
    followWindowManager_ = false;
    int width = std::max(1, screen.GetWidth());
    int height = std::max(1, screen.GetHeight());
    // The canvas asks for exactly the window's size, so a window that is not resizable keeps it.
    gtk_widget_set_size_request(canvas_, width, height);
    gtk_window_resize(window(), width, height);
    gtk_window_move(window(), screen.left, screen.top);
}

void CGtkNativeWindow::Show(bool show, bool activate) {
    if (!show) {
        gtk_widget_hide(window_);
        return;
    }
    // Only a hidden window is mapped again. Its stored position is reapplied first, and the canvas
    // takes the keyboard focus inside it.
    if (!gtk_widget_get_visible(window_)) {
        gtk_window_set_focus_on_map(window(), activate && gtk_window_get_accept_focus(window()));
        gtk_window_move(window(), bounds_.left, bounds_.top);
        gtk_widget_show(window_);
        gtk_widget_grab_focus(canvas_);
    }
    // An already visible window is also presented when activation is asked for and it accepts
    // focus.
    if (activate && gtk_window_get_accept_focus(window())) {
        gtk_window_present_with_time(window(), ActivationTime());
    }
}

bool CGtkNativeWindow::IsShown() const {
    return gtk_widget_get_visible(window_);
}

void CGtkNativeWindow::SetTitle(const std::wstring& title) {
    gtk_window_set_title(window(), WideToUtf8(title).c_str());
}

void CGtkNativeWindow::SetIcon(UINT resourceId) {
    std::string file = FindIconResource(resourceId);
    // An empty name means there is no icon file, so the current icon stays. Load errors are not
    // reported.
    if (!file.empty()) {
        gtk_window_set_icon_from_file(window(), file.c_str(), nullptr);
    }
}

void CGtkNativeWindow::SetResizable(bool resizable) {
    gtk_window_set_resizable(window(), resizable);
}

// minimized_ changes at once. OnWindowState later sets it from the state the window manager
// reports.
void CGtkNativeWindow::SetMinimized(bool minimized) {
    minimized_ = minimized;
    if (minimized) {
        gtk_window_iconify(window());
    } else {
        gtk_window_deiconify(window());
    }
}

void CGtkNativeWindow::SetTopMost(bool topMost) {
    gtk_window_set_keep_above(window(), topMost);
}

void CGtkNativeWindow::Raise() {
    // gtk_get_current_event_time gives GDK_CURRENT_TIME when no event is being handled.
    gtk_window_present_with_time(window(), gtk_get_current_event_time());
}

void CGtkNativeWindow::Invalidate(const RECT& client) {
    // Client coordinates are used as canvas coordinates, and an empty rectangle queues nothing.
    if (!client.IsEmpty()) {
        gtk_widget_queue_draw_area(canvas_, client.left, client.top, client.GetWidth(), client.GetHeight());
    }
}

void CGtkNativeWindow::BeginMoveDrag(POINT screen) {
    followWindowManager_ = true;
    // Button 1 is passed as the dragging button. While the drag runs, OnConfigure copies the
    // window manager's position into bounds_.
    gtk_window_begin_move_drag(window(), 1, screen.x, screen.y, gtk_get_current_event_time());
}

void CGtkNativeWindow::SetCursor(UiCursor cursor) {
    // Setting the same cursor again does nothing. Before realization only cursor_ changes.
    if (cursor == cursor_) {
        return;
    }
    cursor_ = cursor;
    if (GdkWindow* gdkWindow = gtk_widget_get_window(canvas_)) {
        gdk_window_set_cursor(gdkWindow, backend_.Cursor(cursor));
    }
}

void CGtkNativeWindow::SetImeCaret(const RECT& client) {
    // A zero-width caret is widened to 1, so {5,5,5,20} becomes a 1x15 area at (5,5).
    GdkRectangle area{client.left, client.top, std::max(1, client.GetWidth()),
                      std::max(1, client.GetHeight())};
    gtk_im_context_set_cursor_location(ime_, &area);
}

gboolean CGtkNativeWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
    auto* window = static_cast<CGtkNativeWindow*>(self);
    GdkRectangle clip;
    // Without a clip rectangle nothing is painted, yet the signal is still reported as handled.
    if (!gdk_cairo_get_clip_rectangle(cr, &clip)) {
        return TRUE;
    }
    // The same white ground the offscreen rendering starts from, so both show the same pixels.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The clip is turned into a RECT, so x=10, y=20, w=30, h=40 gives {10,20,40,60}.
    PaintWindow(window->hwnd_, cr, {clip.x, clip.y, clip.x + clip.width, clip.y + clip.height});
    return TRUE;
}

gboolean CGtkNativeWindow::OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
    auto* window = static_cast<CGtkNativeWindow*>(self);
    // The toolkit places its windows itself; only a move the user started is taken back from the
    // window manager.
    if (window->followWindowManager_) {
        // Only the origin is taken from the event, and the width and height stay those of bounds_.
        // Returning FALSE lets GTK go on with its own handling.
        window->bounds_ = {event->x, event->y, event->x + window->bounds_.GetWidth(),
                           event->y + window->bounds_.GetHeight()};
    }
    return FALSE;
}

gboolean CGtkNativeWindow::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    auto* window = static_cast<CGtkNativeWindow*>(self);
    // Only the iconified bit is followed. Other state changes leave minimized_ alone.
    if (event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) {
        window->minimized_ = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    }
    return FALSE;
}

gboolean CGtkNativeWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
    // The window manager's close request acts as the window's own close control; GTK never destroys
    // the window itself.
    DeliverCloseRequest(static_cast<CGtkNativeWindow*>(self)->hwnd_);
    // Returning TRUE stops GTK's default handling, so the window is destroyed only by this
    // object's destructor.
    return TRUE;
}

void CGtkNativeWindow::AddOverlayChild(GtkWidget* child) {
    // A new child starts with an empty rectangle, which OnChildPosition turns into a 1x1 area at
    // the origin until PlaceOverlayChild gives it one.
    overlayRects_[child] = RECT{};
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), child);
}

void CGtkNativeWindow::PlaceOverlayChild(GtkWidget* child, const RECT& client) {
    overlayRects_[child] = client;
    // Queueing a resize makes the overlay lay out its children again, which asks OnChildPosition
    // for the new rectangle.
    gtk_widget_queue_resize(overlay_);
}

void CGtkNativeWindow::RemoveOverlayChild(GtkWidget* child) {
    // Widgets that were never added, or were already removed, are ignored.
    if (overlayRects_.erase(child) != 0) {
        gtk_container_remove(GTK_CONTAINER(overlay_), child);
    }
}

gboolean CGtkNativeWindow::OnChildPosition(GtkOverlay*, GtkWidget* child, GdkRectangle* rect, gpointer self) {
    auto* window = static_cast<CGtkNativeWindow*>(self);
    auto it = window->overlayRects_.find(child);
    if (it == window->overlayRects_.end()) {
        // Returning FALSE lets the overlay place children it has no rectangle for by its own
        // rules. Known children get their stored rectangle, with sizes clamped to at least 1.
        return FALSE;
    }
    *rect = {it->second.left, it->second.top, std::max(1, it->second.GetWidth()),
             std::max(1, it->second.GetHeight())};
    return TRUE;
}

}  // namespace UiLib
