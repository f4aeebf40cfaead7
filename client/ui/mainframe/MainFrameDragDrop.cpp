// Drag and drop of the main window: the drop target that reports to the file view, and the watcher that
// finds where a drag out was dropped.
#include "client/ui/ClientMessages.h"
#include "client/ui/dragdrop/DragDropHandler.h"
#include "client/ui/dragdrop/DropMarker.h"
#include "client/ui/dragdrop/DropOutWatcher.h"
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/view/IconViewUI.h"
#include "uilib/core/MessageQueue.h"

namespace {

void ReleaseDropOutPath(WPARAM wParam, LPARAM) {
    delete reinterpret_cast<std::string*>(wParam);
}

}  // namespace

void CMainFrame::StartDragDrop() {
    UiLib::SetPostedMessageReleaser(WM_DROPOUT_TARGET, &ReleaseDropOutPath);
    m_dragDrop = std::make_unique<CDragDropHandler>(GetHWND());
    m_dragDrop->SetListener(m_pFileView);
    m_dropOutWatcher = std::make_unique<CDropOutWatcher>();
    if (!m_dropOutWatcher->Start(GetHWND(), DropMarkerPath())) {
        m_dropOutWatcher.reset();  // drops out of the window then leave the marker where they land
    }
}

void CMainFrame::EndDragDrop() {
    m_dropOutWatcher.reset();  // stops and joins the watcher
    m_dragDrop.reset();
}
