#pragma once
// Children in a grid of equal cells, row by row: the cell size comes from "itemsize" (the
// number of columns then follows from the width) or from "columns" (the cells share the width).
// Scrolls vertically when the rows need more height.
#include "uilib/layout/Container.h"

namespace UiLib {

class CTileLayoutUI : public CContainerUI {
public:
    std::wstring GetClass() const override { return L"TileLayoutUI"; }
    void* GetInterface(const std::wstring& name) override;
    SIZE GetItemSize() const { return m_szItem; }
    void SetItemSize(SIZE size);
    int GetColumns() const { return m_nColumns; }
    void SetColumns(int columns);
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

private:
    SIZE m_szItem;
    int m_nColumns = 1;
};

}  // namespace UiLib
