#pragma once
// Text in a font of the window's font table, aligned in the control, single line by default,
// with an ellipsis at the end when asked ("endellipsis").
#include "uilib/controls/Control.h"

namespace UiLib {

class CLabelUI : public CControlUI {
public:
    CLabelUI();
    std::wstring GetClass() const override { return L"LabelUI"; }
    void* GetInterface(const std::wstring& name) override;

    void SetTextStyle(UINT style);
    UINT GetTextStyle() const { return m_uTextStyle; }
    void SetTextColor(std::uint32_t argb);
    std::uint32_t GetTextColor() const { return m_dwTextColor; }
    void SetDisabledTextColor(std::uint32_t argb);
    void SetFont(int index);
    int GetFont() const { return m_iFont; }
    RECT GetTextPadding() const { return m_rcTextPadding; }
    void SetTextPadding(RECT padding);

    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void PaintText(cairo_t* cr) override;

protected:
    void DrawTextIn(cairo_t* cr, std::uint32_t color);
    UINT m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
    std::uint32_t m_dwTextColor = 0xFF000000;
    std::uint32_t m_dwDisabledTextColor = 0xFFA7A6AA;
    int m_iFont = -1;
    RECT m_rcTextPadding;
};

// Text that wraps over several lines.
class CTextUI : public CLabelUI {
public:
    CTextUI();
    std::wstring GetClass() const override { return L"TextUI"; }
    void* GetInterface(const std::wstring& name) override;
};

}  // namespace UiLib
