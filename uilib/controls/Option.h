#pragma once
// A button with a selected state. Clicking sends "click" first and then changes the state,
// which sends "selectchanged". Options of one "group" select one at a time (clicking the
// selected one keeps it); without a group a click toggles, which makes a check box.
#include "uilib/controls/Button.h"

namespace UiLib {

class COptionUI : public CButtonUI {
public:
    ~COptionUI() override;
    std::wstring GetClass() const override { return L"OptionUI"; }
    void* GetInterface(const std::wstring& name) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    bool Activate() override;

    bool IsSelected() const { return m_bSelected; }
    virtual void Selected(bool selected, bool notify = true);
    std::wstring GetGroup() const { return m_sGroupName; }
    void SetGroup(const std::wstring& group);
    void SetSelectedImage(const std::wstring& image);

    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void PaintBkColor(cairo_t* cr) override;
    void PaintStatusImage(cairo_t* cr) override;
    void PaintText(cairo_t* cr) override;

protected:
    bool m_bSelected = false;
    std::wstring m_sGroupName;
    std::wstring m_sSelectedImage;
    std::wstring m_sForeImage;
    std::uint32_t m_dwSelectedTextColor = 0;
    std::uint32_t m_dwSelectedBkColor = 0;
};

class CCheckBoxUI : public COptionUI {
public:
    std::wstring GetClass() const override { return L"CheckBoxUI"; }
    void* GetInterface(const std::wstring& name) override;
    bool GetCheck() const { return IsSelected(); }
    void SetCheck(bool check) { Selected(check); }
};

}  // namespace UiLib
