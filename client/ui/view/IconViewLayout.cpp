// The file view's layout (icon grid or list), scrolling with its page requests, and painting.
#include <cairo.h>

#include "Modules/Records/OperationRecords.h"
#include "client/CloudManager.h"
#include "client/ui/view/GridLayout.h"
#include "client/ui/view/IconViewUI.h"
#include "common/Trace.h"
#include "uilib/layout/LinearLayout.h"
#include "uilib/render/RenderEngine.h"

using namespace UiLib;

namespace {

constexpr std::uint32_t kBandFillColor = 0x5F3399FF;
constexpr std::uint32_t kBandFrameColor = 0xFF3399FF;
constexpr std::uint32_t kRenameFrameColor = 0xFF000000;
// Share of the vertical scroll range past which SetScrollPos asks for the next page: with a range
// of 1000, any position from 900 on qualifies.
constexpr double kPagingThreshold = 0.9;

}  // namespace

// The base class stores the new rect first, so InnerRect already reflects it when the tiles are
// laid out for the current mode.
void CIconViewUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    const RECT inner = InnerRect();
    if (m_viewMode == kIconMode) {
        LayoutGrid(inner, needInvalidate);
    } else {
        LayoutList(inner, needInvalidate);
    }
}

void CIconViewUI::LayoutGrid(const RECT& inner, bool needInvalidate) {
    // With a zero item size, as an "itemsize" attribute missing a number leaves it, the grid
    // places nothing and the scrollbar is left as it was.
    if (m_itemSize.cx <= 0 || m_itemSize.cy <= 0) {
        return;
    }
    // Columns come from the whole scrollable width, which is the inner width plus the horizontal
    // scroll range, so the column count does not change as the view scrolls sideways.
    const GridColumns grid = ComputeGridColumns(inner.GetWidth() + GetScrollRange().cx, m_itemSize.cx);
    const SIZE scroll = GetScrollPos();
    int column = 0;
    int row = 0;
    int rows = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CIconUI* tile = GetTile(i);
        if (!tile->IsVisible()) {
            continue;
        }
        if (tile->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        // rows counts only rows holding a tile: with 6 tiles in 3 columns, row has already moved
        // on to 2 after the last tile, yet rows stays 2.
        rows = row + 1;
        tile->SetPos(GridCellRect(inner, scroll, m_itemSize, grid.gap, column, row, tile->GetPadding()),
                     needInvalidate);
        // The recorded cell is what TileAtCell and NavigateGrid use to find the tile above or
        // below.
        tile->SetGridCell(column, row);
        if (++column == grid.columns) {
            column = 0;
            ++row;
        }
    }
    // The column and row counts are kept for arrow-key navigation, and the scrollbar gets the
    // height that this many rows need.
    m_columnCount = grid.columns;
    m_rowCount = rows;
    ProcessScrollBar(inner, 0, GridRequiredHeight(rows, m_itemSize.cy));
}

void CIconViewUI::LayoutList(const RECT& inner, bool needInvalidate) {
    std::vector<LinearPlacement> placements;
    // Tiles are stacked vertically, shifted by the vertical scroll position; the return value is
    // the total height the list needs.
    const int needed = ArrangeLinear(m_items, inner, true, m_iChildPadding, GetScrollPos().cy, placements);
    for (const LinearPlacement& placement : placements) {
        placement.control->SetPos(placement.rect, needInvalidate);
    }
    PlaceFloatingItems();
    ProcessScrollBar(inner, 0, needed);
}

void CIconViewUI::SetScrollPos(SIZE pos) {
    CContainerUI::SetScrollPos(pos);
    const int range = GetScrollRange().cy;
    const int position = GetScrollPos().cy;
    // The next page is asked for only when the position is past 90% of a non-zero range, no page
    // request is pending, a folder is shown, and its loaded children are fewer or more than its
    // total count.
    if (range != 0 && range * kPagingThreshold <= position && !m_bLoading && m_folder &&
        static_cast<int>(m_folder->GetChildCount()) != m_folder->GetTotalCount()) {
        LoadMoreItems();
    }
}

// Asks for the next page of the folder shown; no further page is asked for until this one arrived or
// failed, or another folder is shown.
void CIconViewUI::LoadMoreItems() {
    OutputDebugFormat("LoadMoreItems Entered!");
    // The flag is set before posting; AppendPage, EndPageRequest, ShowSearchResults and ShowFolder
    // for another folder clear it again.
    m_bLoading = true;
    CUIOperation operation(m_pListener, true, UIOP_LOADMORE, false);
    auto* request = operation.RequestAs<stTravelDirReq>();
    request->folder = m_folder;
    request->parentId = m_folder->GetResourceId();
    request->page = m_folder->GetCurrentPage() + 1;
    Post(operation);
}

// Without a cloud manager the operation is never queued, so it is handed to Release here instead.
void CIconViewUI::Post(CUIOperation operation) const {
    if (g_pCloudManager != nullptr) {
        g_pCloudManager->PostTaskCommond(operation);
    } else {
        operation.Release();
    }
}

void CIconViewUI::DoPaint(cairo_t* cr, const RECT& rcPaint) {
    // The tiles are painted first, so the band and the rename frame are drawn on top of them.
    CContainerUI::DoPaint(cr, rcPaint);
    PaintBand(cr, rcPaint);
    if (m_bRenaming) {
        CRenderEngine::DrawRect(cr, m_renameFrame, 1, kRenameFrameColor);
    }
}

void CIconViewUI::PaintBand(cairo_t* cr, const RECT& rcPaint) {
    if (!m_bBandShown) {
        return;
    }
    const RECT shown = m_band.Intersect(rcPaint);
    if (shown.IsEmpty()) {
        return;
    }
    // The clipped band is remembered so that MoveRubberBand and EndMouseGesture can invalidate
    // exactly what was drawn last time.
    m_paintedBand = shown;
    CRenderEngine::DrawColor(cr, shown, kBandFillColor);
    CRenderEngine::DrawRect(cr, shown, 1, kBandFrameColor);
}
