#pragma once
// The icon grid of the file view: cells of the item size in rows 10 pixels apart, as many columns as
// fit, the width left over spread evenly between the columns.
#include "uilib/core/Geometry.h"

inline constexpr int kGridRowSpacing = 10;

struct GridColumns {
    int columns = 1;
    int gap = 0;  // pixels between two columns
};

// Columns and gap for the available width (the inner width plus the horizontal scroll range). At least
// one column; the gap is 0 with one column. itemWidth must be above 0.
GridColumns ComputeGridColumns(int availableWidth, int itemWidth);

// The rectangle of the cell at column and row: inner is the view's inner rectangle, scroll its scroll
// position, padding the tile's padding (only its left and top move the cell).
UiLib::RECT GridCellRect(const UiLib::RECT& inner, UiLib::SIZE scroll, UiLib::SIZE item, int gap, int column,
                         int row, const UiLib::RECT& padding);

// Height that the rows need: rows x (item height + spacing) less the spacing after the last row; 0 for
// no rows.
int GridRequiredHeight(int rows, int itemHeight);
