// Drag and drop of the main window: the drop target that reports to the file view.
#include "client/ui/dragdrop/DragDropHandler.h"
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/view/IconViewUI.h"

void CMainFrame::StartDragDrop() {
    m_dragDrop = std::make_unique<CDragDropHandler>(GetHWND());
    m_dragDrop->SetListener(m_pFileView);
}

void CMainFrame::EndDragDrop() {
    m_dragDrop.reset();
}
