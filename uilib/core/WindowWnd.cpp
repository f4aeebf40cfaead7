/*
 * Serves as the base of every window: either a top-level window backed by a native window from the
 * UI backend, or a child window that is only a rectangle inside its parent and paints through it.
 * Create registers the handle, sends WM_CREATE and shows the window when asked. DestroyWindow
 * tears down dependent windows first, sends WM_DESTROY, unregisters and calls OnFinalMessage last.
 * Every message passes through RouteMessage, which offers keys to a keyboard sink and records a
 * modal result before HandleMessage runs. Handlers may destroy the window, so several methods keep
 * the handle and recheck it with IsWindow.
 */
#include "uilib/core/WindowWnd.h"

#include <algorithm>

#include "platform/WindowMessages.h"
#include "uilib/core/MessageQueue.h"
#include "uilib/core/ModalOwner.h"
#include "uilib/core/WindowFunctions.h"
#include "uilib/core/WindowRegistry.h"

namespace UiLib {

namespace {
int OrZero(int value) {
    // CW_USEDEFAULT has no placement meaning here and becomes 0.
    return value == CW_USEDEFAULT ? 0 : value;
}
}  // namespace

CWindowWnd::CWindowWnd() = default;

CWindowWnd::~CWindowWnd() {
    // A window object deleted while its window still exists takes the window with it.
    if (m_hWnd != 0) {
        HWND self = m_hWnd;
        m_native.reset();
        CMessageQueue::Current()->KillTimers(self);
        CWindowRegistry::Instance().Unregister(self);
        m_hWnd = 0;
    }
}

HWND CWindowWnd::Create(HWND hwndParent, const std::wstring& name, UINT style, UINT exStyle, int x, int y,
                        int cx, int cy) {
    // Negative sizes clamp to 0; x=10 with cx=-5 gives left 10, right 10.
    RECT rc{OrZero(x), OrZero(y), OrZero(x) + std::max(0, OrZero(cx)), OrZero(y) + std::max(0, OrZero(cy))};
    return Create(hwndParent, name, style, exStyle, rc);
}

HWND CWindowWnd::Create(HWND hwndParent, const std::wstring& name, UINT style, UINT exStyle, const RECT& rc) {
    // An object holds at most one window at a time, so a second Create returns 0.
    if (m_hWnd != 0) {
        return 0;
    }
    m_hWndParent = hwndParent;
    m_style = style;
    m_exStyle = exStyle;
    m_title = name;
    m_bEnabled = (style & WS_DISABLED) == 0;
    // The handle is registered before WM_CREATE so its handlers can use it.
    m_hWnd = CWindowRegistry::Instance().Register(this);
    if (IsChild()) {
        m_rcChild = rc;
    } else {
        NativeWindowSpec spec{rc, style, exStyle, hwndParent, name};
        // Only top-level windows get a native window; a child keeps its rectangle, relative to the
        // parent's client area, in m_rcChild.
        m_native = GetUiBackend().CreateNativeWindow(m_hWnd, spec);
        m_native->SetResizable((style & (WS_THICKFRAME | WS_MAXIMIZEBOX)) != 0);
    }
    HWND self = m_hWnd;
    // A WM_CREATE result of -1 aborts creation and destroys the window.
    if (RouteMessage(WM_CREATE, 0, 0) == -1) {
        DestroyWindow();
        return 0;
    }
    // A WM_CREATE handler may have destroyed the window itself.
    if (!::IsWindow(self)) {
        return 0;
    }
    if (style & WS_VISIBLE) {
        ShowWindow(true, (exStyle & WS_EX_NOACTIVATE) == 0);
    }
    return ::IsWindow(self) ? self : 0;
}

void CWindowWnd::DestroyWindow() {
    // m_bDestroying stops re-entry from handlers that run during teardown.
    if (m_hWnd == 0 || m_bDestroying) {
        return;
    }
    m_bDestroying = true;
    HWND self = m_hWnd;
    CWindowRegistry& registry = CWindowRegistry::Instance();
    // Every window of this thread whose parent handle is this one is destroyed first, newest
    // first, before this window gets WM_DESTROY.
    auto windows = registry.ThreadWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        CWindowWnd* other = registry.Find(*it);
        if (other != nullptr && other != this && other->m_hWndParent == self) {
            other->DestroyWindow();
        }
    }
    RouteMessage(WM_DESTROY, 0, 0);
    CMessageQueue::Current()->KillTimers(self);
    HWND focus = GetFocus();
    // Whether focus lies inside this window is worked out while the handle is still registered, so
    // GetTopLevel can still walk through it.
    bool hadFocus = focus == self || (focus != 0 && GetTopLevel(focus) == self);
    m_native.reset();
    if (IsChild()) {
        if (CWindowWnd* parent = registry.Find(m_hWndParent)) {
            // The parent repaints the area the child covered.
            parent->Invalidate(m_rcChild);
        }
    }
    registry.Unregister(self);
    m_hWnd = 0;
    m_pModal = nullptr;
    // Focus is cleared first and then handed to the parent only if it is enabled and visible.
    if (hadFocus) {
        SetFocus(0);
        CWindowWnd* next = registry.Find(m_hWndParent);
        if (next != nullptr && next->IsEnabled() && next->IsVisible()) {
            SetFocus(m_hWndParent);
        }
    }
    // Nothing touches members after OnFinalMessage.
    OnFinalMessage(self);
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
    if (m_hWnd == 0) {
        return;
    }
    // Visibility is read before the change, so WM_SHOWWINDOW is sent only when it actually flips.
    bool wasVisible = IsVisible();
    if (IsChild()) {
        if (m_bChildVisible != bShow) {
            m_bChildVisible = bShow;
            // The parent repaints the child's rectangle in both directions of the change.
            Invalidate(GetClientRect());
            if (CWindowWnd* parent = FindWindowObject(m_hWndParent)) {
                parent->Invalidate(m_rcChild);
            }
        }
    } else {
        m_native->Show(bShow, bShow && bTakeFocus);
    }
    HWND self = m_hWnd;
    if (wasVisible != bShow) {
        RouteMessage(WM_SHOWWINDOW, bShow ? 1 : 0, 0);
    }
    // A WM_SHOWWINDOW handler may have destroyed the window.
    if (!::IsWindow(self)) {
        return;
    }
    HWND focus = GetFocus();
    if (bShow && bTakeFocus) {
        SetFocus(self);
    } else if (!bShow && focus != 0 && (focus == self || GetTopLevel(focus) == self)) {
        SetFocus(IsWindowVisible(m_hWndParent) ? m_hWndParent : 0);
    }
}

UINT CWindowWnd::ShowModal() {
    if (m_hWnd == 0) {
        return IDCLOSE;
    }
    HWND self = m_hWnd;
    // The owner guard is set up before the loop and told afterwards whether this window was
    // destroyed.
    CModalOwner owner(m_hWndParent);
    ModalFrame frame;
    // While m_pModal points here, RouteMessage writes each WM_CLOSE wParam into frame.result.
    m_pModal = &frame;
    ShowWindow(true, true);
    bool quit = false;
    int exitCode = 0;
    MSG msg;
    // The nested loop runs until this window's handle is gone or WM_QUIT arrives.
    while (::IsWindow(self)) {
        if (!UiLib::GetMessage(msg)) {
            quit = true;
            exitCode = static_cast<int>(msg.wParam);
            break;
        }
        DispatchMessage(msg);
    }
    // This object may be gone now: only handles from here on.
    if (CWindowWnd* stillOpen = FindWindowObject(self)) {
        stillOpen->m_pModal = nullptr;
    }
    owner.Restore(!::IsWindow(self));
    if (quit) {
        // A WM_QUIT taken by the nested loop is posted again for the outer loop.
        PostQuitMessage(exitCode);
    }
    // frame lives on this stack, so its result can be read even when the object is gone.
    return frame.result;
}

void CWindowWnd::Close(UINT nRet) {
    if (m_hWnd != 0) {
        // The message is posted rather than sent, so the close runs later from the loop; nRet
        // becomes the modal result when WM_CLOSE is routed.
        PostMessage(WM_CLOSE, nRet, 0);
    }
}

void CWindowWnd::CenterWindow() {
    if (m_hWnd == 0 || IsChild()) {
        return;
    }
    RECT rc = GetWindowRect();
    SIZE screen = GetUiBackend().GetScreenSize();
    RECT area{0, 0, screen.cx, screen.cy};
    CWindowWnd* owner = FindWindowObject(m_hWndParent);
    if (owner != nullptr && owner->IsVisible() && !owner->IsMinimized()) {
        area = owner->GetWindowRect();
    }
    // The window is centred over a visible, non-minimized owner, or else over the screen. With no
    // owner, a 400-wide window on a 1920-wide screen gets x = 760.
    int x = area.left + (area.GetWidth() - rc.GetWidth()) / 2;
    int y = area.top + (area.GetHeight() - rc.GetHeight()) / 2;
    // When the window is larger than the screen, the max with 0 wins and the window sits at 0.
    x = std::max(0, std::min(x, screen.cx - rc.GetWidth()));
    y = std::max(0, std::min(y, screen.cy - rc.GetHeight()));
    MoveWindow({x, y, x + rc.GetWidth(), y + rc.GetHeight()});
}

void CWindowWnd::SetIcon(UINT nRes) {
    if (m_native) {
        m_native->SetIcon(nRes);
    }
}

void CWindowWnd::SetWindowResizeable(bool resizable) {
    // The style bits follow the native window, so later checks of m_style agree with it.
    m_style = resizable ? (m_style | WS_THICKFRAME | WS_MAXIMIZEBOX)
                        : (m_style & ~(WS_THICKFRAME | WS_MAXIMIZEBOX));
    if (m_native) {
        m_native->SetResizable(resizable);
    }
}

void CWindowWnd::SetWindowText(const std::wstring& text) {
    m_title = text;
    if (m_native) {
        m_native->SetTitle(text);
    }
}

void CWindowWnd::SetTopMost(bool topMost) {
    if (m_native) {
        m_native->SetTopMost(topMost);
    }
}

void CWindowWnd::BringToFront() {
    if (m_native) {
        // A minimized window is restored before it is shown and raised.
        if (m_native->IsMinimized()) {
            m_native->SetMinimized(false);
        }
        m_native->Show(true, true);
        m_native->Raise();
    }
    if (m_hWnd != 0) {
        SetFocus(m_hWnd);
    }
}

void CWindowWnd::BeginMoveDrag(POINT screen) {
    if (m_native) {
        m_native->BeginMoveDrag(screen);
    }
}

void CWindowWnd::Minimize() {
    if (m_native) {
        m_native->SetMinimized(true);
    }
}

void CWindowWnd::Restore(bool activate) {
    if (m_native) {
        m_native->SetMinimized(false);
        m_native->Show(true, activate);
    }
    if (activate && m_hWnd != 0) {
        SetFocus(m_hWnd);
    }
}

bool CWindowWnd::IsMinimized() const {
    return m_native && m_native->IsMinimized();
}

bool CWindowWnd::IsVisible() const {
    if (m_hWnd == 0) {
        return false;
    }
    if (IsChild()) {
        // A child is visible only while its parent is, which is checked recursively up the chain.
        return m_bChildVisible && IsWindowVisible(m_hWndParent);
    }
    return m_native && m_native->IsShown();
}

void CWindowWnd::EnableWindow(bool enable) {
    // Only the flag changes; DeliverInput reads it through IsEnabled to drop input.
    m_bEnabled = enable;
}

RECT CWindowWnd::GetWindowRect() const {
    if (m_hWnd == 0) {
        return {};
    }
    if (IsChild()) {
        POINT origin{m_rcChild.left, m_rcChild.top};
        // The child's parent-relative rectangle is mapped to the screen through its parent.
        ClientToScreen(m_hWndParent, origin);
        return {origin.x, origin.y, origin.x + m_rcChild.GetWidth(), origin.y + m_rcChild.GetHeight()};
    }
    return m_native->GetBounds();
}

RECT CWindowWnd::GetClientRect() const {
    RECT rc = IsChild() ? m_rcChild : GetWindowRect();
    return {0, 0, rc.GetWidth(), rc.GetHeight()};
}

void CWindowWnd::MoveWindow(const RECT& rc) {
    if (m_hWnd == 0) {
        return;
    }
    // The old rectangle is read before the move and compared to decide whether WM_SIZE is sent.
    RECT old = IsChild() ? m_rcChild : GetWindowRect();
    if (IsChild()) {
        if (CWindowWnd* parent = FindWindowObject(m_hWndParent)) {
            // Both the old and the new rectangle are invalidated in the parent, so the vacated
            // area repaints too.
            parent->Invalidate(m_rcChild);
            m_rcChild = rc;
            parent->Invalidate(m_rcChild);
        } else {
            m_rcChild = rc;
        }
    } else {
        m_native->SetBounds(rc);
    }
    if (old.GetWidth() != rc.GetWidth() || old.GetHeight() != rc.GetHeight()) {
        // WM_SIZE packs the new width and height like a point, and is sent only on a size change;
        // a pure move sends nothing.
        RouteMessage(WM_SIZE, 0, MakePointLParam(rc.GetWidth(), rc.GetHeight()));
    }
}

void CWindowWnd::ResizeClient(int cx, int cy) {
    RECT rc = IsChild() ? m_rcChild : GetWindowRect();
    // A negative value keeps the current dimension.
    int width = cx < 0 ? rc.GetWidth() : cx;
    int height = cy < 0 ? rc.GetHeight() : cy;
    MoveWindow({rc.left, rc.top, rc.left + width, rc.top + height});
}

UINT_PTR CWindowWnd::SetTimer(UINT_PTR id, UINT elapseMs) {
    if (m_hWnd == 0) {
        return 0;
    }
    // The timer lives on the calling thread's queue, which is where DestroyWindow and the
    // destructor also clear this window's timers.
    CMessageQueue::Current()->SetTimer(m_hWnd, id, elapseMs);
    return id;
}

bool CWindowWnd::KillTimer(UINT_PTR id) {
    return m_hWnd != 0 && CMessageQueue::Current()->KillTimer(m_hWnd, id);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, uMsg, wParam, lParam);
}

bool CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::Invalidate(const RECT& client) {
    // Destroyed windows and empty rectangles are ignored; the rest is clipped to the client area.
    if (m_hWnd == 0 || client.IsEmpty()) {
        return;
    }
    RECT clipped = client.Intersect(GetClientRect());
    if (clipped.IsEmpty()) {
        return;
    }
    if (IsChild()) {
        if (CWindowWnd* parent = FindWindowObject(m_hWndParent)) {
            // A child has no surface of its own, so the damage moves into parent coordinates.
            // Rectangle (0,0,10,10) in a child at (30,20) becomes (30,20,40,30).
            parent->Invalidate(clipped.Offset(m_rcChild.left, m_rcChild.top));
        }
    } else {
        m_native->Invalidate(clipped);
    }
}

LRESULT CWindowWnd::RouteMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (m_hWnd == 0) {
        return 0;
    }
    bool keyboard = uMsg == WM_KEYDOWN || uMsg == WM_KEYUP || uMsg == WM_CHAR;
    // The sink sees key messages first, and HandleMessage is skipped for each one it takes.
    if (keyboard && m_pKeyboardSink != nullptr && m_pKeyboardSink->TakesKeyboardMessage(uMsg, wParam)) {
        return m_pKeyboardSink->HandleKeyboardMessage(uMsg, wParam, lParam);
    }
    // The result is recorded before HandleMessage, whose default WM_CLOSE handling destroys the
    // window.
    if (uMsg == WM_CLOSE && m_pModal != nullptr) {
        m_pModal->result = static_cast<UINT>(wParam);
    }
    return HandleMessage(uMsg, wParam, lParam);
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (uMsg) {
        case WM_CLOSE:
            // SC_CLOSE goes through Close with IDCLOSE, so it comes back as a posted WM_CLOSE and
            // ends here.
            DestroyWindow();
            return 0;
        case WM_SYSCOMMAND:
            if (wParam == SC_CLOSE) {
                Close(IDCLOSE);
            } else if (wParam == SC_MINIMIZE) {
                Minimize();
            } else if (wParam == SC_RESTORE) {
                Restore(true);
            }
            return 0;
        default:
            return 0;
    }
}

void CWindowWnd::OnFinalMessage(HWND /*hWnd*/) {}

void CWindowWnd::SetCursor(UiCursor cursor) {
    // The cursor belongs to the native window, so a child sets it on its top-level window.
    CWindowWnd* top = FindWindowObject(GetTopLevel(m_hWnd));
    if (top != nullptr && top->m_native) {
        top->m_native->SetCursor(cursor);
    }
}

void CWindowWnd::SetImeCaret(const RECT& client) {
    HWND topHwnd = GetTopLevel(m_hWnd);
    CWindowWnd* top = FindWindowObject(topHwnd);
    if (top == nullptr || !top->m_native) {
        return;
    }
    POINT origin;
    ClientToScreen(m_hWnd, origin);
    POINT topOrigin;
    ClientToScreen(topHwnd, topOrigin);
    // The caret rectangle is shifted by the difference between this window's and the top-level
    // window's screen origins, which puts it in top-level client coordinates.
    top->m_native->SetImeCaret(client.Offset(origin.x - topOrigin.x, origin.y - topOrigin.y));
}

}  // namespace UiLib
