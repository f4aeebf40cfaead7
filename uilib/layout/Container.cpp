/*
 * Keeps the children in an ordered vector that is both paint order and hit-test priority, and
 * passes manager, visibility and position changes down to them. The base SetPos lays every visible
 * non-floating child over the whole inner rectangle and places floating children from their float
 * positions; derived layouts replace that arrangement and then call ProcessScrollBar. Scrolling
 * moves the non-floating children by the change in position, clamped to the range of the visible
 * bars. Every removal goes through ReleaseChild, which makes the manager drop its references to
 * the subtree and then detaches the child, hands it to the manager for delayed deletion, or
 * deletes it at once.
 */
#include "uilib/layout/Container.h"

#include <algorithm>

#include "uilib/controls/ScrollBar.h"
#include "uilib/core/UiString.h"
#include "uilib/manager/PaintManager.h"
#include "uilib/render/RenderEngine.h"

namespace UiLib {

CContainerUI::CContainerUI() = default;

// Children are deleted only when auto-destroy is on; the scroll bars belong to the container and
// are always deleted.
CContainerUI::~CContainerUI() {
    for (CControlUI* item : m_items) {
        if (m_bAutoDestroy) {
            delete item;
        }
    }
    m_items.clear();
    delete m_pVerticalScrollBar;
    delete m_pHorizontalScrollBar;
}

void* CContainerUI::GetInterface(const std::wstring& name) {
    return name == L"Container" ? this : CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const {
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)] : nullptr;
}

int CContainerUI::GetItemIndex(CControlUI* control) const {
    auto it = std::find(m_items.begin(), m_items.end(), control);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

// The index must lie within the current count, and the control is erased before it is inserted, so
// the index is its place in the final order: moving A of A,B,C to 2 gives B,C,A.
bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
    int current = GetItemIndex(control);
    if (current < 0 || index < 0 || index >= GetCount()) {
        return false;
    }
    m_items.erase(m_items.begin() + current);
    m_items.insert(m_items.begin() + index, control);
    NeedUpdate();
    return true;
}

bool CContainerUI::Add(CControlUI* control) {
    return AddAt(control, GetCount());
}

// Here index may equal the count, which appends. A child added to a hidden container is hidden
// through its inherited visibility, and it is initialised only when a manager is attached.
bool CContainerUI::AddAt(CControlUI* control, int index) {
    if (control == nullptr || index < 0 || index > GetCount()) {
        return false;
    }
    m_items.insert(m_items.begin() + index, control);
    if (!IsVisible()) {
        control->SetInternVisible(false);
    }
    control->SetManager(m_pManager, this, m_pManager != nullptr);
    NeedUpdate();
    return true;
}

// The manager's references are reaped across the whole subtree first, whatever happens to the
// control next. A kept control is detached with a null parent. With a manager, deletion goes to
// the manager's delayed cleanup so a control can remove itself while its own event runs; with no
// manager, it is deleted at once.
void CContainerUI::ReleaseChild(CControlUI* control, bool doNotDestroy) {
    if (m_pManager != nullptr) {
        CPaintManagerUI* manager = m_pManager;
        control->Visit([manager](CControlUI* c) {
            manager->ReapObjects(c);
            return VisitResult::Continue;
        });
    }
    if (doNotDestroy || !m_bAutoDestroy) {
        control->SetManager(m_pManager, nullptr, false);
        return;
    }
    if (m_pManager != nullptr) {
        m_pManager->AddDelayedCleanup(control);
    } else {
        delete control;
    }
}

bool CContainerUI::Remove(CControlUI* control, bool doNotDestroy) {
    return RemoveAt(GetItemIndex(control), doNotDestroy);
}

// Remove passes -1 for an unknown control, and GetItemAt turns that into null and a false return.
// The item is erased before it is released, so the container no longer lists it during the
// release.
bool CContainerUI::RemoveAt(int index, bool doNotDestroy) {
    CControlUI* control = GetItemAt(index);
    if (control == nullptr) {
        return false;
    }
    m_items.erase(m_items.begin() + index);
    NeedUpdate();
    ReleaseChild(control, doNotDestroy);
    return true;
}

// The vector is emptied by the swap before any child is released, so nothing reached from a
// release sees half-removed items. RemoveAll never keeps children on request; only auto-destroy
// off keeps them. The scroll position goes back to (0, 0).
void CContainerUI::RemoveAll() {
    std::vector<CControlUI*> items;
    items.swap(m_items);
    for (CControlUI* control : items) {
        ReleaseChild(control, false);
    }
    if (m_pVerticalScrollBar != nullptr || m_pHorizontalScrollBar != nullptr) {
        SetScrollPos({0, 0});
    }
    NeedUpdate();
}

// The container's own name is not checked, only its subtree. The search is depth-first in child
// order, and the first match ends both the visit and the outer loop.
CControlUI* CContainerUI::FindSubControl(const std::wstring& name) {
    CControlUI* found = nullptr;
    for (CControlUI* item : m_items) {
        item->Visit([&](CControlUI* c) {
            if (c->GetName() == name) {
                found = c;
                return VisitResult::Stop;
            }
            return VisitResult::Continue;
        });
        if (found != nullptr) {
            break;
        }
    }
    return found;
}

void CContainerUI::SetInset(RECT inset) {
    m_rcInset = inset;
    NeedUpdate();
}

void CContainerUI::SetChildPadding(int padding) {
    m_iChildPadding = padding;
    NeedUpdate();
}

// The early return skips the pass over the children when nothing changes. Each child then takes
// this container's resulting visibility as its inherited visibility.
void CContainerUI::SetVisible(bool visible) {
    if (m_bVisible == visible) {
        return;
    }
    CControlUI::SetVisible(visible);
    for (CControlUI* item : m_items) {
        item->SetInternVisible(IsVisible());
    }
}

void CContainerUI::SetInternVisible(bool visible) {
    CControlUI::SetInternVisible(visible);
    for (CControlUI* item : m_items) {
        item->SetInternVisible(IsVisible());
    }
}

// Children are attached with this container as parent and the given init flag; the scroll bars are
// never initialised here.
void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    for (CControlUI* item : m_items) {
        item->SetManager(manager, this, init);
    }
    if (m_pVerticalScrollBar != nullptr) {
        m_pVerticalScrollBar->SetManager(manager, this, false);
    }
    if (m_pHorizontalScrollBar != nullptr) {
        m_pHorizontalScrollBar->SetManager(manager, this, false);
    }
    CControlUI::SetManager(manager, parent, init);
}

// Example: an item (0,0,200,100), an inset of 10 on every side and a visible vertical bar 12 wide
// give (10,10,178,90). The last two lines keep the width and height from going negative.
RECT CContainerUI::InnerRect() const {
    RECT rc = m_rcItem.Deflate(m_rcInset);
    if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()) {
        rc.right -= m_pVerticalScrollBar->GetFixedWidth();
    }
    if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
        rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight();
    }
    rc.right = std::max(rc.right, rc.left);
    rc.bottom = std::max(rc.bottom, rc.top);
    return rc;
}

// The float position is relative to the item's top-left corner: a float (5,5,25,25) in an item at
// (100,50) is placed at (105,55,125,75).
void CContainerUI::SetFloatPos(int index) {
    CControlUI* control = GetItemAt(index);
    if (control == nullptr) {
        return;
    }
    const RECT& pos = control->GetFloatPos();
    control->SetPos(pos.Offset(m_rcItem.left, m_rcItem.top));
}

void CContainerUI::PlaceFloatingItems() {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_items[static_cast<size_t>(i)]->IsVisible() && m_items[static_cast<size_t>(i)]->IsFloat()) {
            SetFloatPos(i);
        }
    }
}

// The base container stacks every visible non-floating child on the same inner rectangle.
void CContainerUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    RECT inner = InnerRect();
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* control = m_items[static_cast<size_t>(i)];
        if (!control->IsVisible()) {
            continue;
        }
        if (control->IsFloat()) {
            SetFloatPos(i);
        } else {
            control->SetPos(inner, needInvalidate);
        }
    }
}

// The wheel is used only while the vertical bar is visible and enabled. A low word of SB_LINEUP
// scrolls up and any other value scrolls down; the event then goes no further.
void CContainerUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_SCROLLWHEEL && m_pVerticalScrollBar != nullptr &&
        m_pVerticalScrollBar->IsVisible() && m_pVerticalScrollBar->IsEnabled()) {
        if ((event.wParam & 0xFFFF) == SB_LINEUP) {
            LineUp();
        } else {
            LineDown();
        }
        return;
    }
    CControlUI::DoEvent(event);
}

void CContainerUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"inset") {
        SetInset(ParseRect(value));
    } else if (name == L"childpadding") {
        SetChildPadding(ParseSize(value).cx);
    } else if (name == L"mousechild") {
        SetMouseChildEnabled(ParseBool(value));
    } else if (name == L"vscrollbar") {
        EnableScrollBar(ParseBool(value), m_pHorizontalScrollBar != nullptr);
    } else if (name == L"hscrollbar") {
        EnableScrollBar(m_pVerticalScrollBar != nullptr, ParseBool(value));
    } else if (name == L"vscrollbarstyle") {
        EnableScrollBar(true, m_pHorizontalScrollBar != nullptr);
        m_pVerticalScrollBar->SetAttributeList(value);
    } else if (name == L"hscrollbarstyle") {
        EnableScrollBar(m_pVerticalScrollBar != nullptr, true);
        m_pHorizontalScrollBar->SetAttributeList(value);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

// Painting is clipped to the part of the item inside the paint area, with the border rounding.
// Non-floating children are also clipped to the inner rectangle so scrolled content stays out of
// the inset and bars. Floating children are clipped only to the item. The bars are painted last,
// on top of the children.
void CContainerUI::DoPaint(cairo_t* cr, const RECT& rcPaint) {
    RECT area = m_rcItem.Intersect(rcPaint);
    if (area.IsEmpty()) {
        return;
    }
    CRenderClip clip(cr, area, m_cxyBorderRound);
    CControlUI::DoPaint(cr, rcPaint);
    RECT inner = InnerRect();
    RECT childArea = area.Intersect(inner);
    for (CControlUI* control : m_items) {
        if (!control->IsVisible()) {
            continue;
        }
        if (control->IsFloat()) {
            if (control->GetPos().Intersects(area)) {
                control->DoPaint(cr, area);
            }
        } else if (control->GetPos().Intersects(childArea)) {
            CRenderClip childClip(cr, childArea);
            control->DoPaint(cr, childArea);
        }
    }
    for (CScrollBarUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar}) {
        if (bar != nullptr && bar->IsVisible() && bar->GetPos().Intersects(area)) {
            bar->DoPaint(cr, area);
        }
    }
}

// The bars are tested first. Children are tried from last to first, so the one painted on top
// wins. A non-floating child can be hit only inside the inner rectangle, while a floating one can
// be hit anywhere in the item. Otherwise the container itself is returned if it takes the mouse.
CControlUI* CContainerUI::HitTest(POINT pt) {
    if (!IsVisible() || !m_rcItem.Contains(pt)) {
        return nullptr;
    }
    for (CScrollBarUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar}) {
        if (bar != nullptr && bar->IsVisible() && bar->GetPos().Contains(pt)) {
            return bar;
        }
    }
    if (m_bMouseChildEnabled) {
        bool inInner = InnerRect().Contains(pt);
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
            if (!(*it)->IsFloat() && !inInner) {
                continue;
            }
            if (CControlUI* hit = (*it)->HitTest(pt)) {
                return hit;
            }
        }
    }
    return IsMouseEnabled() ? this : nullptr;
}

bool CContainerUI::Visit(const ControlVisitor& visitor) {
    VisitResult result = visitor(this);
    if (result == VisitResult::Stop) {
        return false;
    }
    if (result == VisitResult::SkipChildren) {
        return true;
    }
    // Copying the vector lets a visitor add or remove children without breaking this loop; a false
    // return carries a Stop up to every caller.
    auto items = m_items;  // a visitor may change the tree
    for (CControlUI* item : items) {
        if (!item->Visit(visitor)) {
            return false;
        }
    }
    return true;
}

SIZE CContainerUI::GetScrollPos() const {
    return {m_pHorizontalScrollBar != nullptr ? m_pHorizontalScrollBar->GetScrollPos() : 0,
            m_pVerticalScrollBar != nullptr ? m_pVerticalScrollBar->GetScrollPos() : 0};
}

// A hidden bar reports a range of 0, so SetScrollPos clamps that axis to 0.
SIZE CContainerUI::GetScrollRange() const {
    return {m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()
                ? m_pHorizontalScrollBar->GetScrollRange()
                : 0,
            m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()
                ? m_pVerticalScrollBar->GetScrollRange()
                : 0};
}

// Example: with a vertical range of 300 at position 0, a request for 350 is clamped to 300 and the
// children move up by 300. Children are moved without their own invalidation and the container is
// invalidated once; a zero change moves nothing.
void CContainerUI::SetScrollPos(SIZE pos) {
    SIZE range = GetScrollRange();
    pos.cx = std::clamp(pos.cx, 0, range.cx);
    pos.cy = std::clamp(pos.cy, 0, range.cy);
    SIZE old = GetScrollPos();
    if (m_pHorizontalScrollBar != nullptr) {
        m_pHorizontalScrollBar->SetScrollPos(pos.cx);
    }
    if (m_pVerticalScrollBar != nullptr) {
        m_pVerticalScrollBar->SetScrollPos(pos.cy);
    }
    int dx = pos.cx - old.cx;
    int dy = pos.cy - old.cy;
    if (dx == 0 && dy == 0) {
        return;
    }
    for (CControlUI* control : m_items) {
        if (control->IsVisible() && !control->IsFloat()) {
            control->SetPos(control->GetPos().Offset(-dx, -dy), false);
        }
    }
    Invalidate();
}

// Without a vertical bar the step is 20, but the range is then 0, so the position stays at 0.
void CContainerUI::LineUp() {
    int line = m_pVerticalScrollBar != nullptr ? m_pVerticalScrollBar->GetLineSize() : 20;
    SetScrollPos({GetScrollPos().cx, GetScrollPos().cy - line});
}

void CContainerUI::LineDown() {
    int line = m_pVerticalScrollBar != nullptr ? m_pVerticalScrollBar->GetLineSize() : 20;
    SetScrollPos({GetScrollPos().cx, GetScrollPos().cy + line});
}

// A page is the inner height, at least 1 so a collapsed container still moves.
void CContainerUI::PageUp() {
    SetScrollPos({GetScrollPos().cx, GetScrollPos().cy - std::max(1, InnerRect().GetHeight())});
}

void CContainerUI::PageDown() {
    SetScrollPos({GetScrollPos().cx, GetScrollPos().cy + std::max(1, InnerRect().GetHeight())});
}

void CContainerUI::HomeUp() {
    SetScrollPos({GetScrollPos().cx, 0});
}

void CContainerUI::EndDown() {
    SetScrollPos({GetScrollPos().cx, GetScrollRange().cy});
}

void CContainerUI::LineLeft() {
    int line = m_pHorizontalScrollBar != nullptr ? m_pHorizontalScrollBar->GetLineSize() : 20;
    SetScrollPos({GetScrollPos().cx - line, GetScrollPos().cy});
}

void CContainerUI::LineRight() {
    int line = m_pHorizontalScrollBar != nullptr ? m_pHorizontalScrollBar->GetLineSize() : 20;
    SetScrollPos({GetScrollPos().cx + line, GetScrollPos().cy});
}

// A new bar starts hidden, owned by this container and attached to its manager; ProcessScrollBar
// shows it when the content needs it. Turning a bar off deletes it.
void CContainerUI::EnableScrollBar(bool vertical, bool horizontal) {
    auto make = [this](bool horizontalBar) {
        auto* bar = new CScrollBarUI;
        bar->SetHorizontal(horizontalBar);
        bar->SetOwner(this);
        bar->SetVisible(false);
        bar->SetManager(m_pManager, this, false);
        return bar;
    };
    if (vertical && m_pVerticalScrollBar == nullptr) {
        m_pVerticalScrollBar = make(false);
    } else if (!vertical && m_pVerticalScrollBar != nullptr) {
        delete m_pVerticalScrollBar;
        m_pVerticalScrollBar = nullptr;
    }
    if (horizontal && m_pHorizontalScrollBar == nullptr) {
        m_pHorizontalScrollBar = make(true);
    } else if (!horizontal && m_pHorizontalScrollBar != nullptr) {
        delete m_pHorizontalScrollBar;
        m_pHorizontalScrollBar = nullptr;
    }
    NeedUpdate();
}

// Here rc is the inner rectangle the layout just used, and the required sizes are the content's
// extent. When a bar must appear or disappear, the inner rectangle changes, so SetPos runs again;
// it is virtual, so a layout's SetPos calls this again with the new rectangle, and the return
// keeps the old rc from being used. Example: an inner height of 200 with content 500 shows the bar
// with range 300 at position 0.
void CContainerUI::ProcessScrollBar(RECT rc, int cxRequired, int cyRequired) {
    if (m_pVerticalScrollBar != nullptr) {
        bool needed = cyRequired > rc.GetHeight();
        if (needed != m_pVerticalScrollBar->IsVisible()) {
            m_pVerticalScrollBar->SetVisible(needed);
            m_pVerticalScrollBar->SetScrollRange(needed ? cyRequired - rc.GetHeight() : 0);
            m_pVerticalScrollBar->SetScrollPos(0);
            SetPos(m_rcItem, false);  // lay out again with the bar's room taken or given back
            return;
        }
        if (needed) {
            int range = cyRequired - rc.GetHeight();
            m_pVerticalScrollBar->SetScrollRange(range);
            // When the content shrinks below the current position, the position is pulled back to
            // the new range and the children are laid out again from there.
            if (m_pVerticalScrollBar->GetScrollPos() > range) {
                m_pVerticalScrollBar->SetScrollPos(range);
                SetPos(m_rcItem, false);
                return;
            }
            int width = m_pVerticalScrollBar->GetFixedWidth();
            // The bar goes just right of rc, in the room that InnerRect left for it.
            m_pVerticalScrollBar->SetPos({rc.right, rc.top, rc.right + width, rc.bottom});
        }
    }
    if (m_pHorizontalScrollBar != nullptr) {
        bool needed = cxRequired > rc.GetWidth();
        if (needed != m_pHorizontalScrollBar->IsVisible()) {
            m_pHorizontalScrollBar->SetVisible(needed);
            m_pHorizontalScrollBar->SetScrollRange(needed ? cxRequired - rc.GetWidth() : 0);
            m_pHorizontalScrollBar->SetScrollPos(0);
            SetPos(m_rcItem, false);
            return;
        }
        if (needed) {
            int range = cxRequired - rc.GetWidth();
            m_pHorizontalScrollBar->SetScrollRange(range);
            if (m_pHorizontalScrollBar->GetScrollPos() > range) {
                m_pHorizontalScrollBar->SetScrollPos(range);
                SetPos(m_rcItem, false);
                return;
            }
            int height = m_pHorizontalScrollBar->GetFixedHeight();
            m_pHorizontalScrollBar->SetPos({rc.left, rc.bottom, rc.right, rc.bottom + height});
        }
    }
}

}  // namespace UiLib
