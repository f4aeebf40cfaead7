#pragma once
// A tooltip window beside a toolkit window: a small popup with wrapped text under the given
// screen rectangle.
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
    GtkWidget* window_;
    GtkWidget* label_;
};

}  // namespace UiLib
