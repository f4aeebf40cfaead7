/*
 * Shows tooltip text in an unresizable popup window that holds one drawing area. Show stores the
 * text and width limit, sizes the canvas and the window to the given screen rectangle, moves it
 * there and queues a redraw. OnDraw then passes the canvas's allocated size to ToolTipLook::Paint.
 * Hide only unmaps the window, so the next Show reuses it.
 */
#include "uilib/backend/gtk/GtkToolTip.h"

#include "uilib/render/ToolTipLook.h"

namespace UiLib {

CGtkToolTip::CGtkToolTip(GtkWindow* owner) {
    window_ = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_TOOLTIP);
    if (owner != nullptr) {
        gtk_window_set_transient_for(GTK_WINDOW(window_), owner);
    }
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
    canvas_ = gtk_drawing_area_new();
    // This handler is not disconnected. The destructor destroys the window and the canvas with it.
    g_signal_connect(canvas_, "draw", G_CALLBACK(OnDraw), this);
    gtk_container_add(GTK_CONTAINER(window_), canvas_);
    gtk_widget_show(canvas_);
}

CGtkToolTip::~CGtkToolTip() {
    gtk_widget_destroy(window_);
}

void CGtkToolTip::Show(const std::wstring& text, const RECT& screenRect, int maxWidth) {
    text_ = text;
    maxWidth_ = maxWidth;
    // Both the canvas size request and the window resize are set, so the popup takes exactly the
    // measured size.
    gtk_widget_set_size_request(canvas_, screenRect.GetWidth(), screenRect.GetHeight());
    gtk_window_resize(GTK_WINDOW(window_), screenRect.GetWidth(), screenRect.GetHeight());
    gtk_window_move(GTK_WINDOW(window_), screenRect.left, screenRect.top);
    gtk_widget_queue_draw(canvas_);
    gtk_widget_show(window_);
}

void CGtkToolTip::Hide() {
    gtk_widget_hide(window_);
}

gboolean CGtkToolTip::OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self) {
    auto* toolTip = static_cast<CGtkToolTip*>(self);
    ToolTipLook::Paint(cr, toolTip->text_, toolTip->maxWidth_,
                       {gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget)});
    return TRUE;
}

}  // namespace UiLib
