/*
 * Holds a value between a minimum and a maximum and paints the filled share of the control as a
 * rectangle worked out from the three numbers. Each setter stores its value and calls Invalidate,
 * and SetAttribute turns markup attributes into those setter calls. PaintStatusImage gets the
 * filled part from GetForeRect, clips to it, fills it with the fore colour and then draws the fore
 * image inside the same clip. The text comes from the label base, as one centered line unless the
 * style is changed.
 */
#include "uilib/controls/Progress.h"

#include <algorithm>

#include "uilib/core/UiString.h"
#include "uilib/manager/PaintManager.h"
#include "uilib/render/RenderEngine.h"

namespace UiLib {

CProgressUI::CProgressUI() {
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
}

void* CProgressUI::GetInterface(const std::wstring& name) {
    return name == L"Progress" ? this : CLabelUI::GetInterface(name);
}

void CProgressUI::SetHorizontal(bool horizontal) {
    m_bHorizontal = horizontal;
    Invalidate();
}

void CProgressUI::SetMinValue(int value) {
    m_nMin = value;
    Invalidate();
}

void CProgressUI::SetMaxValue(int value) {
    m_nMax = value;
    Invalidate();
}

void CProgressUI::SetValue(int value) {
    if (value == m_nValue) {
        return;
    }
    m_nValue = value;
    Invalidate();
}

void CProgressUI::SetForeImage(const std::wstring& image) {
    m_sForeImage = image;
    Invalidate();
}

RECT CProgressUI::GetForeRect() const {
    RECT rc = m_rcItem;
    // With no usable range (maximum at or below minimum) there is nothing to divide by, so the
    // filled part is an empty rectangle at the left edge.
    if (m_nMax <= m_nMin) {
        return {rc.left, rc.top, rc.left, rc.bottom};
    }
    // Out-of-range values are clamped to 0..1. For example, with min 0, max 200 and value 50 the
    // share is 0.25, so a 120-pixel-wide bar fills 30 pixels.
    double share = std::clamp(static_cast<double>(m_nValue - m_nMin) / (m_nMax - m_nMin), 0.0, 1.0);
    if (m_bHorizontal) {
        rc.right = rc.left + static_cast<int>(rc.GetWidth() * share);
    } else {
        // A vertical bar fills from the bottom up.
        rc.top = rc.bottom - static_cast<int>(rc.GetHeight() * share);
    }
    return rc;
}

void CProgressUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"hor") {
        SetHorizontal(ParseBool(value));
    } else if (name == L"min") {
        // When no number can be parsed, min falls back to 0 and max to 100, the same as the field
        // defaults.
        SetMinValue(ParseIntList(value).empty() ? 0 : ParseIntList(value)[0]);
    } else if (name == L"max") {
        SetMaxValue(ParseIntList(value).empty() ? 100 : ParseIntList(value)[0]);
    } else if (name == L"value") {
        SetValue(ParseIntList(value).empty() ? 0 : ParseIntList(value)[0]);
    } else if (name == L"foreimage") {
        SetForeImage(value);
    } else if (name == L"forecolor") {
        m_dwForeColor = ParseColor(value);
    } else {
        CLabelUI::SetAttribute(name, value);
    }
}

void CProgressUI::PaintStatusImage(cairo_t* cr) {
    RECT fore = GetForeRect();
    // Zero share, including the no-range case, paints nothing.
    if (fore.IsEmpty()) {
        return;
    }
    // The clip keeps both the colour and the image inside the part of the filled rectangle that is
    // being repainted.
    CRenderClip clip(cr, fore.Intersect(m_rcPaint));
    CRenderEngine::DrawColor(cr, fore, m_dwForeColor);
    if (!m_sForeImage.empty()) {
        DrawImage(cr, m_sForeImage);
    }
}

}  // namespace UiLib
