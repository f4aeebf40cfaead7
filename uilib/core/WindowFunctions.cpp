/*
 * Implements the Win32-style window functions on the window registry, the calling thread's
 * CMessageQueue and the UI backend. Backend input enters through DeliverInput, which picks the
 * target (the child under the mouse, or the focused window for keys) and calls RouteMessage on it.
 * PaintWindow paints a top-level window first, then each visible child clipped to its own
 * rectangle. Keyboard focus is a per-thread handle that GetFocus drops once its window is gone.
 */
#include "uilib/core/WindowFunctions.h"

#include "platform/WindowMessages.h"
#include "uilib/core/UiBackend.h"
#include "uilib/core/Win32Defs.h"
#include "uilib/core/WindowRegistry.h"
#include "uilib/core/WindowWnd.h"

namespace UiLib {

namespace {

// There is one focus per thread, since a window object is found only on its own thread.
thread_local HWND t_focus = 0;

bool IsMouseMessage(UINT msg) {
    // The range WM_MOUSEMOVE through WM_MOUSEWHEEL includes all the button messages.
    return msg >= WM_MOUSEMOVE && msg <= WM_MOUSEWHEEL;
}
bool IsButtonDown(UINT msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDOWN;
}
bool IsKeyboardMessage(UINT msg) {
    return msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR;
}

// Visible child windows of a window, newest (topmost) last.
std::vector<CWindowWnd*> VisibleChildren(HWND parent) {
    // ThreadWindows returns creation order, so later children come last and are treated as on top.
    std::vector<CWindowWnd*> children;
    CWindowRegistry& registry = CWindowRegistry::Instance();
    for (HWND hwnd : registry.ThreadWindows()) {
        CWindowWnd* window = registry.Find(hwnd);
        // Only direct children of the parent are collected; children of children are not searched.
        if (window != nullptr && window->IsChild() && window->GetParent() == parent && window->IsVisible()) {
            children.push_back(window);
        }
    }
    return children;
}

RECT ChildRectInParent(CWindowWnd* child) {
    RECT screen = child->GetWindowRect();
    POINT origin{screen.left, screen.top};
    // Mapping the child's screen origin back through its parent gives its position in the parent's
    // client coordinates.
    ScreenToClient(child->GetParent(), origin);
    return {origin.x, origin.y, origin.x + screen.GetWidth(), origin.y + screen.GetHeight()};
}

}  // namespace

CWindowWnd* FindWindowObject(HWND hwnd) {
    // Find also yields nullptr for windows that belong to other threads.
    return hwnd == 0 ? nullptr : CWindowRegistry::Instance().Find(hwnd);
}

HWND GetDesktopWindow() {
    return 0;
}

bool IsWindowEnabled(HWND hwnd) {
    CWindowWnd* window = FindWindowObject(hwnd);
    return window != nullptr && window->IsEnabled();
}

bool IsWindowVisible(HWND hwnd) {
    CWindowWnd* window = FindWindowObject(hwnd);
    return window != nullptr && window->IsVisible();
}

RECT GetWindowRect(HWND hwnd) {
    if (CWindowWnd* window = FindWindowObject(hwnd)) {
        return window->GetWindowRect();
    }
    // Any handle without a window object on this thread, 0 included, gives the whole screen
    // rectangle.
    SIZE screen = GetUiBackend().GetScreenSize();
    return {0, 0, screen.cx, screen.cy};
}

void ClientToScreen(HWND hwnd, POINT& pt) {
    if (CWindowWnd* window = FindWindowObject(hwnd)) {
        RECT rc = window->GetWindowRect();
        // The client origin is taken as the window rectangle's top-left corner. Unknown handles
        // leave pt unchanged.
        pt.x += rc.left;
        pt.y += rc.top;
    }
}

void ScreenToClient(HWND hwnd, POINT& pt) {
    if (CWindowWnd* window = FindWindowObject(hwnd)) {
        RECT rc = window->GetWindowRect();
        pt.x -= rc.left;
        pt.y -= rc.top;
    }
}

HWND GetTopLevel(HWND hwnd) {
    CWindowWnd* window = FindWindowObject(hwnd);
    while (window != nullptr && window->IsChild()) {
        hwnd = window->GetParent();
        window = FindWindowObject(hwnd);
    }
    // The loop climbs parent links to the first window that is not a child; a chain broken by a
    // vanished parent gives 0.
    return window == nullptr ? 0 : hwnd;
}

int GetSystemMetrics(int index) {
    SIZE screen = GetUiBackend().GetScreenSize();
    if (index == SM_CXSCREEN) {
        return screen.cx;
    }
    if (index == SM_CYSCREEN) {
        return screen.cy;
    }
    return 0;
}

short GetKeyState(int virtualKey) {
    // Only the down state is reported, as the high bit 0x8000.
    return GetUiBackend().IsKeyDown(static_cast<UINT>(virtualKey)) ? static_cast<short>(0x8000) : 0;
}

std::int64_t GetUiTime() {
    return GetUiBackend().NowMs();
}

void SetClipboardText(const std::wstring& text) {
    GetUiBackend().SetClipboardText(text);
}

std::wstring GetClipboardText() {
    return GetUiBackend().GetClipboardText();
}

HWND GetFocus() {
    // A stale handle is cleared so callers never receive a destroyed window as the focus.
    if (t_focus != 0 && !::IsWindow(t_focus)) {
        t_focus = 0;
    }
    return t_focus;
}

void SetFocus(HWND hwnd) {
    HWND old = GetFocus();
    if (old == hwnd) {
        return;
    }
    // The new focus is stored before WM_KILLFOCUS is sent, so the old window already sees it as
    // current.
    t_focus = hwnd;
    if (old != 0) {
        ::SendMessage(old, WM_KILLFOCUS, hwnd, 0);
    }
    // A WM_KILLFOCUS handler may move the focus elsewhere; in that case WM_SETFOCUS for hwnd is
    // skipped.
    if (hwnd != 0 && t_focus == hwnd) {
        ::SendMessage(hwnd, WM_SETFOCUS, old, 0);
    }
}

void PostQuitMessage(int exitCode) {
    CMessageQueue::Current()->PostQuit(exitCode);
}

void PostTask(std::function<void()> task) {
    CMessageQueue::Current()->PostTask(std::move(task));
}

bool GetMessage(MSG& msg) {
    return CMessageQueue::Current()->GetMessage(msg);
}

void DispatchMessage(const MSG& msg) {
    if (CWindowWnd* window = FindWindowObject(msg.hwnd)) {
        // Windows that are destroyed or belong to other threads are not found here; a message with
        // a nonzero handle is then passed to ReleaseUndeliveredMessage.
        window->RouteMessage(msg.message, msg.wParam, msg.lParam);
    } else if (msg.hwnd != 0) {
        ReleaseUndeliveredMessage(msg);
    }
}

int RunMessageLoop() {
    MSG msg;
    while (GetMessage(msg)) {
        DispatchMessage(msg);
    }
    // After WM_QUIT, msg.wParam holds the exit code.
    return static_cast<int>(msg.wParam);
}

bool PumpPendingMessages() {
    auto queue = CMessageQueue::Current();
    for (;;) {
        MSG msg;
        bool quit = false;
        if (queue->PeekMessage(msg, quit)) {
            if (quit) {
                // The quit is posted again so that an enclosing loop still sees it.
                queue->PostQuit(static_cast<int>(msg.wParam));
                return false;
            }
            DispatchMessage(msg);
            continue;
        }
        // OnIdle runs once the queue is empty; if it queued new work, the loop goes round again.
        GetUiBackend().OnIdle();
        if (!queue->HasWork()) {
            return true;
        }
    }
}

bool DeliverInput(HWND topLevel, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* top = FindWindowObject(topLevel);
    // A disabled top-level window drops all input, including clicks meant for its children.
    if (top == nullptr || !top->IsEnabled()) {
        return false;
    }
    HWND target = topLevel;
    if (IsMouseMessage(uMsg)) {
        POINT pt = PointFromLParam(lParam);
        auto children = VisibleChildren(topLevel);
        // The newest child is tested first, and the point is made relative to that child. A click
        // at (50,40) over a child at (30,20,130,70) arrives as (20,20).
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            RECT rc = ChildRectInParent(*it);
            if (rc.Contains(pt)) {
                target = (*it)->GetHWND();
                lParam = MakePointLParam(pt.x - rc.left, pt.y - rc.top);
                break;
            }
        }
        // A button press moves focus to its target before the message itself is delivered.
        if (IsButtonDown(uMsg) && GetFocus() != target) {
            SetFocus(target);
        }
    } else if (IsKeyboardMessage(uMsg)) {
        HWND focus = GetFocus();
        // Keys go to the focused window only if it lies under this top-level window; otherwise the
        // top-level window gets them.
        if (focus != 0 && GetTopLevel(focus) == topLevel) {
            target = focus;
        }
    }
    CWindowWnd* window = FindWindowObject(target);
    if (window == nullptr) {
        return false;
    }
    window->RouteMessage(uMsg, wParam, lParam);
    return true;
}

bool DeliverCloseRequest(HWND topLevel) {
    // The request takes the normal input path, so a disabled window ignores it.
    return DeliverInput(topLevel, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void PaintWindow(HWND topLevel, cairo_t* cr, const RECT& rcPaint) {
    CWindowWnd* top = FindWindowObject(topLevel);
    if (top == nullptr) {
        return;
    }
    // Saving and restoring the state keeps the top-level window's cairo changes from reaching its
    // children.
    cairo_save(cr);
    top->RouteMessage(WM_PAINT, reinterpret_cast<WPARAM>(cr), reinterpret_cast<LPARAM>(&rcPaint));
    cairo_restore(cr);
    for (CWindowWnd* child : VisibleChildren(topLevel)) {
        RECT rc = ChildRectInParent(child);
        // Children outside the damaged area are skipped. Each remaining child paints with the clip
        // and origin set to its own rectangle and receives the damaged area in its own
        // coordinates.
        RECT area = rc.Intersect(rcPaint);
        if (area.IsEmpty()) {
            continue;
        }
        cairo_save(cr);
        cairo_rectangle(cr, area.left, area.top, area.GetWidth(), area.GetHeight());
        cairo_clip(cr);
        cairo_translate(cr, rc.left, rc.top);
        RECT local = area.Offset(-rc.left, -rc.top);
        child->RouteMessage(WM_PAINT, reinterpret_cast<WPARAM>(cr), reinterpret_cast<LPARAM>(&local));
        cairo_restore(cr);
    }
}

}  // namespace UiLib
