/*
 * The caller of CreateNativeWindow owns each instance, while the backend keeps only a raw pointer
 * by handle until onDestroyed reports the window gone. The INativeWindow setters only store values
 * or bump counters, and the getters expose them so tests can check what the library asked the
 * window to do. Show and Invalidate feed the dirty rectangle that PaintPending drains into
 * surface_.
 */
#pragma once
// A window of the headless backend: bounds, flags and an offscreen Cairo surface that the idle
// pass paints into, so tests can look at what the window shows.
#include <cairo.h>

#include <functional>
#include <string>
#include <thread>

#include "uilib/core/UiBackend.h"

namespace UiLib {

class CHeadlessWindow : public INativeWindow {
public:
    // onDestroyed runs from the destructor with this window's handle.
    CHeadlessWindow(HWND hwnd, const NativeWindowSpec& spec, std::function<void(HWND)> onDestroyed);
    ~CHeadlessWindow() override;

    void SetBounds(const RECT& screen) override;
    RECT GetBounds() const override { return bounds_; }
    void Show(bool show, bool activate) override;
    bool IsShown() const override { return shown_; }
    void SetTitle(const std::wstring& title) override { title_ = title; }
    void SetIcon(UINT resourceId) override { icon_ = resourceId; }
    void SetResizable(bool resizable) override { resizable_ = resizable; }
    // Only stored, but PaintPending paints nothing while it is set.
    void SetMinimized(bool minimized) override { minimized_ = minimized; }
    bool IsMinimized() const override { return minimized_; }
    void SetTopMost(bool topMost) override { topMost_ = topMost; }
    void Raise() override { ++raiseCount_; }
    void Invalidate(const RECT& client) override;
    void BeginMoveDrag(POINT) override { ++moveDragCount_; }
    void SetCursor(UiCursor cursor) override { cursor_ = cursor; }
    void SetImeCaret(const RECT& client) override { imeCaret_ = client; }

    // Paints the invalid part into the backing surface (idle pass); true when it painted.
    bool PaintPending();

    HWND hwnd() const { return hwnd_; }
    std::thread::id thread() const { return thread_; }
    const std::wstring& title() const { return title_; }
    UINT icon() const { return icon_; }
    bool resizable() const { return resizable_; }
    bool topMost() const { return topMost_; }
    int raiseCount() const { return raiseCount_; }
    int paintCount() const { return paintCount_; }
    int moveDragCount() const { return moveDragCount_; }
    RECT lastPaint() const { return lastPaint_; }
    // Borrowed pointer, replaced whenever SetBounds changes the size, so it must not be kept
    // across a resize.
    cairo_surface_t* surface() const { return surface_; }
    UiCursor cursor() const { return cursor_; }
    RECT imeCaret() const { return imeCaret_; }

private:
    void ResizeSurface();

    HWND hwnd_;
    std::function<void(HWND)> onDestroyed_;
    std::thread::id thread_;
    RECT bounds_;
    std::wstring title_;
    UINT icon_ = 0;
    bool shown_ = false;
    bool resizable_ = false;
    bool minimized_ = false;
    bool topMost_ = false;
    int raiseCount_ = 0;
    int paintCount_ = 0;
    int moveDragCount_ = 0;
    RECT dirty_;
    // Changes only when PaintPending actually paints.
    RECT lastPaint_;
    UiCursor cursor_ = UiCursor::Arrow;
    RECT imeCaret_;
    cairo_surface_t* surface_ = nullptr;
};

}  // namespace UiLib
