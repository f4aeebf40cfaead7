/*
 * Loads the user's share links into the list and carries cancels from the rows to the cloud
 * manager and back. RefreshList clears the list and starts a list job that runs FetchShareList.
 * The result arrives as WM_LIST_LOADED, where TakeLatestList takes the loaded list and ShowList
 * builds the rows. A cancel keeps its share id in m_pendingCancels until OnShareCancelled reports
 * the outcome, so rows rebuilt meanwhile by a refresh come back with their buttons off.
 */
#include "client/ui/share/SharedWnd.h"

#include <algorithm>

#include "Modules/CloudAPIModule.h"
#include "Modules/UIOperation.h"
#include "client/CloudManager.h"
#include "client/OperationTexts.h"
#include "client/ui/share/ShareList.h"
#include "client/ui/share/SharedItem.h"

namespace {

// Runs on the list job: page 1 with up to 1000 links (the request's defaults), in the service's order.
bool FetchShareList(std::vector<SharedInfo>& entries) {
    stGetShareList request;
    return CCloudAPIModule::GetSharedListUrl(&request, entries);
}

}  // namespace

CSharedWnd::CSharedWnd(ISideWindowOwner& owner) : m_owner(owner) {}

void CSharedWnd::Init() {
    SetIcon(102);
    RefreshList();
}

UiLib::CControlUI* CSharedWnd::CreateControl(const std::wstring& pstrClass) {
    // The match ignores case. The new list keeps a reference to this window for the cancels its
    // rows ask for.
    if (UiLib::EqualsNoCase(pstrClass, L"ShareList")) {
        m_pShareList = new CShareList(*this);
        return m_pShareList;
    }
    return nullptr;
}

void CSharedWnd::RefreshList() {
    UI_THREAD_ONLY();
    // Before the skin has built the list there is nothing to fill, and no request is made.
    if (m_pShareList == nullptr) {
        return;
    }
    m_entries.clear();
    // Entries and rows are emptied together, and the empty notice is hidden, so nothing stale
    // shows while the request is out.
    m_pShareList->RemoveAll();
    ShowEmptyNotice(false);
    StartListJob<SharedInfo>(&FetchShareList);
}

void CSharedWnd::CancelShare(int shareId) {
    UI_THREAD_ONLY();
    // insert answers false for an id already pending, so a second cancel of the same share posts
    // nothing. Without a cloud manager nothing is recorded either.
    if (g_pCloudManager == nullptr || !m_pendingCancels.insert(shareId).second) {
        return;
    }
    CUIOperation operation(m_owner.GetOperateListener(), false, UIOP_CANCELSHARE, false);
    operation.RequestAs<stDelShareUrl>()->shareId = shareId;
    g_pCloudManager->PostTaskCommond(operation);
    // The row may already be gone after a refresh; the pending id still turns its buttons off when
    // ShowList rebuilds it.
    if (CSharedItem* row = m_pShareList != nullptr ? m_pShareList->FindRow(shareId) : nullptr) {
        row->SetCancelPending(true);
    }
}

void CSharedWnd::OnShareCancelled(int shareId, bool cancelled, const std::string& message) {
    UI_THREAD_ONLY();
    // Cleared on both outcomes, so the user can cancel again after a failure.
    m_pendingCancels.erase(shareId);
    CSharedItem* row = m_pShareList != nullptr ? m_pShareList->FindRow(shareId) : nullptr;
    if (!cancelled) {
        if (row != nullptr) {
            row->SetCancelPending(false);
        }
        // An empty service message falls back to the program's own failure text.
        ShowErrorTip(message.empty() ? kTextCancelShareFailed : message);
        return;
    }
    // shown tells whether the entry was in the current list. With entries {5, 7}, a confirmed
    // cancel of 7 erases one entry and leaves 5, so no notice appears. A later cancel of 5 empties
    // the list and shows the notice.
    const bool shown =
        std::erase_if(m_entries, [shareId](const SharedInfo& entry) { return entry.id == shareId; }) != 0;
    if (row != nullptr) {
        m_pShareList->Remove(row);
    }
    // The last row gone says so, as an empty list does; a list that is being fetched shows nothing yet.
    if (shown && m_entries.empty()) {
        ShowEmptyNotice(true);
    }
}

LRESULT CSharedWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_LIST_LOADED) {
        auto list = TakeLatestList<SharedInfo>(wParam);
        if (list != nullptr && list->loaded) {  // a failed request leaves the list empty, without a notice
            ShowList(std::move(list->entries));
        }
        return 0;
    }
    return CSideWindow::HandleMessage(uMsg, wParam, lParam);
}

void CSharedWnd::ShowList(std::vector<SharedInfo> entries) {
    if (m_pShareList == nullptr) {
        return;
    }
    m_entries = std::move(entries);
    for (const SharedInfo& entry : m_entries) {
        m_pShareList->AddItem(entry);
        // A cancel posted before this list arrived keeps the rebuilt row's buttons off until its
        // outcome comes in.
        if (IsCancelPending(entry.id)) {
            if (CSharedItem* row = m_pShareList->FindRow(entry.id)) {
                row->SetCancelPending(true);
            }
        }
    }
    ShowEmptyNotice(m_entries.empty());
}

void CSharedWnd::ShowEmptyNotice(bool show) {
    // A skin without LblNoShare shows no notice either way.
    if (UiLib::CControlUI* notice = m_PaintManager.FindControl(L"LblNoShare")) {
        notice->SetVisible(show);
    }
}
