/*
 * Lays out two line buttons and a thumb along the bar from the scroll range and position, and
 * turns mouse input into new positions. SetPos recomputes all three rectangles, and it runs
 * whenever the bounds, the range or the position change; DoEvent hit-tests against those
 * rectangles. Every move goes through MoveTo, which asks the owner container to scroll when there
 * is one and otherwise sets this bar's own position. Wheel events are handed to the owner.
 */
#include "uilib/controls/ScrollBar.h"

#include <algorithm>

#include "uilib/core/UiString.h"
#include "uilib/layout/Container.h"
#include "uilib/render/RenderEngine.h"

namespace UiLib {

namespace {
constexpr int kDefaultThickness = 12;
constexpr int kMinThumb = 16;
}  // namespace

CScrollBarUI::CScrollBarUI() {
    // Fixed width with zero height suits the default vertical orientation; SetHorizontal swaps the
    // two.
    m_cxyFixed = {kDefaultThickness, 0};
    m_dwBackColor = 0xFFF2F2F2;
}

void* CScrollBarUI::GetInterface(const std::wstring& name) {
    return name == L"ScrollBar" ? this : CControlUI::GetInterface(name);
}

void CScrollBarUI::SetHorizontal(bool horizontal) {
    if (m_bHorizontal == horizontal) {
        return;
    }
    m_bHorizontal = horizontal;
    // Swapping keeps the thickness across the bar, so a vertical {12, 0} becomes a horizontal {0,
    // 12}.
    std::swap(m_cxyFixed.cx, m_cxyFixed.cy);
    NeedParentUpdate();
}

void CScrollBarUI::SetScrollRange(int range) {
    m_nRange = std::max(0, range);
    // Shrinking the range pulls the position back inside it, and the rectangles are redone on the
    // current bounds without an extra invalidate.
    m_nScrollPos = std::min(m_nScrollPos, m_nRange);
    SetPos(m_rcItem, false);
}

void CScrollBarUI::SetScrollPos(int pos) {
    // Positions are clamped to 0..range; an unchanged position returns early and causes no
    // relayout or repaint.
    pos = std::clamp(pos, 0, m_nRange);
    if (pos == m_nScrollPos) {
        return;
    }
    m_nScrollPos = pos;
    SetPos(m_rcItem, false);
    Invalidate();
}

void CScrollBarUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    int thickness = m_bHorizontal ? rc.GetHeight() : rc.GetWidth();
    int length = m_bHorizontal ? rc.GetWidth() : rc.GetHeight();
    // Each button is as long as the bar is thick, but never more than a third of the length.
    // Example: a vertical bar 12 wide and 300 tall with range 600 gets 12-pixel buttons and a
    // 276-pixel track.
    int button = std::min(thickness, length / 3);
    int track = std::max(0, length - 2 * button);
    // The thumb is sized in proportion to visible length over visible length plus range, but is at
    // least 16 pixels. Continuing the example: 276*300/900 = 92. A range of 0 makes the thumb fill
    // the track.
    int thumb = m_nRange > 0 ? std::max(kMinThumb, track * length / (length + m_nRange)) : track;
    // The minimum size gives way when the track itself is shorter.
    thumb = std::min(thumb, track);
    // The offset spreads positions over the free travel. At position 300 of 600 it is
    // (276-92)*300/600 = 92 pixels.
    int offset = m_nRange > 0 ? (track - thumb) * m_nScrollPos / m_nRange : 0;
    if (m_bHorizontal) {
        m_rcButton1 = {rc.left, rc.top, rc.left + button, rc.bottom};
        m_rcButton2 = {rc.right - button, rc.top, rc.right, rc.bottom};
        m_rcThumb = {rc.left + button + offset, rc.top, rc.left + button + offset + thumb, rc.bottom};
    } else {
        m_rcButton1 = {rc.left, rc.top, rc.right, rc.top + button};
        m_rcButton2 = {rc.left, rc.bottom - button, rc.right, rc.bottom};
        m_rcThumb = {rc.left, rc.top + button + offset, rc.right, rc.top + button + offset + thumb};
    }
}

void CScrollBarUI::MoveTo(int pos) {
    if (m_pOwner == nullptr) {
        SetScrollPos(pos);
        return;
    }
    SIZE current = m_pOwner->GetScrollPos();
    m_pOwner->SetScrollPos(m_bHorizontal ? SIZE{pos, current.cy} : SIZE{current.cx, pos});
}

void CScrollBarUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK: {
            if (!IsEnabled()) {
                return;
            }
            // A click on the track outside the thumb moves by one bar length, used as the page.
            int page = m_bHorizontal ? GetWidth() : GetHeight();
            if (m_rcButton1.Contains(event.ptMouse)) {
                MoveTo(m_nScrollPos - m_nLineSize);
            } else if (m_rcButton2.Contains(event.ptMouse)) {
                MoveTo(m_nScrollPos + m_nLineSize);
            } else if (m_rcThumb.Contains(event.ptMouse)) {
                m_bDragging = true;
                m_ptDragStart = event.ptMouse;
                m_nDragStartPos = m_nScrollPos;
            } else {
                // The page step goes toward the click: back when the click is before the thumb,
                // forward when it is after.
                bool before =
                    m_bHorizontal ? event.ptMouse.x < m_rcThumb.left : event.ptMouse.y < m_rcThumb.top;
                MoveTo(m_nScrollPos + (before ? -page : page));
            }
            return;
        }
        case UIEVENT_MOUSEMOVE:
            if (m_bDragging) {
                // The free travel is the track minus the thumb, the same quantity SetPos spreads
                // the range over. Dragged pixels are scaled by range over travel: with 184 pixels
                // of travel and range 600, a 46-pixel drag moves the position by 150.
                int track = m_bHorizontal
                                ? (GetWidth() - 2 * m_rcButton1.GetWidth() - m_rcThumb.GetWidth())
                                : (GetHeight() - 2 * m_rcButton1.GetHeight() - m_rcThumb.GetHeight());
                int moved =
                    m_bHorizontal ? event.ptMouse.x - m_ptDragStart.x : event.ptMouse.y - m_ptDragStart.y;
                // When the thumb fills the track there is no travel, and this check avoids
                // dividing by zero.
                if (track > 0) {
                    // The position is measured from where the drag started, so rounding does not
                    // pile up over many moves.
                    MoveTo(m_nDragStartPos + moved * m_nRange / track);
                }
            }
            return;
        case UIEVENT_BUTTONUP:
            // A button release anywhere ends a drag.
            m_bDragging = false;
            return;
        case UIEVENT_SCROLLWHEEL:
            if (m_pOwner != nullptr) {
                m_pOwner->DoEvent(event);
            }
            return;
        // Enter, leave and hover are consumed here and never reach the base handler.
        case UIEVENT_MOUSEENTER:
        case UIEVENT_MOUSELEAVE:
        case UIEVENT_MOUSEHOVER:
            return;
        default:
            CControlUI::DoEvent(event);
    }
}

void CScrollBarUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"thumbcolor") {
        m_dwThumbColor = ParseColor(value);
    } else if (name == L"buttoncolor") {
        m_dwButtonColor = ParseColor(value);
    } else if (name == L"linesize") {
        SetLineSize(ParseSize(value).cx);
    } else if (name == L"hor") {
        SetHorizontal(ParseBool(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

void CScrollBarUI::PaintStatusImage(cairo_t* cr) {
    CRenderEngine::DrawColor(cr, m_rcButton1.Intersect(m_rcPaint), m_dwButtonColor);
    CRenderEngine::DrawColor(cr, m_rcButton2.Intersect(m_rcPaint), m_dwButtonColor);
    // The thumb is inset 2 pixels on each side and drawn with rounded corners.
    CRenderEngine::FillRoundRect(cr, m_rcThumb.Inflate(-2, -2), {6, 6}, m_dwThumbColor);
}

}  // namespace UiLib
