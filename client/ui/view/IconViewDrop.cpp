// What the view does with a drag over the main window and its drop: the folder tile under the cursor
// looks hot; the view's own drag marker dropped on a folder tile moves the selection there; local files
// and folders dropped anywhere are uploaded into the folder shown (the root in search mode).
#include <algorithm>
#include <memory>

#include "Modules/CloudTree.h"
#include "Modules/Records/OperationRecords.h"
#include "client/ui/dragdrop/DropMarker.h"
#include "client/ui/view/IconViewUI.h"
#include "client/ui/view/UploadChecks.h"
#include "platform/FileUtil.h"
#include "uilib/core/UiBackend.h"
#include "uilib/manager/PaintManager.h"

using namespace UiLib;

CIconUI* CIconViewUI::TileAt(POINT point) const {
    for (int i = 0; i < GetCount(); ++i) {
        CIconUI* tile = GetTile(i);
        if (tile->IsVisible() && tile->GetPos().Contains(point)) {
            return tile;
        }
    }
    return nullptr;
}

void CIconViewUI::SetHotTile(CIconUI* tile) {
    if (tile == m_pHotTile) {
        return;
    }
    if (m_pHotTile != nullptr) {
        m_pHotTile->SetHot(false);
    }
    if (tile != nullptr && tile->GetResource() &&
        tile->GetResource()->GetResourceKind() == RESOURCE_KIND_FOLDER) {
        tile->SetHot(true);
    }
    m_pHotTile = tile;
}

void CIconViewUI::OnDragOver(int x, int y) {
    UI_THREAD_ONLY();
    const POINT point{x, y};
    if (m_bDragPointKnown && point.x == m_lastDragPoint.x && point.y == m_lastDragPoint.y) {
        return;
    }
    m_bDragPointKnown = true;
    m_lastDragPoint = point;
    SetHotTile(TileAt(point));
}

void CIconViewUI::OnDragOut() {
    m_bDragPointKnown = false;
}

void CIconViewUI::OnDrop(const std::vector<std::string>& paths, int x, int y) {
    UI_THREAD_ONLY();
    m_bDragPointKnown = false;
    if (paths.size() == 1 && paths.front() == DropMarkerPath()) {
        DropMarkerAt({x, y});
        return;
    }
    UploadDropped(paths);
}

// The view's own drag dropped back on it: a move into the folder tile under the point, when that is a
// folder other than the one shown and not one of the moved tiles.
void CIconViewUI::DropMarkerAt(POINT point) {
    SetHotTile(TileAt(point));
    if (m_pHotTile == nullptr || m_selection.empty() || m_pHotTile->IsSelected() ||
        !m_pHotTile->GetResource() || m_pHotTile->GetResource()->GetResourceKind() != RESOURCE_KIND_FOLDER ||
        m_pHotTile->GetResource() == m_folder) {
        return;
    }
    MoveSelectionTo(std::static_pointer_cast<CCloudFolder>(m_pHotTile->GetResource()));
}

void CIconViewUI::MoveSelectionTo(const CloudFolderPtr& target) {
    UI_THREAD_ONLY();
    if (m_selection.empty() || target == nullptr || target == m_folder) {
        return;
    }
    CUIOperation move(m_pListener, true, UIOP_MOVE);
    auto* request = move.RequestAs<stMoveResourceReq>();
    for (const CIconUI* tile : m_selection) {
        if (tile->GetResource()) {
            request->resources.push_back(tile->GetResource());
        }
    }
    request->sourceFolder = m_folder;
    request->targetFolder = target;
    if (m_bSearchMode) {
        // The moved items leave the kept results (a sort of the results shows them no more).
        for (const CloudResourcePtr& moved : request->resources) {
            m_searchResults.erase(std::remove(m_searchResults.begin(), m_searchResults.end(), moved),
                                  m_searchResults.end());
        }
    }
    Post(move);
}

// Local files and folders: each folder is uploaded whole under a name no tile shows; each file passes
// the upload checks (one batch: the free space is shared). The message boxes of refusals run loops in
// which results may change the view, so the folder shown and the tiles are read again for every path.
void CIconViewUI::UploadDropped(const std::vector<std::string>& paths) {
    if (m_bSearchMode && m_pOwner != nullptr) {
        m_pOwner->ShowFolder(GetCachedRoot(), true, false);
    }
    CUploadChecks checks(m_uploadLimits(), *this, m_pManager != nullptr ? m_pManager->GetPaintWindow() : 0);
    for (const std::string& path : paths) {
        const size_t slash = path.rfind('/');
        const CloudFolderPtr folder = m_bSearchMode ? GetCachedRoot() : m_folder;
        if (slash == std::string::npos || slash + 1 == path.size() || folder == nullptr) {
            continue;
        }
        const std::string name = path.substr(slash + 1);
        if (IsFolder(path)) {
            UploadFolder(path, FreeNameInView(name), folder);
            continue;
        }
        std::int64_t size = 0;
        if (!checks.Accept(path, folder->GetResourceId(), name, size)) {
            continue;
        }
        Post(MakeFileUpload(m_pListener, path, size, folder, folder->GetResourceId()));
    }
}

void CIconViewUI::UploadFolder(const std::string& path, const std::string& cloudName,
                               const CloudFolderPtr& folder) {
    CUIOperation upload(m_pListener, true, UIOP_UPLOADDIR);
    auto* request = upload.RequestAs<stUploadReq>();
    request->fileName = cloudName;
    request->localFolder = path;
    request->parentFolder = folder;
    Post(upload);
}
