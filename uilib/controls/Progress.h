#pragma once
// A progress bar: a value between a minimum and a maximum shown as the filled share of the
// control ("foreimage" drawn into it, or "forecolor"), with the label's text on top.
#include "uilib/controls/Label.h"

namespace UiLib {

class CProgressUI : public CLabelUI {
public:
    CProgressUI();
    std::wstring GetClass() const override { return L"ProgressUI"; }
    void* GetInterface(const std::wstring& name) override;
    bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool horizontal);
    int GetMinValue() const { return m_nMin; }
    void SetMinValue(int value);
    int GetMaxValue() const { return m_nMax; }
    void SetMaxValue(int value);
    int GetValue() const { return m_nValue; }
    void SetValue(int value);
    void SetForeImage(const std::wstring& image);
    RECT GetForeRect() const;  // the filled part
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void PaintStatusImage(cairo_t* cr) override;

private:
    bool m_bHorizontal = true;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nValue = 0;
    std::wstring m_sForeImage;
    std::uint32_t m_dwForeColor = 0;
};

}  // namespace UiLib
