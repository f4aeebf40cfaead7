#pragma once
// One toolkit window as a GTK window: an undecorated GtkWindow whose drawing area the toolkit paints
// and whose events become the toolkit's window messages. Embedded web views lie over the drawing
// area at the rectangles the toolkit gives them.
#include <gtk/gtk.h>

#include <map>
#include <string>

#include "uilib/core/UiBackend.h"

namespace UiLib {

class CGtkBackend;

class CGtkNativeWindow : public INativeWindow {
public:
    CGtkNativeWindow(CGtkBackend& backend, HWND hwnd, const NativeWindowSpec& spec, GtkWindow* owner);
    ~CGtkNativeWindow() override;

    void SetBounds(const RECT& screen) override;
    RECT GetBounds() const override { return bounds_; }
    void Show(bool show, bool activate) override;
    bool IsShown() const override;
    void SetTitle(const std::wstring& title) override;
    void SetIcon(UINT resourceId) override;
    void SetResizable(bool resizable) override;
    void SetMinimized(bool minimized) override;
    bool IsMinimized() const override { return minimized_; }
    void SetTopMost(bool topMost) override;
    void Raise() override;
    void Invalidate(const RECT& client) override;
    void BeginMoveDrag(POINT screen) override;
    void SetCursor(UiCursor cursor) override;
    void SetImeCaret(const RECT& client) override;

    HWND hwnd() const { return hwnd_; }
    GtkWindow* window() const { return GTK_WINDOW(window_); }
    GtkWidget* canvas() const { return canvas_; }  // the drawing area: input, drops, drags

    // Embedded views (web pages) over the drawing area, at client rectangles.
    void AddOverlayChild(GtkWidget* child);
    void PlaceOverlayChild(GtkWidget* child, const RECT& client);
    void RemoveOverlayChild(GtkWidget* child);

    void SetDropTarget(IUiDropTarget* target);  // nullptr: no drops

private:
    // Signal handlers; `self` may be deleted by what the toolkit does with an event, so each one
    // checks that its window still exists before it touches it again.
    static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
    static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
    static gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self);
    static gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self);
    static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean OnKeyRelease(GtkWidget*, GdkEventKey* event, gpointer self);
    static void OnImeCommit(GtkIMContext*, gchar* text, gpointer self);
    static gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer self);
    static gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer self);
    static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self);
    static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self);
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
    static void OnRealize(GtkWidget*, gpointer self);
    static gboolean OnChildPosition(GtkOverlay*, GtkWidget* child, GdkRectangle* rect, gpointer self);
    static gboolean OnDragMotion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                                 gpointer self);
    static void OnDragLeave(GtkWidget*, GdkDragContext* context, guint time, gpointer self);
    static gboolean OnDragDrop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                               gpointer self);
    static void OnDragDataReceived(GtkWidget*, GdkDragContext* context, gint x, gint y,
                                   GtkSelectionData* data, guint info, guint time, gpointer self);
    static gboolean OnDeferredDragLeave(gpointer self);

    bool Deliver(UINT msg, WPARAM wParam, LPARAM lParam);  // false when the window is gone afterwards
    UINT MouseButtonDown(const GdkEventButton* event);
    void DeliverText(const std::string& utf8);
    UiDragInfo MakeDragInfo(GdkDragContext* context, int x, int y, bool buttonDown) const;
    void CancelDeferredDragLeave();

    CGtkBackend& backend_;
    HWND hwnd_;
    GtkWidget* window_ = nullptr;
    GtkWidget* overlay_ = nullptr;
    GtkWidget* canvas_ = nullptr;
    GtkIMContext* ime_ = nullptr;
    RECT bounds_;
    bool minimized_ = false;
    bool followWindowManager_ = false;  // after a move drag the window manager places the window
    UiCursor cursor_ = UiCursor::Arrow;
    std::map<GtkWidget*, RECT> overlayRects_;

    // Keyboard: what the input method committed while it filtered the current key press.
    bool filteringKey_ = false;
    std::string filteredText_;
    // Double clicks are recognised here so that the second press arrives as WM_LBUTTONDBLCLK alone.
    guint32 lastPressTime_ = 0;
    POINT lastPressPoint_;
    bool lastPressWasDouble_ = false;

    // Drops.
    IUiDropTarget* dropTarget_ = nullptr;
    bool dragInside_ = false;
    guint deferredLeave_ = 0;
    bool awaitingDropData_ = false;
    UiDragInfo dropInfo_;
};

}  // namespace UiLib
