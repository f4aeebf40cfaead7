#include "uilib/layout/TileLayout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "uilib/core/UiString.h"

namespace UiLib {

namespace {
// Products of counts and sizes are taken in 64 bits and kept within half the int range, so that a
// skin's extreme sizes or a very long list cannot overflow them (or the rectangles built from them).
int Bounded(std::int64_t value) {
    constexpr std::int64_t kLimit = std::numeric_limits<int>::max() / 2;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}
}  // namespace

void* CTileLayoutUI::GetInterface(const std::wstring& name) {
    return name == L"TileLayout" ? this : CContainerUI::GetInterface(name);
}

void CTileLayoutUI::SetItemSize(SIZE size) {
    m_szItem = size;
    NeedUpdate();
}

void CTileLayoutUI::SetColumns(int columns) {
    m_nColumns = std::max(1, columns);
    NeedUpdate();
}

void CTileLayoutUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    RECT inner = InnerRect();
    int pad = m_iChildPadding;
    int columns = m_nColumns;
    int cellWidth = 0;
    if (m_szItem.cx > 0) {
        cellWidth = m_szItem.cx;
        // A negative child padding can eat the whole cell: then the tiles stand in one column.
        int step = cellWidth + pad;
        columns = step > 0 ? std::max(1, (inner.GetWidth() + pad) / step) : 1;
    } else {
        cellWidth = Bounded(
            std::max<std::int64_t>(0, (inner.GetWidth() - std::int64_t{columns - 1} * pad) / columns));
    }
    int cellHeight = m_szItem.cy > 0 ? m_szItem.cy : cellWidth;
    int scrollY = GetScrollPos().cy;
    int index = 0;
    for (CControlUI* item : m_items) {
        if (!item->IsVisible() || item->IsFloat()) {
            continue;
        }
        int column = index % columns;
        int row = index / columns;
        ++index;
        int left = Bounded(inner.left + std::int64_t{column} * (cellWidth + pad));
        int top = Bounded(inner.top + std::int64_t{row} * (cellHeight + pad) - scrollY);
        RECT padding = item->GetPadding();
        item->SetPos({left + padding.left, top + padding.top, left + cellWidth - padding.right,
                      top + cellHeight - padding.bottom},
                     needInvalidate);
    }
    PlaceFloatingItems();
    int rows = (index + columns - 1) / columns;
    ProcessScrollBar(inner, 0, rows > 0 ? Bounded(std::int64_t{rows} * (cellHeight + pad) - pad) : 0);
}

void CTileLayoutUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"itemsize") {
        SetItemSize(ParseSize(value));
    } else if (name == L"columns") {
        SetColumns(ParseSize(value).cx);
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

}  // namespace UiLib
