// The main window's header (avatar, nick name, quota), status line, tips and tool-bar state.
#include <cstdio>

#include "Modules/UserModule.h"
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/mainframe/MainFrameControls.h"
#include "client/ui/mainframe/QuotaRefresher.h"
#include "client/ui/mainframe/SpaceText.h"
#include "client/ui/view/IconViewUI.h"
#include "common/Image.h"
#include "common/TextConvert.h"

namespace {

// A missing control and a control of another class both yield null through dynamic_cast, so a
// field is either null or of the right type.
template <typename Control = UiLib::CControlUI>
Control* FindAs(UiLib::CPaintManagerUI& manager, const wchar_t* name) {
    return dynamic_cast<Control*>(manager.FindControl(name));
}

// Formats a single int into a 64-byte buffer. snprintf cuts off anything longer rather than
// overflow, and the result is converted to wide text.
std::wstring Printed(const char* format, int number) {
    char text[64];
    std::snprintf(text, sizeof text, format, number);
    return ToWString(text);
}

}  // namespace

// Must run before Bind and before any other use of the fields, since every one of them starts
// null.
void CMainFrame::Controls::Find(UiLib::CPaintManagerUI& m) {
    name = FindAs(m, L"LblName");
    head = FindAs(m, L"LblHead");
    searchPos = FindAs(m, L"LblPos");
    space = FindAs<UiLib::CProgressUI>(m, L"ProSpace");
    menu = FindAs(m, L"BtnMenu");
    back = FindAs(m, L"BtnBack");
    forward = FindAs(m, L"BtnForward");
    detail = FindAs(m, L"BtnDetail");
    refresh = FindAs(m, L"BtnRefresh");
    upload = FindAs(m, L"BtnUpload");
    newFolder = FindAs(m, L"BtnNewFolder");
    download = FindAs(m, L"BtnDownload");
    share = FindAs(m, L"BtnShare");
    remove = FindAs(m, L"BtnRemove");
    rename = FindAs(m, L"BtnRename");
    move = FindAs(m, L"BtnMove");
    viewList = FindAs(m, L"BtnViewList");
    viewIcon = FindAs(m, L"BtnViewIcon");
    activity = FindAs(m, L"LblActivity");
    workingView = FindAs(m, L"BtnWorkingView");
    shareView = FindAs(m, L"BtnShareView");
    gameConfigView = FindAs(m, L"BtnGameConfigView");
    detailHead = FindAs(m, L"HLDetailHead");
    cornerTip = FindAs(m, L"LblCornerTip");
    wrongTip = FindAs(m, L"LblWrongTip");
    okTip = FindAs(m, L"LblOKTip");
    totalItem = FindAs(m, L"TxtTotalItem");
    noFile = FindAs(m, L"bntNofileback");
    search = FindAs(m, L"EdtSearch");
    searchButton = FindAs(m, L"BtnSearch");
    sortName = FindAs<UiLib::CButtonUI>(m, L"ListName");
    sortDate = FindAs<UiLib::CButtonUI>(m, L"ListModifyDate");
    sortSize = FindAs<UiLib::CButtonUI>(m, L"ListFileSize");
    nameAuth = FindAs(m, L"nameauth");
    // The empty-folder notice starts hidden and disabled. From then on only ShowEmptyNotice
    // changes whether it is visible.
    if (noFile != nullptr) {
        noFile->SetVisible(false);
        noFile->SetEnabled(false);
    }
}

// Takes null, so callers can pass a control the skin lacks.
void CMainFrame::SetVisible(UiLib::CControlUI* control, bool visible) {
    if (control != nullptr) {
        control->SetVisible(visible);
    }
}

void CMainFrame::ShowEmptyNotice(bool show) {
    SetVisible(m_controls->noFile, show);
}

void CMainFrame::InitHeader() {
    const stUserInfo user = ShowNewSession();
    // The authentication badge is only ever shown here, never hidden again.
    if (!user.realNameAuth) {
        SetVisible(m_controls->nameAuth, true);
    }
    ShowAvatar();
}

// Puts the window back in its start state: no history buttons enabled and the list layout's
// buttons showing. It then shows the first-login guides and the nick name, and returns the user
// info so InitHeader reads it only once.
stUserInfo CMainFrame::ShowNewSession() {
    Controls& c = *m_controls;
    if (c.back != nullptr) {
        c.back->SetEnabled(false);
    }
    if (c.forward != nullptr) {
        c.forward->SetEnabled(false);
    }
    SetVisible(c.detailHead, true);
    SetVisible(c.viewIcon, true);
    SetVisible(c.viewList, false);
    ShowGuides();
    const stUserInfo user = CUserModule::GetInstance()->GetUserInfo();
    if (c.name != nullptr) {
        c.name->SetText(ToWString(user.nickName));
    }
    return user;
}

void CMainFrame::ShowAvatar() {
    const std::shared_ptr<const Image> avatar = CUserModule::GetInstance()->GetUserInfo().avatar;
    UiLib::CControlUI* head = m_controls->head;
    if (head == nullptr || avatar == nullptr) {
        return;
    }
    // The image is registered under one fixed name, and the old one is removed first, so calling
    // this again replaces the avatar.
    const std::wstring name = L"avatar";
    m_PaintManager.RemoveImage(name);
    m_PaintManager.AddImage(
        name, UiLib::UiImage::FromArgbPixels(avatar->Width(), avatar->Height(), avatar->Data()));
    head->SetBkImage(name);
    head->Invalidate();
}

void CMainFrame::ShowGuides() {
    // The guides appear on the first login only.
    if (!CUserModule::GetInstance()->GetUserInfo().firstLogin) {
        return;
    }
    auto* root = dynamic_cast<UiLib::CContainerUI*>(m_PaintManager.GetRoot());
    UiLib::CDialogBuilder builder;
    UiLib::CControlUI* guides =
        root != nullptr ? builder.Create(L"Guides.xml", this, &m_PaintManager) : nullptr;
    // A built guide that the root refuses is deleted here; once Add succeeds, the root keeps it.
    if (guides != nullptr && !root->Add(guides)) {
        delete guides;
    }
}

void CMainFrame::RefreshUserSpace() {
    // Nothing is requested when the quota bar or the refresher is missing.
    if (m_controls->space != nullptr && m_quotaRefresher != nullptr) {
        m_quotaRefresher->Request();
    }
}

void CMainFrame::ApplyUserSpace(const stUserSpace& space) {
    UiLib::CProgressUI* bar = m_controls->space;
    // A quota of 0 leaves the bar as it was, while the total text below is still updated.
    if (bar != nullptr && space.quota != 0) {
        bar->SetValue(SpacePercent(space.used, space.quota));
        bar->SetText(ToWString(FormatSpaceText(space.used, space.quota)));
    }
    UpdateTotalText();
}

void CMainFrame::UpdateTotalText() {
    if (m_controls->totalItem == nullptr) {
        return;
    }
    int count = 0;
    if (m_pFileView != nullptr) {
        const CloudFolderPtr shown = m_pFileView->GetCurrentFolder();
        // In search mode the count is the number of results, otherwise the folder's total count,
        // and 0 with no folder. For example, 12 results print "总共12项".
        count = IsSearchMode()     ? static_cast<int>(m_pFileView->GetSearchResults().size())
                : shown != nullptr ? shown->GetTotalCount()
                                   : 0;
    }
    m_controls->totalItem->SetText(Printed("总共%d项", count));
}

void CMainFrame::ShowSelectionCount(int count) {
    if (m_controls->totalItem != nullptr) {
        // A count of 0 or less puts the total back in place of the selection text.
        if (count > 0) {
            m_controls->totalItem->SetText(Printed("当前选中%d项", count));
        } else {
            UpdateTotalText();
        }
    }
    UpdateToolbarState();
}

void CMainFrame::UpdateToolbarState() {
    if (m_pFileView == nullptr) {
        return;
    }
    // Remove, move and rename are disabled whenever the selection holds a special folder.
    const bool changeable = !m_pFileView->SelectionHasSpecialFolder();
    for (UiLib::CControlUI* button : {m_controls->remove, m_controls->move, m_controls->rename}) {
        if (button != nullptr) {
            button->SetEnabled(changeable);
        }
    }
    // New items need a target folder. So in search mode, new folder and upload are enabled only
    // once a folder has been opened from the results.
    const bool canAdd = !IsSearchMode() || !m_pFileView->GetSearchOpenedFolderId().empty();
    for (UiLib::CControlUI* button : {m_controls->newFolder, m_controls->upload}) {
        if (button != nullptr) {
            button->SetEnabled(canAdd);
        }
    }
}

void CMainFrame::ShowErrorTip(const std::string& text) {
    // An expired session, sent as the code "20003" or as its message, shows no tip. It posts
    // WM_SESSION_EXPIRED once, and m_bReloginRunning stops any further posts while it is set.
    if (text == "20003" || text == "用户session已过期") {
        if (!m_bReloginRunning) {
            m_bReloginRunning = true;
            PostMessage(WM_SESSION_EXPIRED, 0, 0);
        }
        return;
    }
    if (m_controls->wrongTip != nullptr) {
        m_controls->wrongTip->SetText(ToWString(text));
        m_controls->wrongTip->SetVisible(true);
    }
    // The timer starts even when the tip label is missing; kTimerErrorTip hides the tip after 5000
    // ms.
    SetTimer(kTimerErrorTip, 5000);
}

void CMainFrame::ShowOkTip(const std::string& text) {
    if (m_controls->okTip != nullptr) {
        m_controls->okTip->SetText(ToWString(text));
        m_controls->okTip->SetVisible(true);
    }
    SetTimer(kTimerOkTip, 3000);
}

void CMainFrame::SetRunningTaskCount(int count) {
    UiLib::CControlUI* tip = m_controls->cornerTip;
    if (tip == nullptr) {
        return;
    }
    // The corner tip is hidden at 0. Any other count, negative ones included, is shown as its
    // number.
    tip->SetVisible(count != 0);
    tip->SetText(count == 0 ? L"0" : Printed("%d", count));
}

void CMainFrame::ClearFileUploadingState(const std::string& folderId, const std::string& name) {
    if (m_pFileView != nullptr) {
        // Clears the uploading mark of the one file with this name in this folder id.
        m_pFileView->ClearFileUploadingState(folderId, name);
    }
}

void CMainFrame::ClearAllUploadingStates() {
    if (m_pFileView != nullptr) {
        m_pFileView->ClearAllUploadingStates();
    }
}
