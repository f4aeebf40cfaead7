/*
 * Shows only the child at index m_iCurSel and hides the rest; adding, removing and selecting
 * children keep that index in step with the child list.
 */
#include "uilib/layout/TabLayout.h"

#include "uilib/core/UiString.h"

namespace UiLib {

void* CTabLayoutUI::GetInterface(const std::wstring& name) {
    return name == L"TabLayout" ? this : CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
    if (!CContainerUI::AddAt(control, index)) {
        return false;
    }
    // With no selection yet, index 0 becomes selected, and the new child shows only if it landed
    // at the selected index.
    if (m_iCurSel < 0) {
        m_iCurSel = 0;
    }
    control->SetVisible(index == m_iCurSel);
    return true;
}

bool CTabLayoutUI::RemoveAt(int index, bool doNotDestroy) {
    if (!CContainerUI::RemoveAt(index, doNotDestroy)) {
        return false;
    }
    if (index == m_iCurSel) {
        // Removing the shown page selects the first remaining one; the reset to -1 leaves an
        // emptied layout with no selection.
        m_iCurSel = -1;
        SelectItem(GetCount() > 0 ? 0 : -1);
    } else if (index < m_iCurSel) {
        --m_iCurSel;
    }
    return true;
}

void CTabLayoutUI::RemoveAll() {
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}

bool CTabLayoutUI::SelectItem(int index) {
    if (index < 0 || index >= GetCount()) {
        return false;
    }
    m_iCurSel = index;
    for (int i = 0; i < GetCount(); ++i) {
        GetItemAt(i)->SetVisible(i == index);
    }
    NeedUpdate();
    return true;
}

void CTabLayoutUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"selectedid") {
        auto numbers = ParseIntList(value);
        if (!numbers.empty()) {
            // An index that can't be selected yet (no child there) is still stored, so a child
            // later added at that index starts visible.
            if (!SelectItem(numbers[0])) {
                m_iCurSel = numbers[0];
            }
        }
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

}  // namespace UiLib
