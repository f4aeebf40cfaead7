#pragma once
// CDragDropHandler: the main window's drop target and the source of drags out of the file view. It takes
// drags of local files (DropRules.h), shows the effect that the keys and the source allow, and reports enter,
// movement, leave and drop to the file view through CDragMouseListener. A source is never told that anything
// was moved, so it never deletes what it dragged (the backend answers every drop that way). Registered while
// it lives.
//
// A drag out offers the marker file (DropMarker.h) in place of the cloud items; the content of the
// marker is remembered, so the main window acts only on a copy of this very drag, while it runs or a few
// seconds after it ended with a drop, and only once. User-interface thread only.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/ui/dragdrop/DragMouseListener.h"
#include "client/ui/dragdrop/DropRules.h"
#include "platform/WindowTypes.h"
#include "uilib/core/DragDrop.h"

class CDragDropHandler : public UiLib::IUiDropTarget {
public:
    // Registers the top-level window; when that fails a trace line says so and drops are not taken.
    explicit CDragDropHandler(HWND window);
    ~CDragDropHandler() override;
    CDragDropHandler(const CDragDropHandler&) = delete;
    CDragDropHandler& operator=(const CDragDropHandler&) = delete;

    bool IsRegistered() const { return m_bRegistered; }
    void SetListener(CDragMouseListener* listener) { m_pListener = listener; }

    // How long after a drag that ended with a drop a copy of its marker is still taken.
    static constexpr std::int64_t kDropGraceMs = 5000;

    // Writes the marker with a new token and the ids text into the work folder and drags it out with the
    // image (the cursor at cursor - imageOrigin inside it). A drag that ended without a drop deletes it;
    // after a drop it stays for a file manager that copies once the drop has ended (in a job of its own)
    // until its copy is taken, the next drag or the handler's end. False when the marker cannot be
    // written (no drag) or the drag ended without a drop.
    bool DoDrag(cairo_surface_t* image, const std::string& idsText, UiLib::POINT cursor,
                UiLib::POINT imageOrigin);
    // True once for the content of the running drag's marker, or of the last drag that ended with a drop
    // less than kDropGraceMs ago; false for anything else.
    bool TakeMarker(const std::string& content);
    // True while a copy of a marker could still be taken (a file is read only then).
    bool ExpectsMarker() const;
    // A copy of the marker that the watcher found: read only while a copy is expected and only when the
    // path's last component is exactly the marker's name, as a regular file (ReadMarkerCopy), then taken
    // when it is this drag's (TakeMarker). True with its content when taken; the copy itself stays.
    bool TakeMarkerCopy(const std::string& path, std::string& content);
    bool IsDragRunning() const { return m_bDragRunning; }

    // IUiDropTarget
    UINT OnDragEnter(const UiLib::UiDragInfo& info) override;
    UINT OnDragOver(const UiLib::UiDragInfo& info) override;
    void OnDragLeave() override;
    void OnDrop(const UiLib::UiDragInfo& info, const std::vector<std::string>& paths) override;

private:
    void Clear();

    HWND m_hWnd;
    bool m_bRegistered = false;
    bool m_bAllowDrop = false;
    DropFormat m_format = DropFormat::None;
    CDragMouseListener* m_pListener = nullptr;
    bool m_bDragRunning = false;
    std::string m_dragContent;        // the marker's content of the running or last drag; "" once taken
    std::int64_t m_dropEndedMs = -1;  // when the last drag ended with a drop; -1: it did not
};
