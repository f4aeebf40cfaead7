/*
 * Lays the children out left to right. ArrangeLinear places them in the inner area shifted by the
 * horizontal scroll position, floating children are then placed, and ProcessScrollBar gets the
 * content width with no vertical requirement.
 */
#include "uilib/layout/HorizontalLayout.h"

#include "uilib/layout/LinearLayout.h"

namespace UiLib {

void* CHorizontalLayoutUI::GetInterface(const std::wstring& name) {
    return name == L"HorizontalLayout" ? this : CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    RECT inner = InnerRect();
    std::vector<LinearPlacement> placements;
    int needed = ArrangeLinear(m_items, inner, false, m_iChildPadding, GetScrollPos().cx, placements);
    for (auto& placement : placements) {
        placement.control->SetPos(placement.rect, needInvalidate);
    }
    PlaceFloatingItems();
    ProcessScrollBar(inner, needed, 0);
}

}  // namespace UiLib
