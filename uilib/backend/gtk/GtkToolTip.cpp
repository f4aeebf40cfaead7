#include "uilib/backend/gtk/GtkToolTip.h"

#include "uilib/core/UiString.h"

namespace UiLib {

namespace {
constexpr int kGap = 2;  // pixels between the rectangle and the tooltip
}

CGtkToolTip::CGtkToolTip(GtkWindow* owner) {
    window_ = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_TOOLTIP);
    if (owner != nullptr) {
        gtk_window_set_transient_for(GTK_WINDOW(window_), owner);
    }
    gtk_widget_set_name(window_, "gtk-tooltip");
    label_ = gtk_label_new(nullptr);
    gtk_label_set_line_wrap(GTK_LABEL(label_), TRUE);
    gtk_label_set_xalign(GTK_LABEL(label_), 0);
    gtk_container_set_border_width(GTK_CONTAINER(window_), 4);
    gtk_container_add(GTK_CONTAINER(window_), label_);
    gtk_widget_show(label_);
}

CGtkToolTip::~CGtkToolTip() {
    gtk_widget_destroy(window_);
}

void CGtkToolTip::Show(const std::wstring& text, const RECT& screenRect, int maxWidth) {
    gtk_label_set_text(GTK_LABEL(label_), WideToUtf8(text).c_str());
    gtk_widget_set_size_request(label_, -1, -1);
    if (maxWidth > 0) {
        int natural = 0;
        gtk_widget_get_preferred_width(label_, nullptr, &natural);
        if (natural > maxWidth) {
            gtk_widget_set_size_request(label_, maxWidth, -1);
        }
    }
    gtk_window_resize(GTK_WINDOW(window_), 1, 1);
    gtk_window_move(GTK_WINDOW(window_), screenRect.left, screenRect.bottom + kGap);
    gtk_widget_show(window_);
}

void CGtkToolTip::Hide() {
    gtk_widget_hide(window_);
}

}  // namespace UiLib
