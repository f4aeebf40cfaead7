/*
 * The base of every control: its place and size limits, visibility, enabled and focus state,
 * attributes from skins, invalidation, and painting in a fixed order of layers. Setters that
 * change appearance call Invalidate, and setters that change size or placement call
 * NeedParentUpdate so the parent lays out again. Events enter through Event, where OnEvent can
 * veto them before DoEvent; events DoEvent does not handle bubble to the parent's DoEvent.
 */
#include "uilib/controls/Control.h"

#include <algorithm>
#include <cwctype>

#include "uilib/core/UiString.h"
#include "uilib/manager/PaintManager.h"
#include "uilib/render/RenderEngine.h"

namespace UiLib {

CControlUI::CControlUI() = default;

// The manager is asked to drop its references to this control only if IsAlive says it still
// exists, so a control outliving its manager does not call into a destroyed one.
CControlUI::~CControlUI() {
    if (CPaintManagerUI::IsAlive(m_pManager)) {
        m_pManager->ReapObjects(this);
    }
}

void* CControlUI::GetInterface(const std::wstring& name) {
    return name == L"Control" ? this : nullptr;
}

bool CControlUI::Activate() {
    return IsVisible() && IsEnabled();
}

// Init runs only when a manager is given; detaching with nullptr just updates the pointers.
void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    m_pManager = manager;
    m_pParent = parent;
    if (init && m_pManager != nullptr) {
        Init();
    }
}

void CControlUI::SetText(const std::wstring& text) {
    // Setting the same text again causes no repaint.
    if (m_sText == text) {
        return;
    }
    m_sText = text;
    Invalidate();
}

void CControlUI::SetBkColor(std::uint32_t argb) {
    m_dwBackColor = argb;
    Invalidate();
}

void CControlUI::SetBkImage(const std::wstring& image) {
    m_sBkImage = image;
    Invalidate();
}

void CControlUI::SetBorderColor(std::uint32_t argb) {
    m_dwBorderColor = argb;
    Invalidate();
}

void CControlUI::SetFocusBorderColor(std::uint32_t argb) {
    m_dwFocusBorderColor = argb;
    Invalidate();
}

void CControlUI::SetBorderSize(int size) {
    m_nBorderSize = std::max(0, size);
    Invalidate();
}

void CControlUI::SetBorderRound(SIZE round) {
    m_cxyBorderRound = round;
    Invalidate();
}

void CControlUI::SetPos(RECT rc, bool needInvalidate) {
    // A negative extent is clamped to zero: left 10 with right 5 becomes right 10.
    rc.right = std::max(rc.right, rc.left);
    rc.bottom = std::max(rc.bottom, rc.top);
    RECT old = m_rcItem;
    m_rcItem = rc;
    m_bUpdateNeeded = false;
    // Repainting the union of the old and new rectangles refreshes both the area left behind and
    // the new one.
    if (needInvalidate && m_pManager != nullptr && IsVisible() && !(old == rc)) {
        m_pManager->Invalidate(old.Union(rc));
    }
}

void CControlUI::SetPadding(RECT padding) {
    m_rcPadding = padding;
    NeedParentUpdate();
}

void CControlUI::SetFixedWidth(int cx) {
    // A negative size is ignored and the previous size kept; 0 is accepted.
    if (cx < 0) {
        return;
    }
    m_cxyFixed.cx = cx;
    NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy) {
    if (cy < 0) {
        return;
    }
    m_cxyFixed.cy = cy;
    NeedParentUpdate();
}

void CControlUI::SetMinWidth(int cx) {
    // Minimum and maximum sizes are clamped to at least 0.
    m_cxyMin.cx = std::max(0, cx);
    NeedParentUpdate();
}

void CControlUI::SetMaxWidth(int cx) {
    m_cxyMax.cx = std::max(0, cx);
    NeedParentUpdate();
}

void CControlUI::SetMinHeight(int cy) {
    m_cxyMin.cy = std::max(0, cy);
    NeedParentUpdate();
}

void CControlUI::SetMaxHeight(int cy) {
    m_cxyMax.cy = std::max(0, cy);
    NeedParentUpdate();
}

void CControlUI::SetFloat(bool isFloat) {
    m_bFloat = isFloat;
    NeedParentUpdate();
}

void CControlUI::SetFloatPos(const RECT& pos) {
    m_rcFloat = pos;
    // pos sets both the float rectangle and the fixed size: "10,10,110,40" gives a fixed size of
    // 100 by 30.
    m_cxyFixed = {pos.GetWidth(), pos.GetHeight()};
    NeedParentUpdate();
}

// The base estimate ignores the available space and returns the fixed size.
SIZE CControlUI::EstimateSize(SIZE /*available*/) {
    return m_cxyFixed;
}

void CControlUI::SetVisible(bool visible) {
    if (m_bVisible == visible) {
        return;
    }
    // IsVisible() is compared before and after, so the repaint of the old area and the parent
    // update happen only when the result of IsVisible() changes.
    bool wasVisible = IsVisible();
    m_bVisible = visible;
    // Hiding a focused control clears the manager's focus, so focus does not stay on something
    // unseen.
    if (!visible && m_bFocused && m_pManager != nullptr) {
        m_pManager->SetFocus(nullptr);
    }
    if (IsVisible() != wasVisible) {
        if (wasVisible && m_pManager != nullptr) {
            m_pManager->Invalidate(m_rcItem);
        }
        NeedParentUpdate();
    }
}

void CControlUI::SetInternVisible(bool visible) {
    // Only focus is handled here; no repaint or layout is requested.
    m_bInternVisible = visible;
    if (!visible && m_bFocused && m_pManager != nullptr) {
        m_pManager->SetFocus(nullptr);
    }
}

void CControlUI::SetEnabled(bool enabled) {
    if (m_bEnabled == enabled) {
        return;
    }
    m_bEnabled = enabled;
    Invalidate();
}

void CControlUI::SetFocus() {
    if (m_pManager != nullptr) {
        m_pManager->SetFocus(this);
    }
}

CControlUI* CControlUI::HitTest(POINT pt) {
    if (!IsVisible() || !m_rcItem.Contains(pt)) {
        return nullptr;
    }
    // A control that has the mouse disabled returns nullptr even when the point is inside it.
    return IsMouseEnabled() ? this : nullptr;
}

bool CControlUI::Visit(const ControlVisitor& visitor) {
    // The base visits only itself and returns false when the visitor answers Stop.
    return visitor(this) != VisitResult::Stop;
}

void CControlUI::Invalidate() {
    if (!IsVisible() || m_pManager == nullptr) {
        return;
    }
    // The rectangle is clipped to each ancestor in turn, stopping once it is empty. An item at
    // 0..100 inside a parent at 50..80 repaints only 50..80.
    RECT rc = m_rcItem;
    for (CControlUI* parent = m_pParent; parent != nullptr && !rc.IsEmpty(); parent = parent->GetParent()) {
        rc = rc.Intersect(parent->GetPos());
    }
    m_pManager->Invalidate(rc);
}

void CControlUI::NeedUpdate() {
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager != nullptr) {
        m_pManager->NeedUpdate();
    }
}

void CControlUI::NeedParentUpdate() {
    // A control without a parent marks itself for update instead.
    if (m_pParent != nullptr) {
        m_pParent->NeedUpdate();
        m_pParent->Invalidate();
    } else {
        NeedUpdate();
    }
}

void CControlUI::Init() {
    // The control's own DoInit runs before the OnInit listeners are called.
    DoInit();
    OnInit(*this);
}

void CControlUI::Event(TEventUI& event) {
    // When OnEvent returns false, the event is swallowed before DoEvent.
    if (OnEvent(event)) {
        DoEvent(event);
    }
}

void CControlUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
            m_bFocused = true;
            Invalidate();
            return;
        case UIEVENT_KILLFOCUS:
            m_bFocused = false;
            Invalidate();
            return;
        case UIEVENT_SETCURSOR:
            // SETCURSOR stops here instead of bubbling to the parent.
            return;
        default:
            break;
    }
    // Whatever a control does not handle goes on to its parent.
    if (m_pParent != nullptr) {
        m_pParent->DoEvent(event);
    }
}

void CControlUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"name") {
        SetName(value);
    } else if (name == L"text") {
        SetText(value);
    } else if (name == L"tooltip") {
        SetToolTip(value);
    } else if (name == L"userdata") {
        SetUserData(value);
    } else if (name == L"pos") {
        SetFloatPos(ParseRect(value));
    } else if (name == L"padding") {
        SetPadding(ParseRect(value));
    } else if (name == L"bkcolor") {
        SetBkColor(ParseColor(value));
    } else if (name == L"bordercolor") {
        SetBorderColor(ParseColor(value));
    } else if (name == L"focusbordercolor") {
        SetFocusBorderColor(ParseColor(value));
    } else if (name == L"bordersize") {
        // Only the first number of the list is used; an empty list gives 0.
        SetBorderSize(ParseIntList(value).empty() ? 0 : ParseIntList(value)[0]);
    } else if (name == L"borderround") {
        SetBorderRound(ParseSize(value));
    } else if (name == L"bkimage") {
        SetBkImage(value);
    } else if (name == L"width") {
        SetFixedWidth(ParseSize(value).cx);
    } else if (name == L"height") {
        SetFixedHeight(ParseSize(value).cx);
    } else if (name == L"minwidth") {
        SetMinWidth(ParseSize(value).cx);
    } else if (name == L"maxwidth") {
        SetMaxWidth(ParseSize(value).cx);
    } else if (name == L"minheight") {
        SetMinHeight(ParseSize(value).cx);
    } else if (name == L"maxheight") {
        SetMaxHeight(ParseSize(value).cx);
    } else if (name == L"visible") {
        SetVisible(ParseBool(value));
    } else if (name == L"enabled") {
        SetEnabled(ParseBool(value));
    } else if (name == L"mouse") {
        SetMouseEnabled(ParseBool(value));
    } else if (name == L"keyboard") {
        SetKeyboardEnabled(ParseBool(value));
    } else if (name == L"float") {
        SetFloat(ParseBool(value));
    } else if (name == L"style") {
        // A style only takes effect once a manager is attached.
        if (m_pManager != nullptr) {
            SetAttributeList(m_pManager->GetStyle(value));
        }
    }
}

// Parses name="value" pairs, quoted with either kind of quote and with no escaping, so a value
// ends at the next matching quote. For example, text="a b" width='30' calls SetAttribute for text
// with "a b" and for width with "30". A missing '=' or an unclosed quote stops parsing; pairs
// parsed before it stay applied.
void CControlUI::SetAttributeList(const std::wstring& list) {
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && std::iswspace(list[i])) {
            ++i;
        }
        size_t eq = list.find(L'=', i);
        if (eq == std::wstring::npos) {
            return;
        }
        std::wstring name = list.substr(i, eq - i);
        while (!name.empty() && std::iswspace(name.back())) {
            name.pop_back();
        }
        // Anything between the '=' and the opening quote is skipped.
        size_t quote = list.find_first_of(L"\"'", eq);
        if (quote == std::wstring::npos) {
            return;
        }
        size_t end = list.find(list[quote], quote + 1);
        if (end == std::wstring::npos) {
            return;
        }
        SetAttribute(name, list.substr(quote + 1, end - quote - 1));
        i = end + 1;
    }
}

void CControlUI::DoPaint(cairo_t* cr, const RECT& rcPaint) {
    // m_rcPaint, the part of the control inside the area being painted, is what the Paint* methods
    // draw within.
    m_rcPaint = m_rcItem.Intersect(rcPaint);
    if (m_rcPaint.IsEmpty()) {
        return;
    }
    if (m_cxyBorderRound.cx > 0 && m_cxyBorderRound.cy > 0) {
        // The clip, which has rounded corners, holds for this scope, so all five layers are cut to
        // the rounded shape. Later layers draw over earlier ones.
        CRenderClip clip(cr, m_rcItem, m_cxyBorderRound);
        PaintBkColor(cr);
        PaintBkImage(cr);
        PaintStatusImage(cr);
        PaintText(cr);
        PaintBorder(cr);
        return;
    }
    PaintBkColor(cr);
    PaintBkImage(cr);
    PaintStatusImage(cr);
    PaintText(cr);
    PaintBorder(cr);
}

void CControlUI::PaintBkColor(cairo_t* cr) {
    if (m_cxyBorderRound.cx > 0 && m_cxyBorderRound.cy > 0) {
        // Rounded fills cover the whole item and rely on the clip; square fills cover only
        // m_rcPaint.
        CRenderEngine::FillRoundRect(cr, m_rcItem, m_cxyBorderRound, m_dwBackColor);
    } else {
        CRenderEngine::DrawColor(cr, m_rcPaint, m_dwBackColor);
    }
}

void CControlUI::PaintBkImage(cairo_t* cr) {
    if (!m_sBkImage.empty()) {
        DrawImage(cr, m_sBkImage);
    }
}

void CControlUI::PaintBorder(cairo_t* cr) {
    if (m_nBorderSize <= 0) {
        return;
    }
    // The focus border colour is used only while the control is focused and the colour is
    // non-zero.
    std::uint32_t color = (m_bFocused && m_dwFocusBorderColor != 0) ? m_dwFocusBorderColor : m_dwBorderColor;
    if (m_cxyBorderRound.cx > 0 && m_cxyBorderRound.cy > 0) {
        CRenderEngine::DrawRoundRect(cr, m_rcItem, m_nBorderSize, m_cxyBorderRound, color);
    } else {
        CRenderEngine::DrawRect(cr, m_rcItem, m_nBorderSize, color);
    }
}

bool CControlUI::DrawImage(cairo_t* cr, const std::wstring& imageString) {
    return CRenderEngine::DrawImageString(cr, m_pManager, m_rcItem, m_rcPaint, imageString);
}

UiImage CControlUI::GetSnapshot() {
    // The image is at least 1 by 1 even for a control of zero size. The translation puts the
    // control's top-left at the image origin, and the whole item is painted. The surface is
    // flushed so its pixels can be read directly.
    UiImage image = UiImage::Create(std::max(1, GetWidth()), std::max(1, GetHeight()));
    if (image.IsNull()) {
        return image;
    }
    cairo_t* cr = cairo_create(image.Surface());
    cairo_translate(cr, -m_rcItem.left, -m_rcItem.top);
    DoPaint(cr, m_rcItem);
    cairo_destroy(cr);
    cairo_surface_flush(image.Surface());
    return image;
}

}  // namespace UiLib
