#pragma once
// The named controls of "MainFrame.xml" that the main window works with. Each is looked up at
// "windowinit" and is null when the skin lacks it; every use skips a null control.
#include "uilib/UiLib.h"

class CMainFrame;

constexpr UiLib::UINT_PTR kTimerErrorTip = 1001;  // hides LblWrongTip after 5000 ms
constexpr UiLib::UINT_PTR kTimerOkTip = 1002;     // hides LblOKTip after 3000 ms

struct CMainFrame::Controls {
    UiLib::CControlUI* name = nullptr;            // LblName
    UiLib::CControlUI* head = nullptr;            // LblHead, the avatar as background image
    UiLib::CControlUI* searchPos = nullptr;       // LblPos
    UiLib::CProgressUI* space = nullptr;          // ProSpace
    UiLib::CControlUI* menu = nullptr;            // BtnMenu
    UiLib::CControlUI* back = nullptr;            // BtnBack
    UiLib::CControlUI* forward = nullptr;         // BtnForward
    UiLib::CControlUI* detail = nullptr;          // BtnDetail
    UiLib::CControlUI* refresh = nullptr;         // BtnRefresh
    UiLib::CControlUI* upload = nullptr;          // BtnUpload
    UiLib::CControlUI* newFolder = nullptr;       // BtnNewFolder
    UiLib::CControlUI* download = nullptr;        // BtnDownload
    UiLib::CControlUI* share = nullptr;           // BtnShare
    UiLib::CControlUI* remove = nullptr;          // BtnRemove
    UiLib::CControlUI* rename = nullptr;          // BtnRename
    UiLib::CControlUI* move = nullptr;            // BtnMove
    UiLib::CControlUI* viewList = nullptr;        // BtnViewList
    UiLib::CControlUI* viewIcon = nullptr;        // BtnViewIcon
    UiLib::CControlUI* activity = nullptr;        // LblActivity
    UiLib::CControlUI* workingView = nullptr;     // BtnWorkingView
    UiLib::CControlUI* shareView = nullptr;       // BtnShareView
    UiLib::CControlUI* gameConfigView = nullptr;  // BtnGameConfigView
    UiLib::CControlUI* detailHead = nullptr;      // HLDetailHead
    UiLib::CControlUI* cornerTip = nullptr;       // LblCornerTip
    UiLib::CControlUI* wrongTip = nullptr;        // LblWrongTip
    UiLib::CControlUI* okTip = nullptr;           // LblOKTip
    UiLib::CControlUI* totalItem = nullptr;       // TxtTotalItem
    UiLib::CControlUI* noFile = nullptr;          // bntNofileback
    UiLib::CControlUI* search = nullptr;          // EdtSearch
    UiLib::CControlUI* searchButton = nullptr;    // BtnSearch
    UiLib::CButtonUI* sortName = nullptr;         // ListName
    UiLib::CButtonUI* sortDate = nullptr;         // ListModifyDate
    UiLib::CButtonUI* sortSize = nullptr;         // ListFileSize
    UiLib::CControlUI* nameAuth = nullptr;        // nameauth

    void Find(UiLib::CPaintManagerUI& manager);
    // Binds the "click" delegates of the tool bar to the window's commands.
    void Bind(CMainFrame* frame);
};
