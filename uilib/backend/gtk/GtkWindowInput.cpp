// Mouse, keyboard, input-method text and focus of a GTK window, delivered to the toolkit as the
// window messages it knows (WM_LBUTTONDOWN, WM_KEYDOWN, WM_CHAR, ...).
#include <cstdlib>

#include "uilib/backend/gtk/GtkBackend.h"
#include "uilib/backend/gtk/GtkKeyMap.h"
#include "uilib/backend/gtk/GtkNativeWindow.h"
#include "uilib/core/Win32Defs.h"
#include "uilib/core/WindowFunctions.h"

namespace UiLib {

namespace {

LPARAM ClientPoint(double x, double y) {
    return MakePointLParam(static_cast<int>(x), static_cast<int>(y));
}

int SettingOf(const char* name, int fallback) {
    int value = fallback;
    g_object_get(gtk_settings_get_default(), name, &value, nullptr);
    return value;
}

}  // namespace

bool CGtkNativeWindow::Deliver(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = hwnd_;
    CGtkBackend& backend = backend_;
    DeliverInput(hwnd, msg, wParam, lParam);
    // The toolkit may have closed the window (and deleted this object) while handling the message.
    return backend.FindNativeWindow(hwnd) == this;
}

UINT CGtkNativeWindow::MouseButtonDown(const GdkEventButton* event) {
    if (event->button == GDK_BUTTON_SECONDARY) {
        backend_.SetButtonDown(VK_RBUTTON, true);
        return WM_RBUTTONDOWN;
    }
    backend_.SetButtonDown(VK_LBUTTON, true);
    POINT pt{static_cast<int>(event->x), static_cast<int>(event->y)};
    int distance = SettingOf("gtk-double-click-distance", 5);
    bool isDouble =
        !lastPressWasDouble_ && lastPressTime_ != 0 &&
        event->time - lastPressTime_ <= static_cast<guint32>(SettingOf("gtk-double-click-time", 400)) &&
        std::abs(pt.x - lastPressPoint_.x) <= distance && std::abs(pt.y - lastPressPoint_.y) <= distance;
    lastPressTime_ = event->time;
    lastPressPoint_ = pt;
    lastPressWasDouble_ = isDouble;
    return isDouble ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
}

gboolean CGtkNativeWindow::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* window = static_cast<CGtkNativeWindow*>(self);
    // GTK reports a double click as an extra event after the second press; the second press itself
    // becomes WM_LBUTTONDBLCLK here instead, as the toolkit expects.
    if (event->type != GDK_BUTTON_PRESS ||
        (event->button != GDK_BUTTON_PRIMARY && event->button != GDK_BUTTON_SECONDARY)) {
        return TRUE;
    }
    gtk_widget_grab_focus(window->canvas_);
    UINT msg = window->MouseButtonDown(event);
    window->Deliver(msg, window->backend_.MouseKeyState(), ClientPoint(event->x, event->y));
    return TRUE;
}

gboolean CGtkNativeWindow::OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* window = static_cast<CGtkNativeWindow*>(self);
    UINT msg = 0;
    if (event->button == GDK_BUTTON_PRIMARY) {
        window->backend_.SetButtonDown(VK_LBUTTON, false);
        msg = WM_LBUTTONUP;
    } else if (event->button == GDK_BUTTON_SECONDARY) {
        window->backend_.SetButtonDown(VK_RBUTTON, false);
        msg = WM_RBUTTONUP;
    } else {
        return TRUE;
    }
    window->Deliver(msg, window->backend_.MouseKeyState(), ClientPoint(event->x, event->y));
    return TRUE;
}

gboolean CGtkNativeWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
    auto* window = static_cast<CGtkNativeWindow*>(self);
    window->Deliver(WM_MOUSEMOVE, window->backend_.MouseKeyState(), ClientPoint(event->x, event->y));
    return TRUE;
}

gboolean CGtkNativeWindow::OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self) {
    auto* window = static_cast<CGtkNativeWindow*>(self);
    // Moving onto an embedded view is not leaving, nor is the pointer held by a pressed button.
    if (event->detail == GDK_NOTIFY_INFERIOR || event->mode != GDK_CROSSING_NORMAL ||
        (window->backend_.MouseKeyState() & (MK_LBUTTON | MK_RBUTTON)) != 0) {
        return FALSE;
    }
    window->Deliver(WM_MOUSELEAVE, 0, 0);
    return FALSE;
}

gboolean CGtkNativeWindow::OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self) {
    auto* window = static_cast<CGtkNativeWindow*>(self);
    int notches = 0;
    if (event->direction == GDK_SCROLL_UP) {
        notches = 1;
    } else if (event->direction == GDK_SCROLL_DOWN) {
        notches = -1;
    } else {
        return TRUE;
    }
    // The high word of wParam carries the signed distance, 120 per notch (away from the user: up).
    auto delta = static_cast<std::uint16_t>(static_cast<std::int16_t>(notches * 120));
    window->Deliver(WM_MOUSEWHEEL, (static_cast<WPARAM>(delta) << 16) | window->backend_.MouseKeyState(),
                    ClientPoint(event->x, event->y));
    return TRUE;
}

gboolean CGtkNativeWindow::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto* window = static_cast<CGtkNativeWindow*>(self);
    UINT virtualKey = VirtualKeyFromKeyval(event->keyval);
    window->filteringKey_ = true;
    window->filteredText_.clear();
    bool taken = gtk_im_context_filter_keypress(window->ime_, event) != FALSE;
    window->filteringKey_ = false;
    std::string text = std::move(window->filteredText_);
    window->filteredText_.clear();
    // A key that only typed its own character arrives as key-down and character, as on Windows; a
    // key the input method kept for a composition sends nothing, and the composed text comes as
    // characters alone.
    bool ownCharacter =
        text.empty() || (g_utf8_strlen(text.c_str(), -1) == 1 &&
                         g_utf8_get_char(text.c_str()) == gdk_keyval_to_unicode(event->keyval));
    bool sendKeyDown = virtualKey != 0 && (!taken || (!text.empty() && ownCharacter));
    if (sendKeyDown) {
        window->backend_.SetKeyDown(virtualKey);
        if (!window->Deliver(WM_KEYDOWN, virtualKey, 0)) {
            return TRUE;
        }
        // Backspace types the character 8 as well, as on Windows (input methods commit no text for it).
        if (virtualKey == VK_BACK && text.empty() && !window->Deliver(WM_CHAR, 8, 0)) {
            return TRUE;
        }
    }
    window->DeliverText(text);
    return TRUE;
}

gboolean CGtkNativeWindow::OnKeyRelease(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto* window = static_cast<CGtkNativeWindow*>(self);
    gtk_im_context_filter_keypress(window->ime_, event);
    UINT virtualKey = VirtualKeyFromKeyval(event->keyval);
    if (virtualKey != 0 && window->backend_.TakeKeyDown(virtualKey)) {
        window->Deliver(WM_KEYUP, virtualKey, 0);
    }
    return TRUE;
}

void CGtkNativeWindow::OnImeCommit(GtkIMContext*, gchar* text, gpointer self) {
    auto* window = static_cast<CGtkNativeWindow*>(self);
    if (window->filteringKey_) {
        window->filteredText_ += text;  // delivered after the key press that produced it
        return;
    }
    window->DeliverText(text);
}

void CGtkNativeWindow::DeliverText(const std::string& utf8) {
    if (!g_utf8_validate(utf8.c_str(), static_cast<gssize>(utf8.size()), nullptr)) {
        return;
    }
    for (const char* p = utf8.c_str(); *p != '\0'; p = g_utf8_next_char(p)) {
        if (!Deliver(WM_CHAR, static_cast<WPARAM>(g_utf8_get_char(p)), 0)) {
            return;
        }
    }
}

gboolean CGtkNativeWindow::OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer self) {
    auto* window = static_cast<CGtkNativeWindow*>(self);
    gtk_im_context_focus_in(window->ime_);
    HWND hwnd = window->hwnd_;
    HWND focus = GetFocus();
    if (IsWindowEnabled(hwnd) && (focus == 0 || GetTopLevel(focus) != hwnd)) {
        SetFocus(hwnd);
    }
    return FALSE;
}

gboolean CGtkNativeWindow::OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer self) {
    auto* window = static_cast<CGtkNativeWindow*>(self);
    gtk_im_context_focus_out(window->ime_);
    HWND focus = GetFocus();
    if (focus != 0 && GetTopLevel(focus) == window->hwnd_) {
        SetFocus(0);  // another program's window has the keyboard now
    }
    return FALSE;
}

}  // namespace UiLib
