#include "client/ui/view/GridLayout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Products of counts and sizes are taken in 64 bits and kept within half the int range, so a very long
// folder cannot overflow the rectangles built from them.
int Bounded(std::int64_t value) {
    constexpr std::int64_t kLimit = std::numeric_limits<int>::max() / 2;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

}  // namespace

GridColumns ComputeGridColumns(int availableWidth, int itemWidth) {
    GridColumns grid;
    grid.columns = std::max(1, availableWidth / itemWidth);
    if (grid.columns > 1) {
        grid.gap = (availableWidth - grid.columns * itemWidth) / (grid.columns - 1);
    }
    return grid;
}

UiLib::RECT GridCellRect(const UiLib::RECT& inner, UiLib::SIZE scroll, UiLib::SIZE item, int gap, int column,
                         int row, const UiLib::RECT& padding) {
    const int x =
        Bounded(std::int64_t{inner.left} - scroll.cx + std::int64_t{column} * (item.cx + gap) + padding.left);
    const int y = Bounded(std::int64_t{inner.top} - scroll.cy +
                          std::int64_t{row} * (item.cy + kGridRowSpacing) + padding.top);
    return {x, y, x + item.cx, y + item.cy};
}

int GridRequiredHeight(int rows, int itemHeight) {
    if (rows <= 0) {
        return 0;
    }
    return Bounded(std::int64_t{rows} * (itemHeight + kGridRowSpacing) - kGridRowSpacing);
}
