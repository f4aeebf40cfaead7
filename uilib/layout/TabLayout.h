#pragma once
// Pages on top of each other: only the selected child shows, filling the layout.
#include "uilib/layout/Container.h"

namespace UiLib {

class CTabLayoutUI : public CContainerUI {
public:
    std::wstring GetClass() const override { return L"TabLayoutUI"; }
    void* GetInterface(const std::wstring& name) override;
    bool AddAt(CControlUI* control, int index) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;
    int GetCurSel() const { return m_iCurSel; }
    bool SelectItem(int index);
    bool SelectItem(CControlUI* control) { return SelectItem(GetItemIndex(control)); }
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

private:
    int m_iCurSel = -1;
};

}  // namespace UiLib
