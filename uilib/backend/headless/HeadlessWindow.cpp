/*
 * Keeps a window's state in plain fields and gathers invalidated rectangles into one dirty
 * rectangle in client coordinates. The backend's idle pass calls PaintPending, which repaints only
 * that rectangle, clipped to the client size, through PaintWindow onto the retained surface.
 */
#include "uilib/backend/headless/HeadlessWindow.h"

#include <algorithm>

#include "uilib/core/WindowFunctions.h"

namespace UiLib {

// The creating thread is recorded so the backend's idle pass paints this window only on that
// thread.
CHeadlessWindow::CHeadlessWindow(HWND hwnd, const NativeWindowSpec& spec,
                                 std::function<void(HWND)> onDestroyed)
    : hwnd_(hwnd),
      onDestroyed_(std::move(onDestroyed)),
      thread_(std::this_thread::get_id()),
      bounds_(spec.bounds),
      title_(spec.title) {
    ResizeSurface();
}

CHeadlessWindow::~CHeadlessWindow() {
    // The backend drops its pointer before the surface is freed.
    if (onDestroyed_) {
        onDestroyed_(hwnd_);
    }
    if (surface_ != nullptr) {
        cairo_surface_destroy(surface_);
    }
}

// Resizing discards the old pixels, so the whole client area is marked dirty.
void CHeadlessWindow::ResizeSurface() {
    if (surface_ != nullptr) {
        cairo_surface_destroy(surface_);
    }
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, bounds_.GetWidth()),
                                          std::max(1, bounds_.GetHeight()));
    dirty_ = {0, 0, bounds_.GetWidth(), bounds_.GetHeight()};
}

// A move that keeps the size keeps the surface and the dirty area.
void CHeadlessWindow::SetBounds(const RECT& screen) {
    bool resized = screen.GetWidth() != bounds_.GetWidth() || screen.GetHeight() != bounds_.GetHeight();
    bounds_ = screen;
    if (resized) {
        ResizeSurface();
    }
}

void CHeadlessWindow::Show(bool show, bool /*activate*/) {
    // Only a hidden-to-shown change marks everything dirty; repeated Show(true) calls do not.
    if (show && !shown_) {
        dirty_ = {0, 0, bounds_.GetWidth(), bounds_.GetHeight()};
    }
    shown_ = show;
}

void CHeadlessWindow::Invalidate(const RECT& client) {
    dirty_ = dirty_.Union(client);
}

// Example: dirty {-10,0,50,50} in a 100x100 window paints {0,0,50,50}. A hidden or minimized
// window returns false and keeps its dirty area for later.
bool CHeadlessWindow::PaintPending() {
    RECT area = dirty_.Intersect({0, 0, bounds_.GetWidth(), bounds_.GetHeight()});
    if (!shown_ || minimized_ || area.IsEmpty()) {
        return false;
    }
    // Cleared before painting, so invalidations made while painting survive for the next pass.
    dirty_ = {};
    cairo_t* cr = cairo_create(surface_);
    cairo_rectangle(cr, area.left, area.top, area.GetWidth(), area.GetHeight());
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PaintWindow(hwnd_, cr, area);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    ++paintCount_;
    lastPaint_ = area;
    return true;
}

}  // namespace UiLib
