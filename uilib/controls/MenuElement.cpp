/*
 * Implements the menu skin controls. CMenuUI is a bordered white vertical layout, and
 * CMenuElementUI is a row 28 px high. Nested elements inside a row are kept as sub-menu items
 * rather than laid out or painted. Rows report hover and clicks to the IMenuHost given to SetHost.
 * Every attribute is recorded so that Clone can rebuild a row with its sub-items for another
 * window.
 */
#include "uilib/controls/MenuElement.h"

#include "uilib/core/UiString.h"
#include "uilib/manager/PaintManager.h"
#include "uilib/render/RenderEngine.h"

namespace UiLib {

namespace {
constexpr int kItemHeight = 28;
// The text starts 24 px in from the item's left edge.
constexpr int kTextLeft = 24;
}  // namespace

CMenuUI::CMenuUI() {
    m_dwBackColor = 0xFFFFFFFF;
    m_dwBorderColor = 0xFFC8C8C8;
    m_nBorderSize = 1;
    m_rcInset = {1, 3, 1, 3};
}

void* CMenuUI::GetInterface(const std::wstring& name) {
    return name == L"Menu" ? this : CVerticalLayoutUI::GetInterface(name);
}

CMenuElementUI::CMenuElementUI() {
    m_cxyFixed.cy = kItemHeight;
}

void* CMenuElementUI::GetInterface(const std::wstring& name) {
    return name == L"MenuElement" ? this : CContainerUI::GetInterface(name);
}

// Only children that answer the "MenuElement" interface count; any other child control is ignored.
// HasSubMenu rebuilds this vector on each call.
std::vector<CMenuElementUI*> CMenuElementUI::SubItems() const {
    std::vector<CMenuElementUI*> items;
    for (CControlUI* item : m_items) {
        if (auto* element = static_cast<CMenuElementUI*>(item->GetInterface(L"MenuElement"))) {
            items.push_back(element);
        }
    }
    return items;
}

bool CMenuElementUI::HasSubMenu() const {
    return !SubItems().empty();
}

// Attributes are replayed in their original order, so a repeated name ends with the same value.
// The enabled state is copied, but the host and hot state are not. Sub-items are cloned
// recursively into new objects.
CMenuElementUI* CMenuElementUI::Clone() const {
    auto* copy = new CMenuElementUI;
    for (auto& [name, value] : m_attributes) {
        copy->SetAttribute(name, value);
    }
    copy->SetEnabled(IsEnabled());
    for (CMenuElementUI* sub : SubItems()) {
        copy->Add(sub->Clone());
    }
    return copy;
}

SIZE CMenuElementUI::EstimateSize(SIZE /*available*/) {
    return m_cxyFixed;
}

void CMenuElementUI::SetPos(RECT rc, bool needInvalidate) {
    // Calls CControlUI directly, skipping CContainerUI's layout, so child elements never get a
    // position here.
    CControlUI::SetPos(rc, needInvalidate);
}

CControlUI* CMenuElementUI::HitTest(POINT pt) {
    // Only the row itself is hit-tested, so its children never receive mouse events in this
    // window.
    return IsVisible() && m_rcItem.Contains(pt) ? this : nullptr;
}

void CMenuElementUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_MOUSEENTER:
            m_bHot = true;
            Invalidate();
            if (m_pHost != nullptr) {
                m_pHost->OnItemHot(this);
            }
            return;
        case UIEVENT_MOUSELEAVE:
            m_bHot = false;
            Invalidate();
            return;
        case UIEVENT_BUTTONUP:
            // A choice needs the button to be released inside the row, an enabled row, no sub-menu
            // and a host. Rows with a sub-menu only report that they are hot.
            if (IsEnabled() && m_rcItem.Contains(event.ptMouse) && !HasSubMenu() && m_pHost != nullptr) {
                m_pHost->OnItemChosen(this);
            }
            return;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_MOUSEMOVE:
            return;
        default:
            CControlUI::DoEvent(event);
    }
}

void CMenuElementUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    // Every attribute is recorded before it is handled, including those passed on to the base, so
    // a clone gets all of them.
    m_attributes.emplace_back(name, value);
    if (name == L"font") {
        // The font index is the first number of the value.
        m_iFont = ParseSize(value).cx;
    } else if (name == L"textcolor") {
        m_dwTextColor = ParseColor(value);
    } else if (name == L"disabledtextcolor") {
        m_dwDisabledTextColor = ParseColor(value);
    } else if (name == L"hotbkcolor") {
        m_dwHotBkColor = ParseColor(value);
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

void CMenuElementUI::DoPaint(cairo_t* cr, const RECT& rcPaint) {
    m_rcPaint = m_rcItem.Intersect(rcPaint);
    if (m_rcPaint.IsEmpty()) {
        return;
    }
    // CControlUI's painters are called directly instead of CContainerUI's, so child elements are
    // never painted.
    CControlUI::PaintBkColor(cr);
    if (m_bHot && IsEnabled()) {
        CRenderEngine::DrawColor(cr, m_rcPaint, m_dwHotBkColor);
    }
    CControlUI::PaintBkImage(cr);
    // The text ends 16 px before the right edge, leaving the arrow column from right - 16 to right
    // - 4. For example, a row spanning 0 to 160 puts the text at 24 to 144 and the arrow at 144 to
    // 156.
    RECT text{m_rcItem.left + kTextLeft, m_rcItem.top, m_rcItem.right - 16, m_rcItem.bottom};
    std::uint32_t color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
    CRenderEngine::DrawText(cr, m_pManager, text, m_sText, color, m_iFont,
                            DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    if (HasSubMenu()) {
        RECT arrow{m_rcItem.right - 16, m_rcItem.top, m_rcItem.right - 4, m_rcItem.bottom};
        CRenderEngine::DrawText(cr, m_pManager, arrow, L"›", color, m_iFont, DT_SINGLELINE | DT_VCENTER);
    }
}

}  // namespace UiLib
