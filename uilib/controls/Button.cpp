/*
 * Adds press handling and per-state painting to a label. DoEvent maintains the bits of
 * m_uButtonState. A press captures and pushes; moving while captured sets or clears pushed
 * depending on whether the mouse is inside; release clears both and, if inside, calls Activate,
 * which sends "click" through the manager. The paint overrides choose a background colour, status
 * image and text colour from the same bits: disabled first, then pushed, then hot, and for images
 * focused last.
 */
#include "uilib/controls/Button.h"

#include "uilib/core/UiString.h"
#include "uilib/manager/PaintManager.h"
#include "uilib/render/RenderEngine.h"

namespace UiLib {

void* CButtonUI::GetInterface(const std::wstring& name) {
    return name == L"Button" ? this : CLabelUI::GetInterface(name);
}

bool CButtonUI::Activate() {
    if (!CLabelUI::Activate()) {
        return false;
    }
    // The base Activate has already returned false for a control that is hidden or disabled.
    if (m_pManager != nullptr && !m_pManager->SendNotify(this, L"click")) {
        return false;  // the window (and this button) went away while the click was heard
    }
    return true;
}

void CButtonUI::SetEnabled(bool enabled) {
    CLabelUI::SetEnabled(enabled);
    if (!enabled) {
        // Clearing every bit means a button disabled in the middle of a press is no longer pushed,
        // captured or hot.
        m_uButtonState = 0;
    }
}

void CButtonUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            // A press counts only inside the control. A double click is treated as another press,
            // so its release activates again.
            if (IsEnabled() && m_rcItem.Contains(event.ptMouse)) {
                m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSEMOVE:
            // Dragging out clears pushed but keeps the capture, so dragging back in pushes again.
            // It repaints only when the bits actually change.
            if (m_uButtonState & UISTATE_CAPTURED) {
                UINT before = m_uButtonState;
                if (m_rcItem.Contains(event.ptMouse)) {
                    m_uButtonState |= UISTATE_PUSHED;
                } else {
                    m_uButtonState &= ~UISTATE_PUSHED;
                }
                if (before != m_uButtonState) {
                    Invalidate();
                }
            }
            return;
        case UIEVENT_BUTTONUP:
            if (m_uButtonState & UISTATE_CAPTURED) {
                // Releasing outside cancels without a click.
                bool inside = m_rcItem.Contains(event.ptMouse);
                m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
                Invalidate();
                if (inside) {
                    // Activate runs after the state is cleared and the repaint requested, so
                    // nothing here touches the button if the click destroys it.
                    Activate();
                }
            }
            return;
        case UIEVENT_MOUSEENTER:
            if (IsEnabled()) {
                m_uButtonState |= UISTATE_HOT;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSELEAVE:
            // Hot is cleared even for a disabled button, so no stale hover state survives being
            // disabled.
            m_uButtonState &= ~UISTATE_HOT;
            Invalidate();
            return;
        case UIEVENT_SETCURSOR:
            if (IsEnabled() && m_pManager != nullptr) {
                m_pManager->SetCursor(UiCursor::Hand);  // the pointing hand says "this can be clicked"
            }
            return;
        case UIEVENT_KEYDOWN:
            // Space and Return activate; every other key falls through to the label's handling.
            if (IsEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
                Activate();
                return;
            }
            break;
        default:
            break;
    }
    CLabelUI::DoEvent(event);
}

void CButtonUI::SetNormalImage(const std::wstring& image) {
    m_sNormalImage = image;
    Invalidate();
}

void CButtonUI::SetHotImage(const std::wstring& image) {
    m_sHotImage = image;
    Invalidate();
}

void CButtonUI::SetPushedImage(const std::wstring& image) {
    m_sPushedImage = image;
    Invalidate();
}

void CButtonUI::SetDisabledImage(const std::wstring& image) {
    m_sDisabledImage = image;
    Invalidate();
}

void CButtonUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"normalimage") {
        SetNormalImage(value);
    } else if (name == L"hotimage") {
        SetHotImage(value);
    } else if (name == L"pushedimage") {
        SetPushedImage(value);
    } else if (name == L"focusedimage") {
        // The focused image has no setter and requests no repaint here; it shows at the next
        // paint.
        m_sFocusedImage = value;
    } else if (name == L"disabledimage") {
        SetDisabledImage(value);
    } else if (name == L"hottextcolor") {
        m_dwHotTextColor = ParseColor(value);
    } else if (name == L"pushedtextcolor") {
        m_dwPushedTextColor = ParseColor(value);
    } else if (name == L"hotbkcolor") {
        m_dwHotBkColor = ParseColor(value);
    } else if (name == L"pushedbkcolor") {
        m_dwPushedBkColor = ParseColor(value);
    } else if (name == L"disabledbkcolor") {
        m_dwDisabledBkColor = ParseColor(value);
    } else {
        CLabelUI::SetAttribute(name, value);
    }
}

void CButtonUI::PaintBkColor(cairo_t* cr) {
    // m_dwBackColor is swapped in for the base paint and then restored. A state colour of 0 means
    // it is not set, so a fully transparent state colour cannot be chosen.
    std::uint32_t saved = m_dwBackColor;
    if (!IsEnabled() && m_dwDisabledBkColor != 0) {
        m_dwBackColor = m_dwDisabledBkColor;
    } else if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedBkColor != 0) {
        m_dwBackColor = m_dwPushedBkColor;
    } else if ((m_uButtonState & UISTATE_HOT) && m_dwHotBkColor != 0) {
        m_dwBackColor = m_dwHotBkColor;
    }
    CLabelUI::PaintBkColor(cr);
    m_dwBackColor = saved;
}

void CButtonUI::PaintStatusImage(cairo_t* cr) {
    // If an image fails to draw, the next state is tried: a hot button whose hot image cannot be
    // drawn falls back to the focused image or the normal one.
    if (!IsEnabled() && !m_sDisabledImage.empty() && DrawImage(cr, m_sDisabledImage)) {
        return;
    }
    if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedImage.empty() && DrawImage(cr, m_sPushedImage)) {
        return;
    }
    if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.empty() && DrawImage(cr, m_sHotImage)) {
        return;
    }
    if (IsFocused() && !m_sFocusedImage.empty() && DrawImage(cr, m_sFocusedImage)) {
        return;
    }
    if (!m_sNormalImage.empty()) {
        DrawImage(cr, m_sNormalImage);
    }
}

void CButtonUI::PaintText(cairo_t* cr) {
    std::uint32_t color = m_dwTextColor;
    if (!IsEnabled()) {
        // A disabled button always uses the disabled text colour, even when it is 0; the pushed
        // and hot colours apply only when they are non-zero.
        color = m_dwDisabledTextColor;
    } else if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor != 0) {
        color = m_dwPushedTextColor;
    } else if ((m_uButtonState & UISTATE_HOT) && m_dwHotTextColor != 0) {
        color = m_dwHotTextColor;
    }
    DrawTextIn(cr, color);
}

}  // namespace UiLib
