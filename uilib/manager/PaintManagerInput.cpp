// The paint manager's handling of window messages: mouse and keys become control events,
// focus, hover, capture and tooltips follow them; painting, sizing, timers and "windowinit".
#include <algorithm>

#include "platform/WindowMessages.h"
#include "uilib/core/UiBackend.h"
#include "uilib/core/WindowFunctions.h"
#include "uilib/manager/PaintManager.h"
#include "uilib/render/ToolTipLook.h"

namespace UiLib {

namespace {
// Id of the hover timer, kept apart from the control timers. MessageHandler routes it to OnTimer,
// and OnTimer tests for it before looking in m_timers.
constexpr UINT_PTR kHoverTimer = 0x7FFEFF01;
// Quiet time before a hover counts. OnMouseMove restarts the timer on each move while no tooltip
// is shown, so the hover fires 400 ms after the mouse stops.
constexpr UINT kHoverDelayMs = 400;

// Offers the message to each filter in turn, on a copy of the list (a filter may remove itself);
// the first that handles it gives the result.
bool RunMessageFilters(std::vector<IMessageFilterUI*> filters, UINT uMsg, WPARAM wParam, LPARAM lParam,
                       LRESULT& lRes) {
    // The list is a by-value copy, so a filter that unregisters during the loop does not disturb
    // the iteration.
    for (IMessageFilterUI* filter : filters) {
        bool handled = false;
        LRESULT result = filter->MessageHandler(uMsg, wParam, lParam, handled);
        if (handled) {
            lRes = result;
            return true;
        }
    }
    return false;
}

}  // namespace

// Pre-filters only. HandleKeyboardMessage runs them before any key reaches OnKey, so a pre-filter
// can take a key away from the focused control.
bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    return RunMessageFilters(m_preMessageFilters, uMsg, wParam, lParam, lRes);
}

bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    // Zero is the result for every message that no filter handles. The bool return only says
    // whether the message was consumed.
    lRes = 0;
    if (RunMessageFilters(m_messageFilters, uMsg, wParam, lParam, lRes)) {
        return true;
    }
    switch (uMsg) {
        case WM_PAINT:
            // For this message wParam carries the cairo context and lParam points to the rectangle
            // to repaint, as the casts read them.
            Paint(reinterpret_cast<cairo_t*>(wParam), *reinterpret_cast<const RECT*>(lParam));
            return true;
        case WM_SIZE:
            if (m_pRoot != nullptr) {
                // Only marks the tree for a new layout; UpdateLayout does the work before the next
                // hit test or paint. Returning false lets the window handle the size too.
                m_pRoot->NeedUpdate();
            }
            return false;
        case WM_SHOWWINDOW:
            if (wParam != 0) {
                // Only a show (wParam non-zero) starts the init; PostWindowInit posts no second
                // task while m_bInitPosted is set.
                PostWindowInit();
            }
            return false;
        case WM_TIMER:
            // Timers that are neither the hover timer nor a registered control timer return false.
            if (wParam == kHoverTimer || m_timers.count(wParam) != 0) {
                OnTimer(wParam);
                return true;
            }
            return false;
        case WM_MOUSEMOVE:
            OnMouseMove(PointFromLParam(lParam));
            return true;
        case WM_MOUSELEAVE:
            OnMouseLeave();
            return true;
        case WM_LBUTTONDOWN:
            OnButtonDown(PointFromLParam(lParam), UIEVENT_BUTTONDOWN);
            return true;
        case WM_LBUTTONDBLCLK:
            OnButtonDown(PointFromLParam(lParam), UIEVENT_DBLCLICK);
            return true;
        case WM_LBUTTONUP:
            OnButtonUp(PointFromLParam(lParam));
            return true;
        case WM_RBUTTONDOWN:
            OnRightButtonDown(PointFromLParam(lParam));
            return true;
        case WM_RBUTTONUP:
            OnRightButtonUp(PointFromLParam(lParam));
            return true;
        case WM_MOUSEWHEEL:
            OnMouseWheel(PointFromLParam(lParam), wParam);
            return true;
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
            // Keys return false even after OnKey has run, so the window's own handling still sees
            // them.
            OnKey(uMsg, wParam);
            return false;
        case WM_KILLFOCUS:
            HideToolTip();
            // A button held when focus leaves would never see its release. The pressed control
            // gets a BUTTONUP at (-1,-1) instead, and m_pEventClick is cleared first so handlers
            // find no control pressed.
            if (m_pEventClick != nullptr) {
                CControlUI* pressed = m_pEventClick;
                m_pEventClick = nullptr;
                SendEvent(pressed, UIEVENT_BUTTONUP, {-1, -1});
            }
            return false;
        case WM_DESTROY:
            HideToolTip();
            // Stops the hover timer so it cannot fire into a destroyed window.
            if (CWindowWnd* window = FindWindowObject(m_hWndPaint)) {
                window->KillTimer(kHoverTimer);
            }
            return false;
        default:
            return false;
    }
}

bool CPaintManagerUI::TakesKeyboardMessage(UINT /*uMsg*/, WPARAM wParam) {
    // Tab is never claimed, even by a control that wants keys, so OnKey can always use it to move
    // focus.
    return m_pFocus != nullptr && (m_pFocus->GetControlFlags() & UIFLAG_WANTKEYS) != 0 && wParam != VK_TAB;
}

LRESULT CPaintManagerUI::HandleKeyboardMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (PreMessageHandler(uMsg, wParam, lParam, result)) {
        return result;
    }
    // Keys that pass the pre-filters go through the same OnKey as messages from MessageHandler;
    // the result is then always 0.
    OnKey(uMsg, wParam);
    return 0;
}

void CPaintManagerUI::PostWindowInit() {
    if (m_bInitPosted) {
        return;
    }
    m_bInitPosted = true;
    // The task may run after the manager is gone. The weak flag tells it so, and it also stops
    // when the flag is false, the root is gone or the window no longer exists.
    std::weak_ptr<bool> alive = m_alive;
    PostTask([this, alive] {
        auto flag = alive.lock();
        if (!flag || !*flag || m_pRoot == nullptr || !::IsWindow(m_hWndPaint)) {
            return;
        }
        // Layout first, so the "windowinit" handlers see controls with their final positions.
        UpdateLayout();
        SendNotify(m_pRoot, L"windowinit");
    });
}

UINT CPaintManagerUI::CurrentKeyState() const {
    UINT state = 0;
    // GetKeyState sets its high bit, which makes the value negative, while the key is down.
    state |= GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0;
    state |= GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0;
    state |= GetKeyState(VK_MENU) < 0 ? MK_ALT : 0;
    state |= GetKeyState(VK_LBUTTON) < 0 ? MK_LBUTTON : 0;
    state |= GetKeyState(VK_RBUTTON) < 0 ? MK_RBUTTON : 0;
    return state;
}

void CPaintManagerUI::SendEvent(CControlUI* control, int type, POINT pt, WPARAM wParam, LPARAM lParam,
                                wchar_t key) {
    if (control == nullptr) {
        return;
    }
    TEventUI event;
    event.Type = type;
    event.pSender = control;
    event.dwTimestamp = GetUiTime();
    event.ptMouse = pt;
    event.chKey = key;
    // The modifiers are read when the event is sent, not taken from the message, so they hold even
    // for timer and focus events.
    event.wKeyState = CurrentKeyState();
    event.wParam = wParam;
    event.lParam = lParam;
    control->Event(event);
}

void CPaintManagerUI::SetFocus(CControlUI* control) {
    if (control == m_pFocus) {
        return;
    }
    CControlUI* old = m_pFocus;
    // The new focus is stored before KILLFOCUS goes out, so the old control's handler already sees
    // it. If that handler moves focus elsewhere, the check below skips the SETFOCUS.
    m_pFocus = control;
    if (old != nullptr) {
        SendEvent(old, UIEVENT_KILLFOCUS, m_ptLastMouse);
    }
    if (control != nullptr && m_pFocus == control) {
        SendEvent(control, UIEVENT_SETFOCUS, m_ptLastMouse);
    }
}

bool CPaintManagerUI::SetNextTabControl(bool forward) {
    if (m_pRoot == nullptr) {
        return false;
    }
    std::vector<CControlUI*> stops;
    // Tab stops are collected in the order Visit reports them. An invisible control hides its
    // whole subtree, while a disabled one hides only itself.
    m_pRoot->Visit([&](CControlUI* control) {
        if (!control->IsVisible()) {
            return VisitResult::SkipChildren;
        }
        if ((control->GetControlFlags() & UIFLAG_TABSTOP) && control->IsEnabled() &&
            control->IsKeyboardEnabled()) {
            stops.push_back(control);
        }
        return VisitResult::Continue;
    });
    if (stops.empty()) {
        return false;
    }
    auto it = std::find(stops.begin(), stops.end(), m_pFocus);
    size_t index = 0;
    if (it != stops.end()) {
        size_t current = static_cast<size_t>(it - stops.begin());
        // The index wraps both ways. With 3 stops and focus on stop 0, backward gives (0 + 3 - 1)
        // % 3 = 2, the last stop. If the focus is not a tab stop, index 0 is used in either
        // direction.
        index = forward ? (current + 1) % stops.size() : (current + stops.size() - 1) % stops.size();
    }
    SetFocus(stops[index]);
    return true;
}

void CPaintManagerUI::OnMouseMove(POINT pt) {
    // Layout is brought up to date before the hit test, so FindControl works on current positions.
    UpdateLayout();
    m_ptLastMouse = pt;
    // While the left button holds a control, every move goes to that control. Hover, tooltip and
    // cursor stay frozen until OnButtonUp.
    if (m_pEventClick != nullptr) {
        SendEvent(m_pEventClick, UIEVENT_MOUSEMOVE, pt);
        return;
    }
    CControlUI* hit = FindControl(pt);
    if (hit != m_pEventHover) {
        HideToolTip();
        CControlUI* old = m_pEventHover;
        // Hover is updated before MOUSELEAVE is sent. If a leave handler changes the hover again,
        // the MOUSEENTER for hit is skipped.
        m_pEventHover = hit;
        if (old != nullptr) {
            SendEvent(old, UIEVENT_MOUSELEAVE, pt);
        }
        if (hit != nullptr && m_pEventHover == hit) {
            SendEvent(hit, UIEVENT_MOUSEENTER, pt);
        }
    }
    if (!m_toolTip.IsShown()) {
        RestartHoverTimer();
    }
    UpdateCursor(pt);
    if (m_pEventHover != nullptr) {
        SendEvent(m_pEventHover, UIEVENT_MOUSEMOVE, pt);
    }
}

// The mouse left the window: the control it was over is told so (its hot look ends) and no tooltip
// is shown for it. A control that holds the mouse pressed keeps it until the button is released.
void CPaintManagerUI::OnMouseLeave() {
    if (m_pEventClick != nullptr || m_pEventHover == nullptr) {
        return;
    }
    HideToolTip();
    if (CWindowWnd* window = FindWindowObject(m_hWndPaint)) {
        window->KillTimer(kHoverTimer);
    }
    CControlUI* old = m_pEventHover;
    m_pEventHover = nullptr;
    SendEvent(old, UIEVENT_MOUSELEAVE, m_ptLastMouse);
}

// The control under the mouse chooses the cursor; where none does (empty space, plain controls)
// the window shows the arrow. While a control holds the mouse captured the cursor stays as it was.
void CPaintManagerUI::UpdateCursor(POINT pt) {
    // Cleared so a SETCURSOR handler can claim the cursor by calling SetCursor, which sets the
    // flag again.
    m_bCursorSet = false;
    if (m_pEventHover != nullptr) {
        SendEvent(m_pEventHover, UIEVENT_SETCURSOR, pt);
    }
    if (!m_bCursorSet) {
        SetCursor(UiCursor::Arrow);
    }
}

void CPaintManagerUI::SetCursor(UiCursor cursor) {
    m_bCursorSet = true;
    if (CWindowWnd* window = FindWindowObject(m_hWndPaint)) {
        window->SetCursor(cursor);
    }
}

void CPaintManagerUI::OnButtonDown(POINT pt, int type) {
    UpdateLayout();
    m_ptLastMouse = pt;
    HideToolTip();
    CControlUI* hit = FindControl(pt);
    // Only a single press starts a window drag; a double click in the caption goes to the control.
    // A drag returns before any control is pressed or focused.
    if (type == UIEVENT_BUTTONDOWN && IsCaptionPoint(pt, hit)) {
        if (CWindowWnd* window = FindWindowObject(m_hWndPaint)) {
            POINT screen = pt;
            ClientToScreen(m_hWndPaint, screen);
            window->BeginMoveDrag(screen);
        }
        return;
    }
    if (hit == nullptr || !hit->IsEnabled()) {
        return;
    }
    // The capture is set before SetFocus. If a focus handler replaces m_pEventClick, the press
    // event is not sent to hit.
    m_pEventClick = hit;
    SetFocus(hit);
    if (m_pEventClick == hit) {
        SendEvent(hit, type, pt);
    }
}

// The skin's caption area ("caption" of <Window>: left, top and right insets and the height) moves
// the window when it is pressed where no button, edit or list row takes the press.
bool CPaintManagerUI::IsCaptionPoint(POINT pt, CControlUI* hit) const {
    CWindowWnd* window = FindWindowObject(m_hWndPaint);
    // A caption bottom of 0 or less turns caption dragging off.
    if (window == nullptr || m_rcCaption.bottom <= 0) {
        return false;
    }
    RECT client = window->GetClientRect();
    // The right inset counts from the client's right edge. With a client 400 wide and a caption of
    // {4,0,100,30}, the area is {4,0,300,30}.
    RECT caption{m_rcCaption.left, m_rcCaption.top, client.right - m_rcCaption.right, m_rcCaption.bottom};
    if (!caption.Contains(pt)) {
        return false;
    }
    return hit == nullptr ||
           (hit->GetInterface(L"Button") == nullptr && hit->GetInterface(L"Edit") == nullptr &&
            hit->GetInterface(L"ListItem") == nullptr);
}

void CPaintManagerUI::OnButtonUp(POINT pt) {
    m_ptLastMouse = pt;
    // The release goes to the control that took the press even when the mouse is now outside it.
    // That control gets pt and can judge whether this was a click.
    CControlUI* pressed = m_pEventClick;
    m_pEventClick = nullptr;
    if (pressed != nullptr) {
        SendEvent(pressed, UIEVENT_BUTTONUP, pt);
    }
}

void CPaintManagerUI::OnRightButtonDown(POINT pt) {
    UpdateLayout();
    m_ptLastMouse = pt;
    HideToolTip();
    CControlUI* hit = FindControl(pt);
    if (hit == nullptr || !hit->IsEnabled()) {
        return;
    }
    // A right press is remembered only for its release; it does not capture moves the way
    // m_pEventClick does.
    m_pEventRClick = hit;
    SetFocus(hit);
    SendEvent(hit, UIEVENT_RBUTTONDOWN, pt);
}

void CPaintManagerUI::OnRightButtonUp(POINT pt) {
    UpdateLayout();
    m_ptLastMouse = pt;
    CControlUI* pressed = m_pEventRClick;
    m_pEventRClick = nullptr;
    if (pressed != nullptr) {
        SendEvent(pressed, UIEVENT_RBUTTONUP, pt);
    }
    // The context menu goes to whichever enabled control is under the release point. That can
    // differ from the pressed control, and it is sent even with no recorded right press.
    CControlUI* hit = FindControl(pt);
    if (hit != nullptr && hit->IsEnabled()) {
        SendEvent(hit, UIEVENT_CONTEXTMENU, pt);
    }
}

void CPaintManagerUI::OnMouseWheel(POINT pt, WPARAM wParam) {
    UpdateLayout();
    HideToolTip();
    CControlUI* hit = FindControl(pt);
    if (hit == nullptr) {
        return;
    }
    // The wheel delta is the signed high word of wParam. 0x0078 gives +120 (SB_LINEUP) and 0xFF88
    // gives -120 (SB_LINEDOWN); a delta of 0 counts as down. The raw delta travels in lParam.
    auto delta = static_cast<std::int16_t>((wParam >> 16) & 0xFFFF);
    SendEvent(hit, UIEVENT_SCROLLWHEEL, pt, delta > 0 ? SB_LINEUP : SB_LINEDOWN, delta);
}

void CPaintManagerUI::OnKey(UINT uMsg, WPARAM wParam) {
    if (uMsg == WM_KEYDOWN && wParam == VK_TAB) {
        // Shift held moves focus backward. Only the key-down of Tab is taken here; its key-up and
        // char still reach the focused control.
        SetNextTabControl(GetKeyState(VK_SHIFT) >= 0);
        return;
    }
    if (m_pFocus == nullptr) {
        return;
    }
    // Every message other than key-down and key-up is sent as UIEVENT_CHAR, and every type gets
    // wParam cut to wchar_t as its chKey.
    int type = uMsg == WM_KEYDOWN ? UIEVENT_KEYDOWN : uMsg == WM_KEYUP ? UIEVENT_KEYUP : UIEVENT_CHAR;
    SendEvent(m_pFocus, type, m_ptLastMouse, wParam, 0, static_cast<wchar_t>(wParam));
}

void CPaintManagerUI::OnTimer(UINT_PTR id) {
    if (id == kHoverTimer) {
        OnHover();
        return;
    }
    auto it = m_timers.find(id);
    if (it != m_timers.end()) {
        // The entry is copied, so a handler that kills its timer during the event does not pull
        // the data out from under the send.
        ControlTimer timer = it->second;
        SendEvent(timer.control, UIEVENT_TIMER, m_ptLastMouse, timer.id);
    }
}

void CPaintManagerUI::RestartHoverTimer() {
    if (CWindowWnd* window = FindWindowObject(m_hWndPaint)) {
        window->SetTimer(kHoverTimer, kHoverDelayMs);
    }
}

void CPaintManagerUI::OnHover() {
    if (CWindowWnd* window = FindWindowObject(m_hWndPaint)) {
        // The hover timer is one-shot: it is killed on firing and only the next mouse move starts
        // it again.
        window->KillTimer(kHoverTimer);
    }
    // No hover while a control holds the mouse pressed.
    if (m_pEventHover == nullptr || m_pEventClick != nullptr) {
        return;
    }
    SendEvent(m_pEventHover, UIEVENT_MOUSEHOVER, m_ptLastMouse);
    ShowToolTip();
}

void CPaintManagerUI::ShowToolTip() {
    if (m_pEventHover == nullptr) {
        return;
    }
    std::wstring text = m_pEventHover->GetToolTip();
    if (!text.empty()) {
        POINT at = m_ptLastMouse;
        // The tooltip is anchored at the mouse with a zero-wide, 20-pixel-tall rectangle. A
        // control with no tooltip text shows nothing.
        m_toolTip.Show(text, {at.x, at.y, at.x, at.y + 20}, ToolTipLook::kHoverMaxWidth);
    }
}

void CPaintManagerUI::HideToolTip() {
    m_toolTip.Hide();
}

}  // namespace UiLib
