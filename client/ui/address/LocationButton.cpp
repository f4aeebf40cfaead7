/*
 * Builds address-bar buttons from the skin, sizes each to its measured label and routes its two
 * clicks to the bar's owner or to the sub-folder popup. A factory method builds the button, sets
 * the folder or search label and the measurer, then attaches it. Attaching runs DoInit, which
 * binds the name and arrow parts once and measures the label; the width found there becomes the
 * fixed width. Clicks act only for folder buttons that know their bar.
 */
#include "client/ui/address/LocationButton.h"

#include <algorithm>

#include "client/ui/SkinFolder.h"
#include "client/ui/address/SubFolderWnd.h"
#include "client/ui/address/URIAddress.h"
#include "uilib/builder/DialogBuilder.h"
#include "uilib/core/UiString.h"
#include "uilib/render/RenderEngine.h"

using namespace UiLib;

CControlUI* CLocationButtonFactory::CreateControl(const std::wstring& className) {
    return className == L"LocationButton" ? new CLocationButton : nullptr;
}

CLocationButton* CLocationButton::Build(CPaintManagerUI* manager) {
    CLocationButtonFactory factory;
    CDialogBuilder builder;
    // The skin's root control must answer the "LocationButton" interface; when it is missing or of
    // another type, the built tree is deleted and a bare button without name or arrow parts is
    // used instead.
    CControlUI* built = builder.Create(GetSkinFolder() + L"LcaotionButton.xml", &factory, manager);
    auto* button =
        built != nullptr ? static_cast<CLocationButton*>(built->GetInterface(L"LocationButton")) : nullptr;
    if (button == nullptr) {
        delete built;
        button = new CLocationButton;
    }
    return button;
}

CLocationButton* CLocationButton::CreateFolderButton(CPaintManagerUI* manager, const CloudFolderPtr& folder,
                                                     CURIAddress* owner, const LabelMeasurer& measure) {
    CLocationButton* button = Build(manager);
    // Folder and measurer are set before attaching, since attaching measures the label; the owner
    // is needed only later, for clicks.
    button->m_folder = folder;
    button->m_measure = measure;
    button->Attach(manager);
    button->m_pOwner = owner;
    return button;
}

CLocationButton* CLocationButton::CreateSearchButton(CPaintManagerUI* manager, const std::wstring& text,
                                                     const LabelMeasurer& measure) {
    CLocationButton* button = Build(manager);
    button->m_label = L"搜索 \"" + text + L"\"";
    button->m_measure = measure;
    button->Attach(manager);
    return button;
}

// Attaching initialises the button (DoInit), which measures its label; its width follows.
void CLocationButton::Attach(CPaintManagerUI* manager) {
    if (manager != nullptr) {
        manager->InitControls(this);
    } else {
        DoInit();
    }
    SetFixedWidth(m_width);
}

void* CLocationButton::GetInterface(const std::wstring& name) {
    return name == L"LocationButton" ? this : CHorizontalLayoutUI::GetInterface(name);
}

// Runs again whenever the button is attached (the bar inserts it after measuring it); the parts are
// looked up and bound once.
void CLocationButton::DoInit() {
    CHorizontalLayoutUI::DoInit();
    if (!m_bInitialised) {
        m_bInitialised = true;
        if (CControlUI* name = FindSubControl(L"BtnCurPath")) {
            m_pName = static_cast<CButtonUI*>(name->GetInterface(L"Button"));
        }
        if (CControlUI* arrow = FindSubControl(L"BtnChildPath")) {
            m_pArrow = static_cast<CButtonUI*>(arrow->GetInterface(L"Button"));
        }
        if (m_pName != nullptr) {
            m_pName->SetAttribute(L"endellipsis", L"true");
            m_pName->OnNotify += MakeDelegate(this, &CLocationButton::OnCurPathClick, L"click");
        }
        if (m_pArrow != nullptr) {
            m_pArrow->OnNotify += MakeDelegate(this, &CLocationButton::OnChildPathClick, L"click");
        }
    }
    SetLabel();
}

void CLocationButton::SetLabel() {
    const std::wstring label = m_folder ? Utf8ToWide(m_folder->GetName()) : m_label;
    // An empty label leaves the width and the text as they were.
    if (label.empty()) {
        return;
    }
    // Example: a label measured at 70 pixels gives a width of 82; one at 120 gives min(132, 100) =
    // 100, and the name's end ellipsis shortens the text.
    m_width = std::min(Measure(label) + kLabelMargin, kMaxWidth);
    if (m_pName != nullptr) {
        m_pName->SetText(label);
    }
}

int CLocationButton::Measure(const std::wstring& label) const {
    if (m_measure) {
        return m_measure(label);
    }
    // Without a measurer or a manager the label counts as 0 pixels wide, so the button is only the
    // 12-pixel margin.
    if (m_pManager == nullptr) {
        return 0;
    }
    const int font = m_pName != nullptr ? m_pName->GetFont() : -1;
    return CRenderEngine::GetTextSize(m_pManager, label, font, DT_SINGLELINE).cx;
}

std::wstring CLocationButton::GetLabel() const {
    return m_pName != nullptr ? m_pName->GetText() : m_label;
}

bool CLocationButton::OnCurPathClick(TNotifyUI& /*msg*/) {
    // Search buttons have no folder or owner, so they ignore the click; the bar's search mode is
    // passed on both as is and negated.
    if (m_pOwner != nullptr && m_pOwner->GetOwner() != nullptr && m_folder) {
        const bool search = m_pOwner->IsSearchMode();
        m_pOwner->GetOwner()->ShowFolder(m_folder, search, !search);
    }
    return true;
}

bool CLocationButton::OnChildPathClick(TNotifyUI& /*msg*/) {
    if (m_pOwner != nullptr && m_pOwner->GetOwner() != nullptr && m_folder && m_pManager != nullptr) {
        const RECT button = m_pArrow != nullptr ? m_pArrow->GetPos() : GetPos();
        // The popup opens under the arrow, 10 pixels left of its right edge, in client coordinates
        // of the paint window; without an arrow part the whole button's rectangle is used.
        ShowSubFolderPopup(m_folder, button.right - 10, button.bottom, m_pManager->GetPaintWindow());
    }
    return true;
}
