/*
 * Implements a display-less UI backend that keeps every effect a desktop would produce under one
 * mutex for tests to read back: windows by handle, tooltips, clipboard, navigations, drop targets,
 * and drag and dialog records. Input helpers build Win32-style messages that carry the current
 * button and modifier flags, hand them to DeliverInput and then pump pending messages, so each
 * call returns after the work it caused has run. Time moves only through AdvanceClock, which steps
 * the atomic clock from one due timer to the next. Windows leave the maps through a callback given
 * to them at creation, and Render repaints a whole window into a fresh Cairo image.
 */
#include "uilib/backend/headless/HeadlessBackend.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "uilib/core/MessageQueue.h"
#include "uilib/core/Win32Defs.h"
#include "uilib/core/WindowFunctions.h"
#include "uilib/core/WindowWnd.h"

namespace UiLib {

// Records each navigation and reports it complete from the UI thread's loop.
class CHeadlessBackend::WebView : public IWebView {
public:
    // The shared flag is watched by posted tasks through weak pointers, so a completion queued
    // before this view is destroyed skips the callback instead of calling into a dead owner.
    WebView(CHeadlessBackend* backend, HWND hwnd, std::function<void(const std::wstring&)> onNavigated)
        : backend_(backend),
          hwnd_(hwnd),
          onNavigated_(std::move(onNavigated)),
          alive_(std::make_shared<bool>(true)) {}
    ~WebView() override { *alive_ = false; }
    void Navigate(const std::wstring& url) override {
        {
            // The navigation is recorded under the lock at once, so Navigations() shows it even
            // before the loop runs the completion task.
            std::lock_guard<std::mutex> lock(backend_->mutex_);
            backend_->navigations_.push_back({hwnd_, url});
        }
        // The task captures only a weak reference and its own copy of the callback, so it holds
        // nothing that belongs to the view once the view is gone.
        std::weak_ptr<bool> alive = alive_;
        auto callback = onNavigated_;
        PostTask([alive, callback, url] {
            auto flag = alive.lock();
            if (flag && *flag && callback) {
                callback(url);
            }
        });
    }
    // Bounds and visibility have no effect without a display.
    void SetBounds(const RECT&) override {}
    void SetVisible(bool) override {}

private:
    CHeadlessBackend* backend_;
    HWND hwnd_;
    std::function<void(const std::wstring&)> onNavigated_;
    std::shared_ptr<bool> alive_;
};

CHeadlessBackend::CHeadlessBackend() {
    SetUiBackend(this);
}

CHeadlessBackend::~CHeadlessBackend() {
    SetUiBackend(nullptr);
}

std::unique_ptr<INativeWindow> CHeadlessBackend::CreateNativeWindow(HWND hwnd, const NativeWindowSpec& spec) {
    // The callback captures this, so every window must be destroyed before the backend; it erases
    // the handle from windows, tooltips and drop targets so later lookups return null rather than
    // a dangling pointer.
    auto window = std::make_unique<CHeadlessWindow>(hwnd, spec, [this](HWND gone) {
        std::lock_guard<std::mutex> lock(mutex_);
        windows_.erase(gone);
        toolTips_.erase(gone);
        dropTargets_.erase(gone);
    });
    // Only a raw pointer is kept; the returned unique_ptr owns the window.
    std::lock_guard<std::mutex> lock(mutex_);
    windows_[hwnd] = window.get();
    return window;
}

std::unique_ptr<IWebView> CHeadlessBackend::CreateWebView(
    HWND hwnd, std::function<void(const std::wstring&)> onNavigated) {
    return std::make_unique<WebView>(this, hwnd, std::move(onNavigated));
}

void CHeadlessBackend::WaitForWork(CWakeSignal& signal, std::int64_t /*dueMs*/) {
    // The clock stands still while nobody moves it, so only a wake-up ends the wait.
    if (!signal.Wait(stallMs_)) {
        std::fprintf(stderr, "uilib headless: a UI loop waited %lld ms without any work; aborting\n",
                     static_cast<long long>(stallMs_));
        std::abort();
    }
}

void CHeadlessBackend::OnIdle() {
    // Windows are collected under the lock and painted after it is released, because painting
    // reaches Window() and the erase callback, which both take the same non-recursive mutex.
    std::vector<CHeadlessWindow*> mine;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [hwnd, window] : windows_) {
            // Only windows created on the calling thread are painted, so each UI thread paints its
            // own.
            if (window->thread() == std::this_thread::get_id()) {
                mine.push_back(window);
            }
        }
    }
    for (CHeadlessWindow* window : mine) {
        HWND hwnd = window->hwnd();
        if (Window(hwnd) == window) {  // painting one window may close another
            window->PaintPending();
        }
    }
}

// Buttons come from the two flags and other keys only from SetModifier; KeyDown and KeyUp send
// messages but never change keysDown_.
bool CHeadlessBackend::IsKeyDown(UINT virtualKey) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (virtualKey == VK_LBUTTON) {
        return leftDown_;
    }
    if (virtualKey == VK_RBUTTON) {
        return rightDown_;
    }
    return keysDown_.count(virtualKey) != 0;
}

void CHeadlessBackend::ShowToolTip(HWND owner, const std::wstring& text, const RECT& screenRect,
                                   int maxWidth) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A second ShowToolTip for the same owner replaces the first.
    toolTips_[owner] = ToolTip{text, screenRect, maxWidth, true};
}

// Hiding keeps text and rectangle, so GetToolTip still returns the last text with visible false;
// an unknown owner is ignored.
void CHeadlessBackend::HideToolTip(HWND owner) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = toolTips_.find(owner);
    if (it != toolTips_.end()) {
        it->second.visible = false;
    }
}

void CHeadlessBackend::SetClipboardText(const std::wstring& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    clipboard_ = text;
}

std::wstring CHeadlessBackend::GetClipboardText() {
    std::lock_guard<std::mutex> lock(mutex_);
    return clipboard_;
}

// Needs a message queue on the calling thread. Example: now 1000000, ms 50, timers due at 1000010
// and 1000030 give target 1000050; the loop sets the clock to 1000010 and pumps, then to 1000030
// and pumps, then finds no timer due by the target, sets 1000050 and pumps once more.
void CHeadlessBackend::AdvanceClock(std::int64_t ms) {
    std::int64_t target = now_.load() + ms;
    auto queue = CMessageQueue::Current();
    for (;;) {
        PumpPendingMessages();
        std::int64_t due = queue->NextTimerDue();
        // A negative due time means no timer is pending.
        if (due < 0 || due > target) {
            break;
        }
        // A timer already overdue never moves the clock backwards.
        if (due > now_.load()) {
            now_.store(due);
        }
    }
    now_.store(target);
    PumpPendingMessages();
}

void CHeadlessBackend::PumpUntilIdle() {
    PumpPendingMessages();
}

// Example: left button down with Shift held gives MK_LBUTTON | MK_SHIFT; Control and Alt map to
// MK_CONTROL and MK_ALT.
UINT CHeadlessBackend::MouseKeyState() const {
    std::lock_guard<std::mutex> lock(mutex_);
    UINT state = 0;
    state |= leftDown_ ? MK_LBUTTON : 0;
    state |= rightDown_ ? MK_RBUTTON : 0;
    state |= keysDown_.count(VK_SHIFT) ? MK_SHIFT : 0;
    state |= keysDown_.count(VK_CONTROL) ? MK_CONTROL : 0;
    state |= keysDown_.count(VK_MENU) ? MK_ALT : 0;
    return state;
}

// Pumping after each delivery makes posted messages, tasks and paints visible as soon as the
// helper returns.
void CHeadlessBackend::Deliver(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    DeliverInput(hwnd, msg, wParam, lParam);
    PumpPendingMessages();
}

void CHeadlessBackend::MouseMove(HWND hwnd, int x, int y) {
    Deliver(hwnd, WM_MOUSEMOVE, MouseKeyState(), MakePointLParam(x, y));
}

// Unlike the input helpers, this does not pump afterwards.
void CHeadlessBackend::RequestClose(HWND hwnd) {
    DeliverCloseRequest(hwnd);
}

void CHeadlessBackend::MouseLeave(HWND hwnd) {
    Deliver(hwnd, WM_MOUSELEAVE, 0, 0);
}

// The flag is set before wParam is built, so WM_LBUTTONDOWN carries MK_LBUTTON; MouseUp clears it
// first, so WM_LBUTTONUP does not.
void CHeadlessBackend::MouseDown(HWND hwnd, int x, int y) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        leftDown_ = true;
    }
    Deliver(hwnd, WM_LBUTTONDOWN, MouseKeyState(), MakePointLParam(x, y));
}

void CHeadlessBackend::MouseUp(HWND hwnd, int x, int y) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        leftDown_ = false;
    }
    Deliver(hwnd, WM_LBUTTONUP, MouseKeyState(), MakePointLParam(x, y));
}

void CHeadlessBackend::Click(HWND hwnd, int x, int y) {
    MouseMove(hwnd, x, y);
    MouseDown(hwnd, x, y);
    MouseUp(hwnd, x, y);
}

// Follows the Windows order for a double click: move, down, up, then WM_LBUTTONDBLCLK in place of
// the second down, then up.
void CHeadlessBackend::DoubleClick(HWND hwnd, int x, int y) {
    Click(hwnd, x, y);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        leftDown_ = true;
    }
    Deliver(hwnd, WM_LBUTTONDBLCLK, MouseKeyState(), MakePointLParam(x, y));
    MouseUp(hwnd, x, y);
}

// The right button counts as held only while WM_RBUTTONDOWN is delivered.
void CHeadlessBackend::RightClick(HWND hwnd, int x, int y) {
    MouseMove(hwnd, x, y);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        rightDown_ = true;
    }
    Deliver(hwnd, WM_RBUTTONDOWN, MouseKeyState(), MakePointLParam(x, y));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        rightDown_ = false;
    }
    Deliver(hwnd, WM_RBUTTONUP, MouseKeyState(), MakePointLParam(x, y));
}

void CHeadlessBackend::Wheel(HWND hwnd, int x, int y, int notches) {
    // The high word of wParam carries the signed distance, 120 per notch.
    auto delta = static_cast<std::uint16_t>(static_cast<std::int16_t>(notches * 120));
    Deliver(hwnd, WM_MOUSEWHEEL, (static_cast<WPARAM>(delta) << 16) | MouseKeyState(), MakePointLParam(x, y));
}

// Key messages leave keysDown_ alone, so holding a modifier for MouseKeyState or IsKeyDown needs
// SetModifier.
void CHeadlessBackend::KeyDown(HWND hwnd, UINT virtualKey) {
    Deliver(hwnd, WM_KEYDOWN, virtualKey, 0);
}

void CHeadlessBackend::KeyUp(HWND hwnd, UINT virtualKey) {
    Deliver(hwnd, WM_KEYUP, virtualKey, 0);
}

void CHeadlessBackend::PressKey(HWND hwnd, UINT virtualKey) {
    KeyDown(hwnd, virtualKey);
    KeyUp(hwnd, virtualKey);
}

// Sends one WM_CHAR per wchar_t, with no key-down or key-up messages, pumping after each.
void CHeadlessBackend::TypeText(HWND hwnd, const std::wstring& text) {
    for (wchar_t ch : text) {
        Deliver(hwnd, WM_CHAR, static_cast<WPARAM>(ch), 0);
    }
}

// Any virtual key may be stored; MouseKeyState reads only Shift, Control and Alt, while IsKeyDown
// reads all of them.
void CHeadlessBackend::SetModifier(UINT virtualKey, bool down) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (down) {
        keysDown_.insert(virtualKey);
    } else {
        keysDown_.erase(virtualKey);
    }
}

void CHeadlessBackend::Activate(HWND hwnd) {
    SetFocus(hwnd);
    PumpPendingMessages();
}

// Returns null once the window is destroyed; the pointer stays valid only while the window lives.
const CHeadlessWindow* CHeadlessBackend::Window(HWND hwnd) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second;
}

// Independent of the window's own surface and dirty area: the image is sized from GetWindowRect
// (at least 1x1), filled white, then the whole client area is painted.
SurfacePtr CHeadlessBackend::Render(HWND hwnd) {
    RECT rc = UiLib::GetWindowRect(hwnd);
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, rc.GetWidth()),
                                                  std::max(1, rc.GetHeight())));
    cairo_t* cr = cairo_create(surface.get());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PaintWindow(hwnd, cr, {0, 0, rc.GetWidth(), rc.GetHeight()});
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}

bool CHeadlessBackend::RenderToPng(HWND hwnd, const std::string& path) {
    SurfacePtr surface = Render(hwnd);
    // False for any Cairo write error, such as a path that cannot be opened.
    return cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Renders afresh on every call; an out-of-range point returns 0, which equals a fully transparent
// pixel.
std::uint32_t CHeadlessBackend::PixelAt(HWND hwnd, int x, int y) {
    SurfacePtr surface = Render(hwnd);
    int width = cairo_image_surface_get_width(surface.get());
    int height = cairo_image_surface_get_height(surface.get());
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    // The row offset uses the stride, since Cairo may pad rows beyond width times four bytes.
    const unsigned char* row = cairo_image_surface_get_data(surface.get()) +
                               static_cast<size_t>(y) * cairo_image_surface_get_stride(surface.get());
    // ARGB32 keeps each pixel as one native-endian 32-bit word with premultiplied alpha, so
    // indexing by x yields its ARGB value directly.
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

CHeadlessBackend::ToolTip CHeadlessBackend::GetToolTip(HWND owner) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = toolTips_.find(owner);
    // An unknown owner yields a default ToolTip: empty text and not visible.
    return it == toolTips_.end() ? ToolTip{} : it->second;
}

std::vector<CHeadlessBackend::Navigation> CHeadlessBackend::Navigations() {
    std::lock_guard<std::mutex> lock(mutex_);
    return navigations_;
}

bool CHeadlessBackend::RegisterDropTarget(HWND topLevel, IUiDropTarget* target) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Registration needs a live window from this backend and a non-null target; registering again
    // replaces the earlier target.
    if (windows_.count(topLevel) == 0 || target == nullptr) {
        return false;
    }
    dropTargets_[topLevel] = target;
    return true;
}

void CHeadlessBackend::RevokeDropTarget(HWND topLevel) {
    std::lock_guard<std::mutex> lock(mutex_);
    dropTargets_.erase(topLevel);
}

// The pointer is used after the lock is released, so targets are called without the lock and may
// call back into the backend.
IUiDropTarget* CHeadlessBackend::DropTargetOf(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = dropTargets_.find(hwnd);
    return it == dropTargets_.end() ? nullptr : it->second;
}

bool CHeadlessBackend::HasDropTarget(HWND hwnd) {
    return DropTargetOf(hwnd) != nullptr;
}

UiDragInfo CHeadlessBackend::MakeDragInfo(int x, int y, UINT allowedEffects, bool offersFiles) const {
    UiDragInfo info;
    info.client = {x, y};
    info.keyState = MouseKeyState() | MK_LBUTTON;  // a drag holds a button down
    info.allowedEffects = allowedEffects;
    info.offersFiles = offersFiles;
    return info;
}

UINT CHeadlessBackend::DragEnter(HWND hwnd, int x, int y, UINT allowedEffects, bool offersFiles) {
    IUiDropTarget* target = DropTargetOf(hwnd);
    UINT effect =
        target ? target->OnDragEnter(MakeDragInfo(x, y, allowedEffects, offersFiles)) : DROPEFFECT_NONE;
    PumpPendingMessages();
    return effect;
}

UINT CHeadlessBackend::DragOver(HWND hwnd, int x, int y, UINT allowedEffects, bool offersFiles) {
    IUiDropTarget* target = DropTargetOf(hwnd);
    UINT effect =
        target ? target->OnDragOver(MakeDragInfo(x, y, allowedEffects, offersFiles)) : DROPEFFECT_NONE;
    PumpPendingMessages();
    return effect;
}

void CHeadlessBackend::DragLeave(HWND hwnd) {
    if (IUiDropTarget* target = DropTargetOf(hwnd)) {
        target->OnDragLeave();
    }
    PumpPendingMessages();
}

void CHeadlessBackend::Drop(HWND hwnd, int x, int y, UINT allowedEffects,
                            const std::vector<std::string>& paths) {
    if (IUiDropTarget* target = DropTargetOf(hwnd)) {
        UiDragInfo info = MakeDragInfo(x, y, allowedEffects, !paths.empty());
        info.keyState &= ~static_cast<UINT>(MK_LBUTTON);  // the drop is the button's release
        target->OnDrop(info, paths);
    }
    PumpPendingMessages();
}

UINT CHeadlessBackend::DropFiles(HWND hwnd, int x, int y, const std::vector<std::string>& paths,
                                 UINT allowedEffects) {
    // The enter effect is discarded; an empty path list makes both calls report that no files are
    // offered.
    DragEnter(hwnd, x, y, allowedEffects, !paths.empty());
    UINT effect = DragOver(hwnd, x, y, allowedEffects, !paths.empty());
    Drop(hwnd, x, y, allowedEffects, paths);
    return effect;
}

UINT CHeadlessBackend::DoDragFiles(HWND from, const UiDragSource& source) {
    // imageSize stays zero unless the image is a Cairo image surface.
    DragRecord record{from, source.paths, source.allowedEffects, {}, source.hotSpot};
    if (source.image != nullptr && cairo_surface_get_type(source.image) == CAIRO_SURFACE_TYPE_IMAGE) {
        record.imageSize = {cairo_image_surface_get_width(source.image),
                            cairo_image_surface_get_height(source.image)};
    }
    std::function<UINT(const DragRecord&)> handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        drags_.push_back(record);
        // The handler is copied under the lock and called outside it, so it may call Drags() or
        // other backend methods without deadlock.
        handler = dragHandler_;
        // Clearing the flag means later input no longer reports the left button held.
        leftDown_ = false;  // the drag ends with the button released
    }
    return handler ? handler(record) : DROPEFFECT_NONE;
}

void CHeadlessBackend::SetDragHandler(std::function<UINT(const DragRecord&)> handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    dragHandler_ = std::move(handler);
}

std::vector<CHeadlessBackend::DragRecord> CHeadlessBackend::Drags() {
    std::lock_guard<std::mutex> lock(mutex_);
    return drags_;
}

std::vector<std::string> CHeadlessBackend::ShowOpenFileDialog(const OpenFileDialogSpec& spec) {
    // Same pattern as drags: record and copy the handler under the lock, answer outside it; with
    // no handler the result is empty, as for a cancelled dialog.
    std::function<std::vector<std::string>(const OpenFileDialogSpec&)> handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        openFileDialogs_.push_back(spec);
        handler = openFileHandler_;
    }
    return handler ? handler(spec) : std::vector<std::string>{};
}

std::string CHeadlessBackend::ShowFolderDialog(const FolderDialogSpec& spec) {
    std::function<std::string(const FolderDialogSpec&)> handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        folderDialogs_.push_back(spec);
        handler = folderHandler_;
    }
    return handler ? handler(spec) : std::string();
}

void CHeadlessBackend::SetOpenFileDialogHandler(
    std::function<std::vector<std::string>(const OpenFileDialogSpec&)> handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    openFileHandler_ = std::move(handler);
}

void CHeadlessBackend::SetFolderDialogHandler(std::function<std::string(const FolderDialogSpec&)> handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    folderHandler_ = std::move(handler);
}

std::vector<OpenFileDialogSpec> CHeadlessBackend::OpenFileDialogs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return openFileDialogs_;
}

std::vector<FolderDialogSpec> CHeadlessBackend::FolderDialogs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return folderDialogs_;
}

// The caller owns the returned surface; a size of zero or less returns null.
cairo_surface_t* CHeadlessBackend::LoadFileTypeIcon(const std::string& fileName, bool isFolder, int size) {
    if (size <= 0) {
        return nullptr;
    }
    std::string extension;
    // The extension is taken after the last dot and compared case-sensitively, so "a.PNG" and
    // "b.png" differ; a name with no dot, or one ending in a dot, has an empty extension.
    size_t dot = fileName.rfind('.');
    if (!isFolder && dot != std::string::npos) {
        extension = fileName.substr(dot + 1);
    }
    // Folders all hash "/", so they share one colour; colours stay stable within a run but depend
    // on the standard library's hash.
    std::uint32_t hash = static_cast<std::uint32_t>(std::hash<std::string>{}(isFolder ? "/" : extension));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    // The low three bytes of the hash give red, green and blue, painted fully opaque.
    cairo_set_source_rgb(cr, ((hash >> 16) & 0xFF) / 255.0, ((hash >> 8) & 0xFF) / 255.0,
                         (hash & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

}  // namespace UiLib
