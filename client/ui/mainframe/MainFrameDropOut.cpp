// A drag out of the file view that ended in a local folder: the watcher found a copy of the marker there
// (WM_DROPOUT_TARGET); when it is this drag's marker, it is deleted and the dragged items are downloaded
// into that folder.
#include <unistd.h>

#include <memory>

#include "Modules/Records/OperationRecords.h"
#include "client/CloudManager.h"
#include "client/ui/dragdrop/DragDropHandler.h"
#include "client/ui/dragdrop/DropMarker.h"
#include "client/ui/dragdrop/DropOutWatcher.h"
#include "client/ui/mainframe/DropOutDownload.h"
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/msgbox/MsgWnd.h"
#include "platform/FileUtil.h"

void CMainFrame::StartDragOut(cairo_surface_t* image, const std::string& idsText, UiLib::POINT cursor,
                              UiLib::POINT imageOrigin) {
    if (m_dragDrop == nullptr) {
        return;
    }
    if (m_dropOutWatcher != nullptr) {
        m_dropOutWatcher->DragBegan();
    }
    const bool dropped = m_dragDrop->DoDrag(image, idsText, cursor, imageOrigin);
    if (m_dropOutWatcher != nullptr) {
        m_dropOutWatcher->DragEnded(dropped);
    }
}

void CMainFrame::OnDropOutTarget(WPARAM wParam) {
    const std::unique_ptr<std::string> path(reinterpret_cast<std::string*>(wParam));
    std::string content;
    // Only a file named exactly like the marker, holding this very drag's content, is read and deleted.
    if (path == nullptr || m_dragDrop == nullptr || !m_dragDrop->TakeMarkerCopy(*path, content)) {
        return;
    }
    if (m_dropOutWatcher != nullptr) {
        m_dropOutWatcher->MarkerTaken();  // its watches are needed no more
    }
    const std::string folder = path->substr(0, path->rfind('/') + 1);
    ::unlink(path->c_str());
    std::vector<CloudResourcePtr> resources;
    for (const std::string& id : MarkerIds(content)) {
        if (CloudResourcePtr resource =
                g_pCloudManager != nullptr ? g_pCloudManager->FindResourceById(id) : nullptr) {
            resources.push_back(std::move(resource));
        }
    }
    if (resources.empty()) {
        return;
    }
    const DropOutDownload plan = PlanDropOutDownload(resources);
    if (GetFreeSpace(folder) <= plan.totalSize) {
        ShowMsgWnd(L"MWSizeWarning.xml", "", "", 0, GetHWND());
        return;
    }
    const std::string target = folder + plan.localName;
    // The download moves its finished file over the old one, so a failed download leaves it as it was.
    if (IsRegularFile(target) && ShowMsgWnd(L"MWReplaceFile.xml", "", "", 0, GetHWND()) != UiLib::IDYES) {
        return;
    }
    CUIOperation download(this, true, UIOP_DOWNLOAD);
    auto* request = download.RequestAs<stDownloadReq>();
    request->localFolder = folder;
    request->localFileName = plan.localName;
    request->resources = std::move(resources);
    request->fileSize = plan.fileSize;
    PostOperation(std::move(download));
}
