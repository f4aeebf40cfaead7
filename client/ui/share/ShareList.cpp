/*
 * Builds and hosts the share rows and the one context menu they share. A right click on a row
 * reaches ShowItemMenu, which records the row's share id. When the menu closes, Notify looks that
 * id up again with FindRow and applies the chosen item, so a row removed in the meantime is
 * skipped. Cancels go up to the window through CancelShare.
 */
#include "client/ui/share/ShareList.h"

#include "client/ui/share/MyTextUI_A.h"
#include "client/ui/share/SharedItem.h"
#include "client/ui/share/SharedWnd.h"

CShareList::CShareList(CSharedWnd& window) : m_window(window) {}

CShareList::~CShareList() {
    // Detaches from a menu that is still open, so the menu no longer notifies this list.
    if (m_pMenu != nullptr) {
        m_pMenu->SetNotifier(nullptr);
    }
}

UiLib::CControlUI* CShareList::CreateControl(const std::wstring& pstrClass) {
    if (pstrClass == L"ShareListItem") {
        return new CSharedItem(*this);
    }
    if (pstrClass == L"MyTextUI") {
        return new CMyTextUI_A;
    }
    return nullptr;
}

void CShareList::Notify(UiLib::TNotifyUI& msg) {
    // Only the close of the menu this list opened counts. m_pMenu is cleared first so a new menu
    // can open, and an empty item name means the menu closed without a choice.
    if (msg.sType != L"menuclose" || m_pMenu == nullptr || msg.pMenu != m_pMenu) {
        return;
    }
    m_pMenu = nullptr;
    if (!msg.sItemName.empty()) {
        OnMenuItem(msg.sItemName);
    }
}

void CShareList::AddItem(const SharedInfo& entry) {
    UiLib::CDialogBuilder builder;
    UiLib::CControlUI* built = builder.Create(L"SharedItem.xml", this, m_pManager);
    auto* row = dynamic_cast<CSharedItem*>(built);
    // A skin whose root is not a CSharedItem gives no row, and the built control is deleted
    // because it was never added.
    if (row == nullptr) {
        delete built;
        return;
    }
    row->SetInfo(entry);
    Add(row);
}

CSharedItem* CShareList::FindRow(int shareId) const {
    // A linear scan by share id, so a list rebuilt since the menu opened still resolves the right
    // row, or none.
    for (int index = 0; index < GetCount(); ++index) {
        auto* row = dynamic_cast<CSharedItem*>(GetItemAt(index));
        if (row != nullptr && row->GetInfo().id == shareId) {
            return row;
        }
    }
    return nullptr;
}

void CShareList::ShowItemMenu(const CSharedItem& row, UiLib::POINT point) {
    // While a menu is open, a second right click opens no new menu but points the open one at the
    // new row.
    if (m_pMenu == nullptr && m_pManager != nullptr) {
        const HWND window = m_pManager->GetPaintWindow();
        // The event point is in client coordinates, and the menu is placed in screen coordinates.
        UiLib::ClientToScreen(window, point);
        m_pMenu = UiLib::CMenuWnd::CreateDuiMenu(window, this);
        m_pMenu->Init(L"ShareMenu.xml", point);
    }
    m_menuShareId = row.GetInfo().id;
    m_hasMenuRow = true;
}

void CShareList::CancelShare(int shareId) {
    m_window.CancelShare(shareId);
}

void CShareList::OnMenuItem(const std::wstring& item) {
    CSharedItem* row = m_hasMenuRow ? FindRow(m_menuShareId) : nullptr;
    if (row == nullptr) {
        return;
    }
    if (item == L"0") {
        // Cleared before the cancel, so a later menu choice made without a new right click reaches
        // no row.
        m_hasMenuRow = false;
        row->CancelShare();
    } else if (item == L"1") {
        row->CopyLink();
    }
}
