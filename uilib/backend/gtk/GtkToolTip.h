#pragma once
// A tooltip window beside a toolkit window: a small popup at the screen rectangle the toolkit gave,
// painted by ToolTipLook (so it has the size the toolkit measured, one line for a short text).
#include <gtk/gtk.h>

#include <string>

#include "uilib/core/Geometry.h"

namespace UiLib {

class CGtkToolTip {
public:
    explicit CGtkToolTip(GtkWindow* owner);
    ~CGtkToolTip();
    CGtkToolTip(const CGtkToolTip&) = delete;
    CGtkToolTip& operator=(const CGtkToolTip&) = delete;

    void Show(const std::wstring& text, const RECT& screenRect, int maxWidth);
    void Hide();

private:
    static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);

    GtkWidget* window_;
    GtkWidget* canvas_;
    std::wstring text_;
    int maxWidth_ = 0;
};

}  // namespace UiLib
