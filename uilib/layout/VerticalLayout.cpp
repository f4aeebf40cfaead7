/*
 * Stacks children top to bottom using the shared linear arrangement, then sizes the vertical
 * scroll bar.
 */
#include "uilib/layout/VerticalLayout.h"

#include "uilib/layout/LinearLayout.h"

namespace UiLib {

void* CVerticalLayoutUI::GetInterface(const std::wstring& name) {
    return name == L"VerticalLayout" ? this : CContainerUI::GetInterface(name);
}

void CVerticalLayoutUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    RECT inner = InnerRect();
    std::vector<LinearPlacement> placements;
    // The vertical scroll offset moves the children up, and the returned total height becomes the
    // scroll range.
    int needed = ArrangeLinear(m_items, inner, true, m_iChildPadding, GetScrollPos().cy, placements);
    for (auto& placement : placements) {
        placement.control->SetPos(placement.rect, needInvalidate);
    }
    PlaceFloatingItems();
    ProcessScrollBar(inner, 0, needed);
}

}  // namespace UiLib
