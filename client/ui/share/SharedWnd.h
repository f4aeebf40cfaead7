#pragma once
// The share manager ("分享管理", skin "SharedWnd.xml"): the signed-in user's share links, one row per link
// with the shared item's icon, name, download count and expiry, newest expiry first. A row's buttons or its
// context menu cancel the share or copy its link.
//
// The list comes from CCloudAPIModule::GetSharedListUrl on a job of its own (page 1, up to 1000 links) and
// arrives as a posted WM_LIST_LOADED; a refresh empties the list and asks again, and the answer of an
// earlier request is dropped. A cancel goes through the cloud manager as UIOP_CANCELSHARE with the main
// window as listener; the row stays until the main window tells the outcome (OnShareCancelled): removed
// when the service confirmed it, kept with the failure shown otherwise.
#include <set>
#include <string>
#include <vector>

#include "Modules/Records/SessionRecords.h"
#include "client/ui/SideWindow.h"

class CShareList;

class CSharedWnd : public CSideWindow {
public:
    explicit CSharedWnd(ISideWindowOwner& owner);

    std::wstring GetSkinFile() override { return L"SharedWnd.xml"; }
    // Window icon 102, then the first list request.
    void Init() override;
    // "ShareList" (any case) builds the window's list.
    UiLib::CControlUI* CreateControl(const std::wstring& pstrClass) override;

    // Empties the list and asks the service for it again.
    void RefreshList();
    // Posts the cancel of the share to the cloud manager; a cancel of the same share that is still on its
    // way posts nothing. The row's buttons are off until the outcome arrives.
    void CancelShare(int shareId);
    // The outcome of a cancel, told by the main window on the user-interface thread: a confirmed cancel
    // removes the row and the entry; a failure keeps them and shows the message.
    void OnShareCancelled(int shareId, bool cancelled, const std::string& message);
    bool IsCancelPending(int shareId) const { return m_pendingCancels.count(shareId) != 0; }

    // The entries of the latest list as shown (cancelled ones taken out).
    const std::vector<SharedInfo>& GetEntries() const { return m_entries; }
    CShareList* GetShareList() const { return m_pShareList; }

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowList(std::vector<SharedInfo> entries);
    void ShowEmptyNotice(bool show);

    ISideWindowOwner& m_owner;
    CShareList* m_pShareList = nullptr;  // built for "ShareList", owned by the window's controls
    std::vector<SharedInfo> m_entries;
    std::set<int> m_pendingCancels;  // share ids whose cancel was posted and is not answered yet
};
