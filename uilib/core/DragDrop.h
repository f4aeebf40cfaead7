#pragma once
// Drag and drop of local files between the desktop and the toolkit's windows. A window that takes
// drops registers an IUiDropTarget with the backend; a drag out of a window is run by the backend
// (IUiBackend::DoDragFiles). The effects keep their Windows values.
#include <cairo.h>

#include <string>
#include <vector>

#include "uilib/core/Geometry.h"

namespace UiLib {

constexpr UINT DROPEFFECT_NONE = 0;
constexpr UINT DROPEFFECT_COPY = 1;
constexpr UINT DROPEFFECT_MOVE = 2;
constexpr UINT DROPEFFECT_LINK = 4;

// One moment of a drag over a window.
struct UiDragInfo {
    POINT client;              // client coordinates of the registered window
    UINT keyState = 0;         // MK_CONTROL, MK_SHIFT, MK_ALT, MK_LBUTTON, MK_RBUTTON
    UINT allowedEffects = 0;   // DROPEFFECT_ values the source allows
    bool offersFiles = false;  // the drag carries a list of local files (text/uri-list)
};

// Told of every drag over its window, on the window's thread. Enter and over answer the effect to
// show (DROPEFFECT_NONE refuses the drop). Drop ends every drag that was not left; paths holds the
// local files and folders dropped (empty when the drag offered none). The source is never asked to
// delete what it dragged, whatever the target answered.
class IUiDropTarget {
public:
    virtual ~IUiDropTarget() = default;
    virtual UINT OnDragEnter(const UiDragInfo& info) = 0;
    virtual UINT OnDragOver(const UiDragInfo& info) = 0;
    virtual void OnDragLeave() = 0;
    virtual void OnDrop(const UiDragInfo& info, const std::vector<std::string>& paths) = 0;
};

// A drag of local files out of a window.
struct UiDragSource {
    std::vector<std::string> paths;    // absolute paths
    cairo_surface_t* image = nullptr;  // shown under the cursor during the drag; may be null
    POINT hotSpot;                     // the cursor's position inside the image
    UINT allowedEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE;
};

}  // namespace UiLib
