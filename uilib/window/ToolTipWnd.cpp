#include "uilib/window/ToolTipWnd.h"

#include "uilib/core/UiBackend.h"
#include "uilib/core/WindowFunctions.h"
#include "uilib/render/TextRenderer.h"
#include "uilib/render/UiFont.h"

namespace UiLib {

void CTrackingToolTip::Show(const std::wstring& text, const RECT& toolRect, int maxWidth) {
    POINT topLeft{toolRect.left, toolRect.bottom};
    ClientToScreen(m_hOwner, topLeft);
    thread_local UiFont font(UiFont::kDefaultFamily, 12, false, false, false);
    SIZE size = CTextRenderer::Measure(font, text, DT_WORDBREAK, maxWidth);
    GetUiBackend().ShowToolTip(
        m_hOwner, text, {topLeft.x, topLeft.y, topLeft.x + size.cx + 8, topLeft.y + size.cy + 6}, maxWidth);
    m_bShown = true;
}

void CTrackingToolTip::Hide() {
    if (m_bShown && HasUiBackend()) {
        GetUiBackend().HideToolTip(m_hOwner);
    }
    m_bShown = false;
}

}  // namespace UiLib
