// The file view's selection: clicks, Ctrl and Shift, Ctrl+A, the rubber band and the arrow keys.
#include <algorithm>

#include "client/ui/view/IconViewUI.h"
#include "client/ui/view/ReservedFolders.h"
#include "uilib/core/WindowFunctions.h"
#include "uilib/manager/PaintManager.h"

using namespace UiLib;

void CIconViewUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
            if (event.pSender == this) {
                // Only a press on the background, where the sender is the view itself, starts a
                // band; presses on tiles arrive as UIEVENT_CUSTOM.
                BeginRubberBand(event.ptMouse);
            }
            return;
        case UIEVENT_MOUSEMOVE:
            // While a band is armed, moves resize it; otherwise a move may turn a pressed tile
            // into a drag.
            if (m_bBandArmed) {
                MoveRubberBand(event.ptMouse);
            } else {
                MoveArmedDrag(event.ptMouse);
            }
            return;
        case UIEVENT_BUTTONUP:
            // A release disarms any pending drag before the band is ended.
            m_bDragArmed = false;
            EndMouseGesture(event.ptMouse);
            return;
        case UIEVENT_CONTEXTMENU:
            if (event.pSender == this) {
                ShowViewMenu(event.ptMouse);
            }
            return;
        case UIEVENT_KEYDOWN:
            // GetKeyState is negative while Ctrl is held down.
            if (event.chKey == 'A' && GetKeyState(VK_CONTROL) < 0) {
                SelectAll();
                return;
            }
            break;
        case UIEVENT_CUSTOM:  // a tile was pressed
            ArmDrag(static_cast<CIconUI*>(event.pSender), event.ptMouse);
            return;
        default:
            break;
    }
    // Keys other than Ctrl+A, and events not handled above, go to the container.
    CContainerUI::DoEvent(event);
}

void CIconViewUI::TellSelectionCount() {
    if (m_pOwner != nullptr) {
        m_pOwner->ShowSelectionCount(static_cast<int>(m_selection.size()));
    }
}

void CIconViewUI::ClearSelection() {
    for (CIconUI* tile : m_selection) {
        tile->SetStates(false, false);
    }
    m_selection.clear();
}

void CIconViewUI::ForgetFocusedTile() {
    if (m_pFocusedTile != nullptr) {
        m_pFocusedTile->SetStates(false, false);
        m_pFocusedTile = nullptr;
    }
}

// An exclusive select replaces the selection; a non-exclusive one toggles the tile in or out.
// Either way the tile's index becomes the anchor for Shift ranges and the arrow keys.
void CIconViewUI::SelectItem(CIconUI* tile, bool exclusive) {
    if (tile == nullptr) {
        return;
    }
    // Any focus frame left by BeginRubberBand is cleared first.
    ForgetFocusedTile();
    const auto found = std::find(m_selection.begin(), m_selection.end(), tile);
    if (exclusive) {
        for (CIconUI* other : m_selection) {
            if (other != tile) {
                other->SetStates(false, false);
            }
        }
        m_selection.assign(1, tile);
        tile->SetStates(false, true);
    } else if (found == m_selection.end()) {
        tile->SetStates(false, true);
        m_selection.push_back(tile);
    } else {
        tile->SetStates(false, false);
        m_selection.erase(found);
    }
    m_anchor = tile->GetIndex();
    TellSelectionCount();
}

void CIconViewUI::SelectRange(int index) {
    ClearSelection();
    // The range runs between the anchor and index in either order, clamped to existing tiles: with
    // anchor 5 and index 2, tiles 2 to 5 are selected, and the anchor stays at 5.
    const int first = std::max(0, std::min(m_anchor, index));
    const int last = std::min(GetCount() - 1, std::max(m_anchor, index));
    for (int i = first; i <= last; ++i) {
        CIconUI* tile = GetTile(i);
        tile->SetStates(false, true);
        m_selection.push_back(tile);
    }
    TellSelectionCount();
}

void CIconViewUI::SelectIndex(int index) {
    SelectItem(GetTile(index), true);
}

void CIconViewUI::SelectAll() {
    for (int i = 0; i < GetCount(); ++i) {
        CIconUI* tile = GetTile(i);
        // Tiles already selected are skipped so none is added twice; they stay at the front in
        // their earlier order.
        if (!tile->IsSelected()) {
            tile->SetStates(false, true);
            m_selection.push_back(tile);
        }
    }
    TellSelectionCount();
}

bool CIconViewUI::SelectionHasSpecialFolder() const {
    return std::any_of(m_selection.begin(), m_selection.end(), [this](const CIconUI* tile) {
        // In search mode a tile also counts when its resource's name is a special folder name.
        return tile->IsSpecialFolder() ||
               (m_bSearchMode && tile->GetResource() && IsSpecialFolderName(tile->GetResource()->GetName()));
    });
}

// A press on the background arms the band; the first selected tile keeps the focus frame meanwhile.
void CIconViewUI::BeginRubberBand(POINT point) {
    // m_anchor is reset to 0, so Shift and the arrow keys work from the first tile after a band.
    m_bBandArmed = true;
    m_bandAnchor = point;
    if (!m_selection.empty()) {
        // The first selected tile keeps a focus frame (first state on, second off) while the rest
        // lose their selection.
        m_pFocusedTile = m_selection.front();
        ClearSelection();
        m_pFocusedTile->SetStates(true, false);
    }
    m_anchor = 0;
    TellSelectionCount();
}

void CIconViewUI::MoveRubberBand(POINT point) {
    m_bBandShown = true;
    m_bandCurrent = point;
    // The band is normalised so that left is at most right and top at most bottom, whichever way
    // the mouse moved.
    m_band = {std::min(m_bandAnchor.x, point.x), std::min(m_bandAnchor.y, point.y),
              std::max(m_bandAnchor.x, point.x), std::max(m_bandAnchor.y, point.y)};
    // The selection is rebuilt on every move from the visible tiles the band touches, so tiles the
    // band leaves again drop out.
    ClearSelection();
    ForgetFocusedTile();
    for (int i = 0; i < GetCount(); ++i) {
        CIconUI* tile = GetTile(i);
        if (tile->IsVisible() && tile->GetPos().Intersects(m_band)) {
            tile->SetStates(false, true);
            m_selection.push_back(tile);
        }
    }
    TellSelectionCount();
    if (m_pManager != nullptr) {
        // The union of the previously painted band and the new one is invalidated, clipped to the
        // view, so a shrinking band is erased.
        m_pManager->Invalidate(m_paintedBand.Union(m_band).Intersect(m_rcItem));
    }
}

void CIconViewUI::EndMouseGesture(POINT point) {
    m_bBandArmed = false;
    m_bBandShown = false;
    m_bandCurrent = point;
    // Only the band drawn last is invalidated, which erases it because m_bBandShown is now false.
    if (m_pManager != nullptr && !m_paintedBand.IsEmpty()) {
        m_pManager->Invalidate(m_paintedBand);
    }
}

void CIconViewUI::OpenSelected() {
    // Open acts only when exactly one tile is selected.
    if (m_selection.size() == 1) {
        OpenItem(m_selection.front());
    }
}

void CIconViewUI::OnNavigationKey(UINT key) {
    if (GetCount() == 0) {
        return;
    }
    if (m_viewMode == kIconMode) {
        NavigateGrid(key);
    } else {
        NavigateList(key);
    }
}

CIconUI* CIconViewUI::TileAtCell(int column, int row) const {
    for (int i = 0; i < GetCount(); ++i) {
        CIconUI* tile = GetTile(i);
        // Floating tiles are skipped because LayoutGrid gives them no cell.
        if (tile->IsVisible() && !tile->IsFloat() && tile->GetColumn() == column && tile->GetRow() == row) {
            return tile;
        }
    }
    return nullptr;
}

void CIconViewUI::NavigateGrid(UINT key) {
    const int last = GetCount() - 1;
    // The anchor is clamped, so a stale anchor still names a tile whose row and column are read.
    CIconUI* anchor = GetTile(std::clamp(m_anchor, 0, last));
    switch (key) {
        case VK_LEFT:
            if (m_anchor > 0) {
                // Left and right move by index, which wraps across row ends because indices run
                // row by row.
                SelectIndex(--m_anchor);
            }
            break;
        case VK_RIGHT:
            if (m_anchor < last) {
                SelectIndex(++m_anchor);
            }
            break;
        case VK_UP:
            if (anchor->GetRow() >= 1) {
                // When no tile sits in the cell above, TileAtCell gives null and SelectItem
                // ignores it.
                SelectItem(TileAtCell(anchor->GetColumn(), anchor->GetRow() - 1), true);
            }
            break;
        case VK_DOWN:
            if (anchor->GetRow() < m_rowCount - 1) {
                CIconUI* below = TileAtCell(anchor->GetColumn(), anchor->GetRow() + 1);
                // A short last row is handled: with 3 columns and 7 tiles, Down from index 4
                // (column 1, row 1) finds cell (1, 2) empty and selects tile 6.
                SelectItem(below != nullptr ? below : GetTile(last), true);
            }
            break;
        default:
            break;
    }
}

void CIconViewUI::NavigateList(UINT key) {
    if (key == VK_UP) {
        if (m_anchor > 0) {
            --m_anchor;
        }
        // Up on the first tile reselects it, while Down on the last tile does nothing.
        SelectIndex(m_anchor);
    } else if (key == VK_DOWN && m_anchor < GetCount() - 1) {
        SelectIndex(++m_anchor);
    }
}
