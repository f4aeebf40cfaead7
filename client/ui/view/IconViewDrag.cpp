// Dragging tiles out of the view: a press on a tile arms the drag, a move of more than 5 pixels starts
// it with the picture of the selected tiles and the ids of their resources (the owner runs the drag).
// Special folders are never dragged.
#include <cairo.h>

#include <algorithm>
#include <cstdlib>

#include "client/ui/dragdrop/DropMarker.h"
#include "client/ui/view/IconViewUI.h"
#include "platform/WindowMessages.h"
#include "uilib/core/UiBackend.h"
#include "uilib/manager/PaintManager.h"

using namespace UiLib;

void CIconViewUI::ArmDrag(CIconUI* tile, POINT point) {
    if (tile == nullptr || tile->IsSpecialFolder() || SelectionHasSpecialFolder()) {
        return;
    }
    m_bDragArmed = true;
    m_dragPress = point;
    m_pHotTile = tile;
}

void CIconViewUI::MoveArmedDrag(POINT point) {
    if (!m_bDragArmed || m_bDragging || m_bBandArmed || m_pHotTile == nullptr ||
        (std::abs(point.x - m_dragPress.x) <= kDragThreshold &&
         std::abs(point.y - m_dragPress.y) <= kDragThreshold)) {
        return;
    }
    if (std::find(m_selection.begin(), m_selection.end(), m_pHotTile) == m_selection.end()) {
        SelectItem(m_pHotTile, true);
    }
    m_bDragging = true;
    StartDrag(point);
    m_bDragging = false;
    m_bDragArmed = false;
    // The drag took the button's release: the pressed tile hears one now.
    if (m_pManager != nullptr) {
        SendMessage(m_pManager->GetPaintWindow(), WM_LBUTTONUP, 0, 0);
    }
}

void CIconViewUI::StartDrag(POINT point) {
    UI_THREAD_ONLY();
    if (m_selection.empty() || m_pOwner == nullptr) {
        return;
    }
    RECT bounds = m_selection.front()->GetPos();
    std::vector<std::string> ids;
    for (CIconUI* tile : m_selection) {
        bounds = bounds.Union(tile->GetPos());
        ids.push_back(tile->GetResourceId());
    }
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, bounds.GetWidth()),
                                                        std::max(1, bounds.GetHeight()));
    cairo_t* cr = cairo_create(image);
    for (CIconUI* tile : m_selection) {
        const UiImage snapshot = tile->GetSnapshot();
        if (!snapshot.IsNull()) {
            cairo_set_source_surface(cr, snapshot.Surface(), tile->GetPos().left - bounds.left,
                                     tile->GetPos().top - bounds.top);
            cairo_paint(cr);
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(image);
    m_pOwner->StartDragOut(image, MarkerIdsText(ids), point, {bounds.left, bounds.top});
    cairo_surface_destroy(image);
}
