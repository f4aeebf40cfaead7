/*
 * Implements the label's text settings and drawing. Each setter stores its value and invalidates
 * the control, so the next paint uses it. SetAttribute maps skin attribute strings onto the same
 * style bits, colours, font index and padding. Painting goes from PaintText to DrawTextIn, which
 * shrinks the item rectangle by the text padding and hands text, colour, font and style flags to
 * the render engine.
 */
#include "uilib/controls/Label.h"

#include "uilib/core/UiString.h"
#include "uilib/render/RenderEngine.h"

namespace UiLib {

CLabelUI::CLabelUI() = default;

void* CLabelUI::GetInterface(const std::wstring& name) {
    return name == L"Label" ? this : CControlUI::GetInterface(name);
}

void CLabelUI::SetTextStyle(UINT style) {
    m_uTextStyle = style;
    Invalidate();
}

void CLabelUI::SetTextColor(std::uint32_t argb) {
    m_dwTextColor = argb;
    Invalidate();
}

void CLabelUI::SetDisabledTextColor(std::uint32_t argb) {
    m_dwDisabledTextColor = argb;
    Invalidate();
}

void CLabelUI::SetFont(int index) {
    m_iFont = index;
    Invalidate();
}

void CLabelUI::SetTextPadding(RECT padding) {
    m_rcTextPadding = padding;
    Invalidate();
}

void CLabelUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"align") {
        // The horizontal bits are cleared first and matched by substring, with "center" checked
        // before "right". Any other word, such as "left", leaves no horizontal bit. For example,
        // "right bottom" gives DT_RIGHT plus DT_BOTTOM, with DT_VCENTER removed.
        m_uTextStyle &= ~(DT_LEFT | DT_CENTER | DT_RIGHT);
        if (value.find(L"center") != std::wstring::npos) {
            m_uTextStyle |= DT_CENTER;
        } else if (value.find(L"right") != std::wstring::npos) {
            m_uTextStyle |= DT_RIGHT;
        }
        if (value.find(L"top") != std::wstring::npos) {
            m_uTextStyle &= ~(DT_VCENTER | DT_BOTTOM);
        } else if (value.find(L"bottom") != std::wstring::npos) {
            m_uTextStyle = (m_uTextStyle & ~DT_VCENTER) | DT_BOTTOM;
        }
    } else if (name == L"valign") {
        m_uTextStyle &= ~(DT_VCENTER | DT_BOTTOM);
        // Any value other than "center" or "bottom", such as "top", leaves neither bit set.
        m_uTextStyle |= value == L"center" ? DT_VCENTER : value == L"bottom" ? DT_BOTTOM : 0;
    } else if (name == L"endellipsis") {
        m_uTextStyle =
            ParseBool(value) ? (m_uTextStyle | DT_END_ELLIPSIS) : (m_uTextStyle & ~DT_END_ELLIPSIS);
    } else if (name == L"wordbreak" || name == L"multiline") {
        // DT_WORDBREAK and DT_SINGLELINE are kept exclusive: turning one on turns the other off.
        m_uTextStyle = ParseBool(value) ? ((m_uTextStyle | DT_WORDBREAK) & ~DT_SINGLELINE)
                                        : ((m_uTextStyle & ~DT_WORDBREAK) | DT_SINGLELINE);
    } else if (name == L"font") {
        // A value that parses to no numbers gives -1, the default font index; otherwise the first
        // number is used.
        SetFont(ParseIntList(value).empty() ? -1 : ParseIntList(value)[0]);
    } else if (name == L"textcolor") {
        SetTextColor(ParseColor(value));
    } else if (name == L"disabledtextcolor") {
        SetDisabledTextColor(ParseColor(value));
    } else if (name == L"textpadding") {
        SetTextPadding(ParseRect(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

void CLabelUI::DrawTextIn(cairo_t* cr, std::uint32_t color) {
    // Empty text draws nothing, whatever the padding.
    if (m_sText.empty()) {
        return;
    }
    RECT rc = m_rcItem.Deflate(m_rcTextPadding);
    CRenderEngine::DrawText(cr, m_pManager, rc, m_sText, color, m_iFont, m_uTextStyle);
}

void CLabelUI::PaintText(cairo_t* cr) {
    DrawTextIn(cr, IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor);
}

CTextUI::CTextUI() {
    // This replaces the whole style, so the label's default DT_VCENTER and DT_SINGLELINE are
    // dropped.
    m_uTextStyle = DT_WORDBREAK;
}

void* CTextUI::GetInterface(const std::wstring& name) {
    return name == L"Text" ? this : CLabelUI::GetInterface(name);
}

}  // namespace UiLib
