/*
 * Fills one share row from its SharedInfo, wires its buttons and draws its file-type icon. SetInfo
 * may run before the row's controls are found. OnRowInit finds the controls, shows the texts
 * again, binds the buttons and reapplies any pending cancel, so both orders end in the same state.
 * Button clicks and menu items both end in CancelShare or CopyLink. Cancels go through the owning
 * list to the window.
 */
#include "client/ui/share/SharedItem.h"

#include "client/ui/FileIconSource.h"
#include "client/ui/msgbox/SharedIconItem.h"
#include "client/ui/share/ShareList.h"
#include "common/TextConvert.h"

namespace {

// Resource type 1 marks a folder, which gets the folder icon key.
constexpr int kFolderResourceType = 1;

// Controls missing from the skin stay null and are skipped. The record's narrow text is converted
// to a wide string for the control.
void SetControlText(UiLib::CControlUI* control, const std::string& text) {
    if (control != nullptr) {
        control->SetText(ToWString(text));
    }
}

}  // namespace

CSharedItem::CSharedItem(CShareList& owner) : m_owner(owner) {
    // FindControls needs the manager, so the row's named controls are looked up on Init rather
    // than in the constructor.
    OnInit += UiLib::MakeDelegate(this, &CSharedItem::OnRowInit);
}

void CSharedItem::SetInfo(const SharedInfo& info) {
    m_info = info;
    ShowTexts();
}

std::string CSharedItem::GetIconKey() const {
    return SharedItemIconKey(m_info.resourceName, m_info.resourceType == kFolderResourceType);
}

void CSharedItem::CancelShare() {
    m_owner.CancelShare(m_info.id);
}

void CSharedItem::CopyLink() {
    UiLib::SetClipboardText(ToWString(m_info.link));
}

void CSharedItem::SetCancelPending(bool pending) {
    // The flag is kept so OnRowInit can apply it to buttons found later. A pending cancel turns
    // both buttons off, and clearing it turns them back on.
    m_cancelPending = pending;
    for (UiLib::CControlUI* button : {m_pBtnCancel, m_pBtnCopy}) {
        if (button != nullptr) {
            button->SetEnabled(!pending);
        }
    }
}

void CSharedItem::DoEvent(UiLib::TEventUI& event) {
    if (event.Type == UiLib::UIEVENT_CONTEXTMENU) {
        // The right click is handed to the list and not passed on to the base element.
        m_owner.ShowItemMenu(*this, event.ptMouse);
        return;
    }
    CListContainerElementUI::DoEvent(event);
}

void CSharedItem::DoPaint(cairo_t* cr, const UiLib::RECT& rcPaint) {
    CListContainerElementUI::DoPaint(cr, rcPaint);
    if (m_pTxtFileIcon == nullptr) {
        return;
    }
    // The icon is looked up on every paint. With no TxtFileIcon or no icon, only the base painting
    // is done.
    const UiLib::UiImage icon = GetFileIconSource().GetFileIcon(GetIconKey());
    if (icon.IsNull()) {
        return;
    }
    const UiLib::RECT box = m_pTxtFileIcon->GetPos();
    // The icon is fitted into a 24-pixel square placed 10 right and 2 down inside the TxtFileIcon
    // box. Drawing is clipped to the part of the row inside the dirty rectangle.
    const UiLib::RECT dest = FitIconInBox(box, icon.Width(), icon.Height(), kIconBox, kIconLeft, kIconTop);
    UiLib::CRenderEngine::DrawImage(cr, icon, dest, GetPos().Intersect(rcPaint));
}

bool CSharedItem::OnRowInit(UiLib::CControlUI&) {
    FindControls();
    ShowTexts();
    BindButtons();
    SetCancelPending(m_cancelPending);
    return true;
}

void CSharedItem::FindControls() {
    // Without a manager no control is found and every pointer stays null, so texts, buttons and
    // the icon are all skipped.
    if (m_pManager == nullptr) {
        return;
    }
    m_pBtnCancel = m_pManager->FindSubControlByName(this, L"BtnCancel");
    m_pBtnCopy = m_pManager->FindSubControlByName(this, L"BtnCopy");
    m_pTxtTime = m_pManager->FindSubControlByName(this, L"TxtTime");
    m_pTxtFileName = m_pManager->FindSubControlByName(this, L"TxtFileName");
    m_pTxtFileDlCount = m_pManager->FindSubControlByName(this, L"TxtFileDlCount");
    m_pTxtFileIcon = m_pManager->FindSubControlByName(this, L"TxtFileIcon");
}

void CSharedItem::ShowTexts() {
    SetControlText(m_pTxtFileName, m_info.resourceName);
    SetControlText(m_pTxtFileDlCount, m_info.downloadCount);
    SetControlText(m_pTxtTime, m_info.expireTime);
}

void CSharedItem::BindButtons() {
    if (m_pBtnCancel != nullptr) {
        // Each delegate is bound only to click notifications of its button.
        m_pBtnCancel->OnNotify += UiLib::MakeDelegate(this, &CSharedItem::OnBtnCancel, L"click");
    }
    if (m_pBtnCopy != nullptr) {
        m_pBtnCopy->OnNotify += UiLib::MakeDelegate(this, &CSharedItem::OnBtnCopy, L"click");
    }
}

bool CSharedItem::OnBtnCancel(UiLib::TNotifyUI&) {
    CancelShare();
    return true;
}

bool CSharedItem::OnBtnCopy(UiLib::TNotifyUI&) {
    CopyLink();
    return true;
}
