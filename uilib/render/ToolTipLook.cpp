#include "uilib/render/ToolTipLook.h"

#include "uilib/render/RenderEngine.h"
#include "uilib/render/TextRenderer.h"
#include "uilib/render/UiFont.h"

namespace UiLib {

namespace {

constexpr int kPaddingX = 7;  // frame and space left and right of the text
constexpr int kPaddingY = 4;  // frame and space above and below
constexpr std::uint32_t kPanel = 0xFFF5F7FA;
constexpr std::uint32_t kFrame = 0xFFD0D5DC;
constexpr std::uint32_t kText = 0xFF333333;
constexpr UINT kStyle = DT_LEFT | DT_WORDBREAK;

const UiFont& ToolTipFont() {
    // Fonts hold Pango objects, which stay on their thread.
    thread_local UiFont font(UiFont::kDefaultFamily, 12, false, false, false);
    return font;
}

}  // namespace

namespace ToolTipLook {

SIZE Size(const std::wstring& text, int maxWidth) {
    SIZE textSize = CTextRenderer::Measure(ToolTipFont(), text, kStyle, maxWidth);
    return {textSize.cx + 2 * kPaddingX, textSize.cy + 2 * kPaddingY};
}

void Paint(cairo_t* cr, const std::wstring& text, int maxWidth, SIZE size) {
    const RECT whole{0, 0, size.cx, size.cy};
    CRenderEngine::DrawColor(cr, whole, kPanel);
    CRenderEngine::DrawRect(cr, whole, 1, kFrame);
    // The text is laid out at the same width as Size measured it, so it breaks at the same places.
    const int textWidth = maxWidth > 0 ? maxWidth : size.cx - 2 * kPaddingX;
    const RECT textRect{kPaddingX, kPaddingY, kPaddingX + textWidth, size.cy - kPaddingY};
    CTextRenderer::Draw(cr, ToolTipFont(), textRect, text, kText, kStyle);
}

}  // namespace ToolTipLook

}  // namespace UiLib
