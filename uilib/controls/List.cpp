/*
 * Implements list elements and the list that owns them. Both element kinds mix in CListItemState,
 * which sends mouse presses to the owner's SelectItem or ToggleItem and takes colours from the
 * owner's TListInfoUI. CListUI holds a header and a body as its two children and routes element
 * additions and removals to the body. It sets each element's owner and renumbers after every
 * change, so an element's index always equals its body position. m_iCurSel holds the current
 * index, while the selected flags live on the elements; only CListUI changes those flags and sends
 * "itemselect".
 */
#include "uilib/controls/List.h"

#include <algorithm>

#include "uilib/controls/ScrollBar.h"
#include "uilib/core/UiString.h"
#include "uilib/manager/PaintManager.h"
#include "uilib/render/RenderEngine.h"

namespace UiLib {

// A left or right press selects the element, or toggles it when multiple selection is on and Ctrl
// is held. Presses are consumed even when the element is disabled or has no owner, so the base
// class never sees them.
bool CListItemState::HandleItemEvent(CControlUI& self, const TEventUI& event, bool& hot) {
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_RBUTTONDOWN:
            if (owner_ != nullptr && self.IsEnabled()) {
                if (owner_->IsMultiSelect() && (event.wKeyState & MK_CONTROL)) {
                    owner_->ToggleItem(index_);
                } else {
                    owner_->SelectItem(index_, true);
                }
            }
            return true;
        case UIEVENT_DBLCLICK:
            if (self.IsEnabled() && self.GetManager() != nullptr) {
                self.GetManager()->SendNotify(&self, L"itemactivate");
            }
            return true;
        case UIEVENT_MOUSEENTER:
            // The hot flag belongs to the calling element and is passed by reference, so both
            // element kinds share this handling.
            hot = true;
            self.Invalidate();
            return true;
        case UIEVENT_MOUSELEAVE:
            hot = false;
            self.Invalidate();
            return true;
        case UIEVENT_BUTTONUP:
            return true;
        default:
            return false;
    }
}

// Selected takes precedence over hot, and hot over the normal colour.
std::uint32_t CListItemState::ItemBkColor(bool hot) const {
    if (owner_ == nullptr) {
        return 0;
    }
    TListInfoUI* info = owner_->GetListInfo();
    return selected_ ? info->dwSelectedBkColor : hot ? info->dwHotBkColor : info->dwBkColor;
}

std::uint32_t CListItemState::ItemTextColor(bool hot, bool enabled) const {
    if (owner_ == nullptr) {
        return 0xFF000000;
    }
    TListInfoUI* info = owner_->GetListInfo();
    // Disabled takes precedence over selected, selected over hot, and hot over normal.
    return !enabled    ? info->dwDisabledTextColor
           : selected_ ? info->dwSelectedTextColor
           : hot       ? info->dwHotTextColor
                       : info->dwTextColor;
}

void* CListLabelElementUI::GetInterface(const std::wstring& name) {
    if (name == L"ListItem") {
        // The cast adjusts to the IListItemUI base inside this multiply inherited object.
        // CListUI::ItemAt casts the returned void* straight back to IListItemUI*, so it must
        // receive exactly this address.
        return static_cast<IListItemUI*>(this);
    }
    return name == L"ListLabelElement" ? this : CLabelUI::GetInterface(name);
}

void CListLabelElementUI::DoEvent(TEventUI& event) {
    if (!HandleItemEvent(*this, event, m_bHot)) {
        CLabelUI::DoEvent(event);
    }
}

SIZE CListLabelElementUI::EstimateSize(SIZE available) {
    // A fixed height wins, and without a manager there are no font metrics to measure.
    if (m_cxyFixed.cy > 0 || m_pManager == nullptr) {
        return m_cxyFixed;
    }
    // The list's item font is used in preference to the element's own. The height is that font's
    // line height plus 8, so a 16 px line gives a 24 px row.
    int font = owner_ != nullptr ? owner_->GetListInfo()->nFont : m_iFont;
    return {m_cxyFixed.cx, m_pManager->GetFont(font).LineHeight() + 8 + 0 * available.cx};
}

void CListLabelElementUI::PaintBkColor(cairo_t* cr) {
    // The state colour is painted first, then the label's own background colour over it, then the
    // separator line.
    CRenderEngine::DrawColor(cr, m_rcPaint, ItemBkColor(m_bHot));
    CLabelUI::PaintBkColor(cr);
    if (owner_ != nullptr && owner_->GetListInfo()->dwLineColor != 0) {
        // The separator runs along the item's last pixel row, bottom - 1.
        CRenderEngine::DrawLine(cr, {m_rcItem.left, m_rcItem.bottom - 1},
                                {m_rcItem.right, m_rcItem.bottom - 1}, 1, owner_->GetListInfo()->dwLineColor);
    }
}

void CListLabelElementUI::PaintText(cairo_t* cr) {
    // An element with no text or no owner paints like a plain label, using its own style and
    // padding.
    if (m_sText.empty() || owner_ == nullptr) {
        CLabelUI::PaintText(cr);
        return;
    }
    TListInfoUI* info = owner_->GetListInfo();
    RECT rc = m_rcItem.Deflate(info->rcTextPadding);
    // The element's own font overrides the list font only when it is 0 or more. Padding and style
    // always come from the list.
    CRenderEngine::DrawText(cr, m_pManager, rc, m_sText, ItemTextColor(m_bHot, IsEnabled()),
                            m_iFont >= 0 ? m_iFont : info->nFont, info->uTextStyle);
}

void* CListContainerElementUI::GetInterface(const std::wstring& name) {
    if (name == L"ListItem") {
        return static_cast<IListItemUI*>(this);
    }
    return name == L"ListContainerElement" ? this : CContainerUI::GetInterface(name);
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
    if (!HandleItemEvent(*this, event, m_bHot)) {
        CContainerUI::DoEvent(event);
    }
}

// Container rows have no height based on their content; only the fixed size counts.
SIZE CListContainerElementUI::EstimateSize(SIZE /*available*/) {
    return m_cxyFixed;
}

void CListContainerElementUI::PaintBkColor(cairo_t* cr) {
    CRenderEngine::DrawColor(cr, m_rcPaint, ItemBkColor(m_bHot));
    CContainerUI::PaintBkColor(cr);
}

CListHeaderItemUI::CListHeaderItemUI() {
    m_uTextStyle = DT_VCENTER | DT_SINGLELINE | DT_CENTER;
}

void* CListHeaderItemUI::GetInterface(const std::wstring& name) {
    return name == L"ListHeaderItem" ? this : CLabelUI::GetInterface(name);
}

CListHeaderUI::CListHeaderUI() {
    m_cxyFixed.cy = 24;
}

void* CListHeaderUI::GetInterface(const std::wstring& name) {
    return name == L"ListHeader" ? this : CHorizontalLayoutUI::GetInterface(name);
}

// The base AddAt is used here because CListUI's own AddAt would route these into the body. The
// header sits at child 0 and the body at child 1. The header stays hidden until the "header"
// attribute shows it.
CListUI::CListUI() : m_pHeader(new CListHeaderUI), m_pList(new CListBodyUI) {
    m_pHeader->SetVisible(false);
    CVerticalLayoutUI::AddAt(m_pHeader, 0);
    CVerticalLayoutUI::AddAt(m_pList, 1);
}

void* CListUI::GetInterface(const std::wstring& name) {
    if (name == L"IListOwner") {
        return static_cast<IListOwnerUI*>(this);
    }
    return name == L"List" ? this : CVerticalLayoutUI::GetInterface(name);
}

IListItemUI* CListUI::ItemAt(int index) const {
    CControlUI* control = m_pList->GetItemAt(index);
    // Returns null for an out-of-range index and for a control that has no "ListItem" interface.
    return control == nullptr ? nullptr : static_cast<IListItemUI*>(control->GetInterface(L"ListItem"));
}

// Controls without the item interface are skipped but still occupy a position, so indexes stay
// equal to body positions.
void CListUI::Renumber() {
    for (int i = 0; i < m_pList->GetCount(); ++i) {
        if (IListItemUI* item = ItemAt(i)) {
            item->SetIndex(i);
        }
    }
}

bool CListUI::Add(CControlUI* control) {
    return AddAt(control, GetCount());
}

bool CListUI::AddAt(CControlUI* control, int index) {
    if (control == nullptr) {
        return false;
    }
    // A header replaces the current one at the same position in the layout, and the index argument
    // is ignored for it.
    if (control->GetInterface(L"ListHeader") != nullptr) {
        auto* header = static_cast<CListHeaderUI*>(control);
        int position = CVerticalLayoutUI::GetItemIndex(m_pHeader);
        CVerticalLayoutUI::RemoveAt(position);
        m_pHeader = header;
        return CVerticalLayoutUI::AddAt(header, position);
    }
    if (!m_pList->AddAt(control, index)) {
        return false;
    }
    if (auto* item = static_cast<IListItemUI*>(control->GetInterface(L"ListItem"))) {
        item->SetOwner(this);
    }
    // Keeps m_iCurSel pointing at the same element. For example, a selection at 2 with an insert
    // at 1 becomes 3. A selection of -1 is never shifted for a non-negative index.
    if (m_iCurSel >= index) {
        ++m_iCurSel;
    }
    Renumber();
    return true;
}

bool CListUI::Remove(CControlUI* control, bool doNotDestroy) {
    return RemoveAt(GetItemIndex(control), doNotDestroy);
}

bool CListUI::RemoveAt(int index, bool doNotDestroy) {
    if (!m_pList->RemoveAt(index, doNotDestroy)) {
        return false;
    }
    // Removing the selected element clears m_iCurSel without any notification. Removing an element
    // before it shifts it down, so 5 becomes 4 after removing index 2.
    if (index == m_iCurSel) {
        m_iCurSel = -1;
    } else if (index < m_iCurSel) {
        --m_iCurSel;
    }
    Renumber();
    return true;
}

void CListUI::RemoveAll() {
    // The selection is reset and no "itemselect" is sent.
    m_iCurSel = -1;
    m_pList->RemoveAll();
}

std::vector<int> CListUI::GetSelectedIndexes() const {
    std::vector<int> selected;
    for (int i = 0; i < m_pList->GetCount(); ++i) {
        if (IListItemUI* item = ItemAt(i); item != nullptr && item->IsSelected()) {
            selected.push_back(i);
        }
    }
    return selected;
}

bool CListUI::SelectItem(int index, bool /*takeFocus*/) {
    // An index past the end returns false unless it already equals m_iCurSel. Reselecting the
    // current element returns true with no notification when it is the only one selected. With
    // several selected, the code goes on to clear the others.
    if (index >= GetCount() || (index == m_iCurSel && GetSelectedIndexes().size() <= 1)) {
        return index == m_iCurSel;
    }
    // Clears every other element's selected flag, which also ends any multiple selection.
    for (int i = 0; i < GetCount(); ++i) {
        if (IListItemUI* item = ItemAt(i); item != nullptr && item->IsSelected() && i != index) {
            item->SetSelected(false);
            m_pList->GetItemAt(i)->Invalidate();
        }
    }
    int old = m_iCurSel;
    m_iCurSel = index;
    // A negative index clears every selection, stores that index as m_iCurSel and sends no
    // notification.
    if (index < 0) {
        return false;
    }
    IListItemUI* item = ItemAt(index);
    if (item == nullptr) {
        m_iCurSel = -1;
        return false;
    }
    item->SetSelected(true);
    m_pList->GetItemAt(index)->Invalidate();
    // The element is scrolled into view before listeners hear of the change.
    EnsureVisible(index);
    if (m_pManager != nullptr) {
        m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(index), old);
    }
    return true;
}

void CListUI::SetMultiSelect(bool multiSelect) {
    m_bMultiSelect = multiSelect;
    if (!multiSelect) {
        // Turning multiple selection off keeps only the current element selected. If there is none
        // (-1), every selection is cleared.
        SelectItem(m_iCurSel);
    }
}

void CListUI::ToggleItem(int index) {
    IListItemUI* item = ItemAt(index);
    if (item == nullptr) {
        return;
    }
    item->SetSelected(!item->IsSelected());
    m_pList->GetItemAt(index)->Invalidate();
    int old = m_iCurSel;
    auto selected = GetSelectedIndexes();
    // An element toggled on becomes current. One toggled off hands the current role to the lowest
    // still-selected index, or to -1. For example, with {1, 4} selected, toggling 4 off makes 1
    // current. A notification is sent in every case.
    m_iCurSel = selected.empty() ? -1 : (item->IsSelected() ? index : selected.front());
    if (m_pManager != nullptr) {
        m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(m_iCurSel), old);
    }
}

void CListUI::EnsureVisible(int index) {
    CControlUI* control = m_pList->GetItemAt(index);
    if (control == nullptr || m_pList->GetVerticalScrollBar() == nullptr) {
        return;
    }
    // Scrolls by the smallest amount that brings the item inside the body's inset view, using
    // positions from the last layout. For example, with view.bottom at 200 and item.bottom at 230,
    // the position moves down 30. The top edge is checked first, so an item taller than the view
    // aligns to its top.
    RECT view = m_pList->GetPos().Deflate(m_pList->GetInset());
    RECT item = control->GetPos();
    SIZE pos = m_pList->GetScrollPos();
    if (item.top < view.top) {
        pos.cy -= view.top - item.top;
    } else if (item.bottom > view.bottom) {
        pos.cy += item.bottom - view.bottom;
    } else {
        return;
    }
    m_pList->SetScrollPos(pos);
}

// The scroll calls go to the body, which is the part that actually scrolls.
SIZE CListUI::GetScrollPos() const {
    return m_pList->GetScrollPos();
}
SIZE CListUI::GetScrollRange() const {
    return m_pList->GetScrollRange();
}
void CListUI::SetScrollPos(SIZE pos) {
    m_pList->SetScrollPos(pos);
}
void CListUI::LineUp() {
    m_pList->LineUp();
}
void CListUI::LineDown() {
    m_pList->LineDown();
}
void CListUI::EnableScrollBar(bool vertical, bool horizontal) {
    m_pList->EnableScrollBar(vertical, horizontal);
}

void CListUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"header") {
        // The header is visible unless the value is "hidden" or "false".
        m_pHeader->SetVisible(value != L"hidden" && value != L"false");
    } else if (name == L"multiselect") {
        SetMultiSelect(ParseBool(value));
    } else if (name == L"itemfont") {
        // Only the first number of the value is used as the font index.
        m_ListInfo.nFont = ParseSize(value).cx;
    } else if (name == L"itemalign") {
        m_ListInfo.uTextStyle &= ~(DT_LEFT | DT_CENTER | DT_RIGHT);
        // Any value other than "center" or "right" means left.
        m_ListInfo.uTextStyle |= value == L"center" ? DT_CENTER : value == L"right" ? DT_RIGHT : DT_LEFT;
    } else if (name == L"itemendellipsis") {
        m_ListInfo.uTextStyle = ParseBool(value) ? (m_ListInfo.uTextStyle | DT_END_ELLIPSIS)
                                                 : (m_ListInfo.uTextStyle & ~DT_END_ELLIPSIS);
    } else if (name == L"itemtextpadding") {
        m_ListInfo.rcTextPadding = ParseRect(value);
    } else if (name == L"itemtextcolor") {
        m_ListInfo.dwTextColor = ParseColor(value);
    } else if (name == L"itembkcolor") {
        m_ListInfo.dwBkColor = ParseColor(value);
    } else if (name == L"itemselectedtextcolor") {
        m_ListInfo.dwSelectedTextColor = ParseColor(value);
    } else if (name == L"itemselectedbkcolor") {
        m_ListInfo.dwSelectedBkColor = ParseColor(value);
    } else if (name == L"itemhottextcolor") {
        m_ListInfo.dwHotTextColor = ParseColor(value);
    } else if (name == L"itemhotbkcolor") {
        m_ListInfo.dwHotBkColor = ParseColor(value);
    } else if (name == L"itemlinecolor") {
        m_ListInfo.dwLineColor = ParseColor(value);
    } else if (name == L"vscrollbar" || name == L"hscrollbar" || name == L"childpadding" ||
               name == L"vscrollbarstyle") {
        // Scrollbar and child-padding attributes are applied to the scrolling body, not to the
        // outer layout.
        m_pList->SetAttribute(name, value);
    } else {
        CVerticalLayoutUI::SetAttribute(name, value);
    }
    // Every attribute, including those passed to the base, ends with a repaint.
    Invalidate();
}

}  // namespace UiLib
