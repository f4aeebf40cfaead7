/*
 * Implements option buttons and check boxes. An option with a group name registers in the
 * manager's option group when it gets a manager or a new group. Selecting it deselects the group's
 * other members, which makes it behave like a radio button. Activate toggles an ungrouped option
 * but always selects a grouped one. Painting substitutes the selected colours and images while the
 * option is selected.
 */
#include "uilib/controls/Option.h"

#include "uilib/core/UiString.h"
#include "uilib/manager/PaintManager.h"

namespace UiLib {

COptionUI::~COptionUI() {
    // Only unregisters through a manager that IsAlive reports as still alive.
    if (!m_sGroupName.empty() && CPaintManagerUI::IsAlive(m_pManager)) {
        m_pManager->RemoveOptionGroup(m_sGroupName, this);
    }
}

void* COptionUI::GetInterface(const std::wstring& name) {
    return name == L"Option" ? this : CButtonUI::GetInterface(name);
}

void COptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    // The base runs first so that m_pManager is set before the group registration.
    CButtonUI::SetManager(manager, parent, init);
    if (m_pManager != nullptr && !m_sGroupName.empty()) {
        m_pManager->AddOptionGroup(m_sGroupName, this);
    }
}

bool COptionUI::Activate() {
    if (!CButtonUI::Activate()) {
        return false;
    }
    // Clicking an already selected grouped option leaves it selected.
    Selected(m_sGroupName.empty() ? !m_bSelected : true);
    return true;
}

void COptionUI::Selected(bool selected, bool notify) {
    // An unchanged state sends no notification and does not repaint.
    if (m_bSelected == selected) {
        return;
    }
    m_bSelected = selected;
    if (m_bSelected && m_pManager != nullptr && !m_sGroupName.empty()) {
        // The others' "selectchanged" may destroy the window, and this option with it.
        std::weak_ptr<bool> alive = m_pManager->GetAliveFlag();
        for (CControlUI* member : m_pManager->GetOptionGroup(m_sGroupName)) {
            auto* other = static_cast<COptionUI*>(member->GetInterface(L"Option"));
            if (other != nullptr && other != this && other->IsSelected()) {
                other->Selected(false, notify);
                if (alive.expired()) {
                    return;
                }
            }
        }
    }
    Invalidate();
    if (notify && m_pManager != nullptr) {
        m_pManager->SendNotify(this, L"selectchanged");
    }
}

void COptionUI::SetGroup(const std::wstring& group) {
    // The option leaves its old group before joining the new one. An empty name leaves it
    // ungrouped.
    if (m_pManager != nullptr && !m_sGroupName.empty()) {
        m_pManager->RemoveOptionGroup(m_sGroupName, this);
    }
    m_sGroupName = group;
    if (m_pManager != nullptr && !m_sGroupName.empty()) {
        m_pManager->AddOptionGroup(m_sGroupName, this);
    }
}

void COptionUI::SetSelectedImage(const std::wstring& image) {
    m_sSelectedImage = image;
    Invalidate();
}

void COptionUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"group") {
        SetGroup(value);
    } else if (name == L"selected") {
        // Sets the state without a notification. While no manager is set, group peers are not
        // deselected.
        Selected(ParseBool(value), false);
    } else if (name == L"selectedimage") {
        SetSelectedImage(value);
    } else if (name == L"foreimage") {
        m_sForeImage = value;
    } else if (name == L"selectedtextcolor") {
        m_dwSelectedTextColor = ParseColor(value);
    } else if (name == L"selectedbkcolor") {
        m_dwSelectedBkColor = ParseColor(value);
    } else {
        CButtonUI::SetAttribute(name, value);
    }
}

void COptionUI::PaintBkColor(cairo_t* cr) {
    if (m_bSelected && m_dwSelectedBkColor != 0) {
        // The background colour is swapped in only for the base painter's call and then restored.
        // A zero selected colour falls back to the button's normal painting.
        std::uint32_t saved = m_dwBackColor;
        m_dwBackColor = m_dwSelectedBkColor;
        CControlUI::PaintBkColor(cr);
        m_dwBackColor = saved;
        return;
    }
    CButtonUI::PaintBkColor(cr);
}

void COptionUI::PaintStatusImage(cairo_t* cr) {
    // Falls back to the button's status images when there is no selected image or it fails to
    // draw. The fore image is drawn on top in every case.
    if (m_bSelected && !m_sSelectedImage.empty() && DrawImage(cr, m_sSelectedImage)) {
        // selected look drawn
    } else {
        CButtonUI::PaintStatusImage(cr);
    }
    if (!m_sForeImage.empty()) {
        DrawImage(cr, m_sForeImage);
    }
}

void COptionUI::PaintText(cairo_t* cr) {
    // A disabled option, or one with no selected text colour, uses the button's text colours.
    if (m_bSelected && m_dwSelectedTextColor != 0 && IsEnabled()) {
        DrawTextIn(cr, m_dwSelectedTextColor);
        return;
    }
    CButtonUI::PaintText(cr);
}

void* CCheckBoxUI::GetInterface(const std::wstring& name) {
    return name == L"CheckBox" ? this : COptionUI::GetInterface(name);
}

}  // namespace UiLib
