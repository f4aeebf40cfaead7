// The "click" delegates of the main window's tool bar and header: every button goes to one handler,
// which runs the command of the button that sent the click.
#include "Modules/FolderHistory.h"
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/mainframe/MainFrameControls.h"

// Subscribes OnToolbarClick to the "click" notice of every tool-bar and header button in the list,
// and OnSearchReturn to the "editreturn" notice of the search box. It must run after Find has
// filled the controls, because any control still null is skipped. BtnDetail is bound too; it
// reaches RunCommandOf, which does nothing for it.
void CMainFrame::Controls::Bind(CMainFrame* frame) {
    for (UiLib::CControlUI* control : std::initializer_list<UiLib::CControlUI*>{
             back,         forward,  detail,   refresh,  upload,   newFolder,   download,  share,
             remove,       rename,   move,     viewList, viewIcon, workingView, shareView, gameConfigView,
             searchButton, sortName, sortDate, sortSize, nameAuth, activity,    menu}) {
        if (control != nullptr) {
            control->OnNotify += UiLib::MakeDelegate(frame, &CMainFrame::OnToolbarClick, L"click");
        }
    }
    if (search != nullptr) {
        search->OnNotify += UiLib::MakeDelegate(frame, &CMainFrame::OnSearchReturn, L"editreturn");
    }
}

// Finds the command by comparing the sender's pointer with each known control in turn, and the
// first match wins. Any sender not handled here goes on to RunCommandOf. The result is true for
// every sender, even one that matches no control.
bool CMainFrame::OnToolbarClick(UiLib::TNotifyUI& msg) {
    const Controls& c = *m_controls;
    UiLib::CControlUI* sender = msg.pSender;
    if (sender == c.back) {
        StepBack();
    } else if (sender == c.forward) {
        StepForward();
    } else if (sender == c.refresh) {
        OnRefreshClick();
    } else if (sender == c.remove) {
        OnDeleteClick();
    } else if (sender == c.viewList) {
        OnViewListClick();
    } else if (sender == c.viewIcon) {
        OnViewIconClick();
    } else if (sender == c.upload) {
        OnUploadClick();
    } else if (sender == c.newFolder) {
        OnNewFolderClick();
    } else if (sender == c.download) {
        OnDownloadClick();
    } else if (sender == c.rename) {
        OnRenameClick();
    } else if (sender == c.move) {
        OnMoveClick();
    } else {
        // Covers the window views, share, search, the sort columns, name authentication, activity
        // and the menu.
        RunCommandOf(sender);
    }
    return true;
}
