/*
 * Drop target and drag source of the main window. Entering a drag chooses its format and whether
 * it is allowed, later steps reuse that choice, and each step is reported to the listener. A drag
 * out writes a marker with a fresh token and remembers the content, so TakeMarker accepts one
 * matching copy during the drag or within the grace period after a drop.
 */
#include "client/ui/dragdrop/DragDropHandler.h"

#include <unistd.h>

#include <cerrno>

#include "client/LocalPaths.h"
#include "client/ui/dragdrop/DropMarker.h"
#include "common/Trace.h"
#include "platform/FileUtil.h"
#include "uilib/core/UiBackend.h"
#include "uilib/core/WindowFunctions.h"

using namespace UiLib;

CDragDropHandler::CDragDropHandler(HWND window) : m_hWnd(window) {
    UI_THREAD_ONLY();
    m_bRegistered = GetUiBackend().RegisterDropTarget(window, this);
    if (!m_bRegistered) {
        OutputDebugFormat("Drag Drop Init Failed :%d", 0);
    }
}

CDragDropHandler::~CDragDropHandler() {
    if (!m_dragContent.empty()) {
        ::unlink(DropMarkerPath().c_str());  // kept after a drop whose copy never came
    }
    // The backend may already be gone at shutdown, and a failed registration has nothing to
    // revoke.
    if (m_bRegistered && HasUiBackend()) {
        GetUiBackend().RevokeDropTarget(m_hWnd);
    }
}

void CDragDropHandler::Clear() {
    m_bAllowDrop = false;
    m_format = DropFormat::None;
}

UINT CDragDropHandler::OnDragEnter(const UiDragInfo& info) {
    // The format is chosen once on entering; OnDragOver and OnDrop reuse it with the keys of their
    // own moment.
    m_format = ChooseDropFormat(info);
    m_bAllowDrop = m_format != DropFormat::None;
    if (m_pListener != nullptr) {
        // The listener hears of every drag, whether it is allowed or not.
        m_pListener->OnDragIn(info.client.x, info.client.y);
    }
    return ChooseDropEffect(m_bAllowDrop, info.keyState, info.allowedEffects);
}

UINT CDragDropHandler::OnDragOver(const UiDragInfo& info) {
    const UINT effect = ChooseDropEffect(m_bAllowDrop, info.keyState, info.allowedEffects);
    if (m_pListener != nullptr) {
        m_pListener->OnDragOver(info.client.x, info.client.y);
    }
    return effect;
}

void CDragDropHandler::OnDragLeave() {
    if (m_pListener != nullptr) {
        m_pListener->OnDragOut();
    }
    Clear();
}

void CDragDropHandler::OnDrop(const UiDragInfo& info, const std::vector<std::string>& paths) {
    const bool accepted =
        ChooseDropEffect(m_bAllowDrop, info.keyState, info.allowedEffects) != DROPEFFECT_NONE &&
        m_format == DropFormat::FileList;
    // State is reset before the listener runs, so each drag starts again from OnDragEnter.
    Clear();
    if (accepted && m_pListener != nullptr && !paths.empty()) {
        m_pListener->OnDrop(paths, info.client.x, info.client.y);
    }
}

bool CDragDropHandler::DoDrag(cairo_surface_t* image, const std::string& idsText, POINT cursor,
                              POINT imageOrigin) {
    UI_THREAD_ONLY();
    const std::string marker = DropMarkerPath();
    // A second drag while one runs, or a missing work folder, is refused.
    if (marker.empty() || m_bDragRunning) {
        return false;
    }
    ::unlink(marker.c_str());
    // A new token per drag makes a copy of an earlier marker differ from this content.
    const std::string content = MarkerContent(MakeDragToken(), idsText);
    if (!MakePrivateFolder(GetTempWorkFolder()) || !WriteFileAtomically(marker, content)) {
        OutputDebugFormat("CDragDropHandler::DoDrag failed because createtemp file failed[%d].", errno);
        return false;
    }
    UiDragSource source;
    source.paths = {marker};
    source.image = image;
    source.hotSpot = {cursor.x - imageOrigin.x, cursor.y - imageOrigin.y};
    source.allowedEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // Set before DoDragFiles returns, so TakeMarker can accept a copy that arrives while the drag
    // still runs.
    m_dragContent = content;
    m_dropEndedMs = -1;
    m_bDragRunning = true;
    const UINT effect = GetUiBackend().DoDragFiles(m_hWnd, source);
    m_bDragRunning = false;
    const bool dropped = effect != DROPEFFECT_NONE;
    if (dropped) {
        m_dropEndedMs = GetUiTime();
    } else {
        m_dragContent.clear();
    }
    // After a drop the marker stays until its copy is taken: a file manager may copy it only once the
    // drop has ended, in a job of its own.
    if (m_dragContent.empty()) {
        ::unlink(marker.c_str());
    }
    return dropped;
}

bool CDragDropHandler::ExpectsMarker() const {
    // Example: a drop that ended at 10000 ms still counts at 14999 and no longer at 15000.
    const bool recent = m_bDragRunning || (m_dropEndedMs >= 0 && GetUiTime() - m_dropEndedMs < kDropGraceMs);
    return recent && !m_dragContent.empty();
}

bool CDragDropHandler::TakeMarker(const std::string& content) {
    UI_THREAD_ONLY();
    if (!ExpectsMarker() || content != m_dragContent) {
        return false;
    }
    m_dragContent.clear();
    // While the drag runs, the marker is still on offer and stays.
    if (!m_bDragRunning) {
        ::unlink(DropMarkerPath().c_str());  // its copy arrived: the drop needs it no more
    }
    return true;
}

bool CDragDropHandler::TakeMarkerCopy(const std::string& path, std::string& content) {
    UI_THREAD_ONLY();
    content.clear();
    // The name and time checks come before any file is read; content is cleared first, so an early
    // refusal leaves it empty.
    return IsDropMarkerPath(path) && ExpectsMarker() && ReadMarkerCopy(path, content) && TakeMarker(content);
}
