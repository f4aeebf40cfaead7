/*
 * Places a tooltip just below the tool's rectangle, sized by ToolTipLook, and asks the backend to
 * show or hide it for the owner window.
 */
#include "uilib/window/ToolTipWnd.h"

#include "uilib/core/UiBackend.h"
#include "uilib/core/WindowFunctions.h"
#include "uilib/render/ToolTipLook.h"

namespace UiLib {

void CTrackingToolTip::Show(const std::wstring& text, const RECT& toolRect, int maxWidth) {
    POINT topLeft{toolRect.left, toolRect.bottom};
    ClientToScreen(m_hOwner, topLeft);
    SIZE size = ToolTipLook::Size(text, maxWidth);
    GetUiBackend().ShowToolTip(m_hOwner, text,
                               {topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy}, maxWidth);
    m_bShown = true;
}

void CTrackingToolTip::Hide() {
    // The backend is called only while a tip is shown and a backend exists.
    if (m_bShown && HasUiBackend()) {
        GetUiBackend().HideToolTip(m_hOwner);
    }
    m_bShown = false;
}

}  // namespace UiLib
