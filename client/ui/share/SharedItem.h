#pragma once
// One row of the share manager: the shared item's file-type icon, its name, download count and expiry,
// and the buttons that copy the link ("BtnCopy") and cancel the share ("BtnCancel"). The controls are
// found by name in "SharedItem.xml"; a missing one is skipped. A right click opens the list's menu.
#include <string>

#include "Modules/Records/SessionRecords.h"
#include "uilib/UiLib.h"

class CShareList;

class CSharedItem : public UiLib::CListContainerElementUI {
public:
    static constexpr int kIconBox = 24;  // the square the icon is fitted into inside TxtFileIcon
    static constexpr int kIconLeft = 10;
    static constexpr int kIconTop = 2;

    explicit CSharedItem(CShareList& owner);

    // The entry the row shows; set before the row is added to the list.
    void SetInfo(const SharedInfo& info);
    const SharedInfo& GetInfo() const { return m_info; }
    // The file-type picture key of the shared item ("folderextension" for a folder, resource type 1).
    std::string GetIconKey() const;

    // Asks the window to cancel the share; the row stays until the service answered.
    void CancelShare();
    // Puts the link on the clipboard.
    void CopyLink();
    // While a cancel is on its way the row's buttons are off.
    void SetCancelPending(bool pending);

    // The context menu goes to the list; everything else to the base.
    void DoEvent(UiLib::TEventUI& event) override;
    // The base, then the icon in TxtFileIcon.
    void DoPaint(cairo_t* cr, const UiLib::RECT& rcPaint) override;

private:
    bool OnRowInit(UiLib::CControlUI& control);
    void FindControls();
    void ShowTexts();
    void BindButtons();
    bool OnBtnCancel(UiLib::TNotifyUI& msg);
    bool OnBtnCopy(UiLib::TNotifyUI& msg);

    CShareList& m_owner;
    UiLib::CControlUI* m_pBtnCancel = nullptr;
    UiLib::CControlUI* m_pBtnCopy = nullptr;
    UiLib::CControlUI* m_pTxtTime = nullptr;
    UiLib::CControlUI* m_pTxtFileName = nullptr;
    UiLib::CControlUI* m_pTxtFileDlCount = nullptr;
    UiLib::CControlUI* m_pTxtFileIcon = nullptr;
    SharedInfo m_info;
    bool m_cancelPending = false;
};
