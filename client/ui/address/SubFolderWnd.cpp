/*
 * Popup listing a folder's direct sub-folders. Init collects them and either sizes the window or
 * closes it, the "windowinit" notification fills the list with rows tagged by their index, and a
 * selection posts the chosen folder to the owner and closes. The window deletes itself in
 * OnFinalMessage.
 */
#include "client/ui/address/SubFolderWnd.h"

#include <algorithm>

#include "client/ui/SkinFolder.h"
#include "client/ui/address/OpenSubFolderMessage.h"
#include "uilib/core/UiString.h"
#include "uilib/core/WindowFunctions.h"

using namespace UiLib;

SIZE CSubFolderWnd::PopupSize(int rows) {
    // Example: 3 rows give 104 by 90 + 2 = 92 pixels; 12 rows are capped at 302 + 2 = 304.
    return {kWidth, std::min(rows * kRowHeight, kMaxListHeight) + kFrame};
}

CSubFolderWnd::CSubFolderWnd(HWND owner, CloudFolderPtr folder, POINT screenPoint)
    : m_owner(owner), m_point(screenPoint), m_folder(std::move(folder)) {}

std::wstring CSubFolderWnd::GetSkinFolder() {
    // Qualified with :: so it calls the free function and not this method.
    return ::GetSkinFolder();
}

void CSubFolderWnd::Init() {
    if (m_folder) {
        for (const CloudResourcePtr& child : m_folder->GetChildren()) {
            if (child->GetResourceKind() == RESOURCE_KIND_FOLDER) {
                m_subFolders.push_back(std::static_pointer_cast<CCloudFolder>(child));
            }
        }
    }
    if (m_subFolders.empty()) {
        // With no sub-folders the popup closes before it is ever shown.
        Close(IDCLOSE);
        return;
    }
    const SIZE size = PopupSize(static_cast<int>(m_subFolders.size()));
    // The window was made 1 by 1 pixel; here it gets its real size at the screen point.
    MoveWindow({m_point.x, m_point.y, m_point.x + size.cx, m_point.y + size.cy});
    ShowWindow(true, true);
    IWindowBase::Init();
}

void CSubFolderWnd::FillList() {
    CControlUI* list = m_PaintManager.FindControl(L"LstFolders");
    m_pList = list != nullptr ? static_cast<CListUI*>(list->GetInterface(L"List")) : nullptr;
    if (m_pList == nullptr) {
        return;
    }
    m_pList->SetAttribute(L"itemendellipsis", L"true");
    for (std::size_t i = 0; i < m_subFolders.size(); ++i) {
        auto* row = new CListLabelElementUI;
        const std::wstring name = Utf8ToWide(m_subFolders[i]->GetName());
        // The tag is the row's index in m_subFolders, checked against its size again when a row is
        // chosen.
        row->SetTag(i);
        row->SetFixedHeight(kRowHeight);
        row->SetText(name);
        row->SetToolTip(name);
        m_pList->Add(row);
    }
}

void CSubFolderWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == L"windowinit") {
        FillList();
    } else if (msg.sType == L"itemselect" && m_pList != nullptr && msg.pSender == m_pList) {
        const int index = m_pList->GetCurSel();
        if (CControlUI* row = m_pList->GetItemAt(index);
            row != nullptr && row->GetTag() < m_subFolders.size()) {
            // The request is queued before Close, so it still reaches the owner after this popup
            // has deleted itself.
            PostOpenSubFolder(m_owner, m_subFolders[row->GetTag()]);
            Close(IDOK);
        }
    }
    IWindowBase::Notify(msg);
}

LRESULT CSubFolderWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_KILLFOCUS) {
        // Losing the focus closes the popup without a request; the message is still passed to the
        // base.
        Close(IDCLOSE);
    }
    return IWindowBase::HandleMessage(uMsg, wParam, lParam);
}

void CSubFolderWnd::OnFinalMessage(HWND hWnd) {
    IWindowBase::OnFinalMessage(hWnd);
    // No member may be touched after this line.
    delete this;
}

HWND ShowSubFolderPopup(const CloudFolderPtr& folder, int x, int y, HWND owner) {
    POINT point{x, y};
    ClientToScreen(owner, point);
    // The popup deletes itself when its window goes, also when the window could not be made.
    auto* popup = new CSubFolderWnd(owner, folder, point);
    return popup->Create(owner, L"", WS_POPUP, WS_EX_TOOLWINDOW, point.x, point.y, 1, 1);
}
