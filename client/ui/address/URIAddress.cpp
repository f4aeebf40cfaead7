/*
 * Fills the address bar's row with one location button per level of the shown folder, plus the
 * search button in search mode, and sends home clicks to the owner; both Show methods rebuild the
 * row through FillRow.
 */
#include "client/ui/address/URIAddress.h"

#include "Modules/CloudTree.h"

using namespace UiLib;

void* CURIAddress::GetInterface(const std::wstring& name) {
    return name == L"URIAddress" ? this : CHorizontalLayoutUI::GetInterface(name);
}

void CURIAddress::DoInit() {
    CHorizontalLayoutUI::DoInit();
    if (m_pRow != nullptr || m_pHome != nullptr) {
        return;  // attached again
    }
    if (CControlUI* row = FindSubControl(L"HLAddress")) {
        m_pRow = static_cast<CContainerUI*>(row->GetInterface(L"Container"));
    }
    if (CControlUI* home = FindSubControl(L"BtnHome")) {
        m_pHome = static_cast<CButtonUI*>(home->GetInterface(L"Button"));
    }
    if (m_pHome != nullptr) {
        m_pHome->OnNotify += MakeDelegate(this, &CURIAddress::OnHomeClick, L"click");
    }
}

void CURIAddress::ShowPath(const CloudFolderPtr& folder) {
    // Outside search mode the same folder is not rebuilt; coming from search mode it is, which
    // drops the search button.
    if (m_pRow == nullptr || !folder || (folder == m_folder && !m_bSearchMode)) {
        return;
    }
    m_bSearchMode = false;
    FillRow(folder);
}

void CURIAddress::ShowSearchPath(const CloudFolderPtr& folder, const std::wstring& text) {
    if (m_pRow == nullptr) {
        return;
    }
    m_bSearchMode = true;
    FillRow(folder);
    // The search button is appended after the path, and its width is not counted in m_usedWidth.
    m_pRow->Add(CLocationButton::CreateSearchButton(m_pManager, text, m_measure));
}

// The levels from the folder up to the root, each put in front while it fits: the deepest levels win
// and a level that does not fit is left out.
void CURIAddress::FillRow(const CloudFolderPtr& folder) {
    m_pRow->RemoveAll();
    m_folder = folder;
    m_usedWidth = 0;
    // Each accepted button goes to position 0, so the root ends up on the left. Example: in a
    // 300-pixel row with 100-pixel levels, the first two fit (100, then 200) and the third,
    // needing 300, is deleted; a higher 50-pixel level still fits at 250.
    for (CloudFolderPtr level = folder; level; level = level->GetParent()) {
        CLocationButton* button = CLocationButton::CreateFolderButton(m_pManager, level, this, m_measure);
        if (button->GetButtonWidth() + m_usedWidth < m_pRow->GetFixedWidth()) {
            m_pRow->AddAt(button, 0);
            m_usedWidth += button->GetButtonWidth();
        } else {
            delete button;
        }
    }
}

bool CURIAddress::OnHomeClick(TNotifyUI& /*msg*/) {
    if (m_pOwner != nullptr) {
        m_pOwner->ShowFolder(GetCachedRoot(), m_bSearchMode, !m_bSearchMode);
    }
    return true;
}
