// The file view's icon grid: columns and gap from the width, cell rectangles, the height the rows need,
// and the view laying its tiles out with them.
#include "client/ui/view/GridLayout.h"

#include "FileViewFixture.h"

using namespace file_view_test;
using UiLib::RECT;

namespace {

TEST(GridLayoutTest, ColumnsTakeTheWidthAndSpreadTheRestEvenly) {
    struct Case {
        int available;
        int itemWidth;
        int columns;
        int gap;
    };
    const Case cases[] = {
        {880, 120, 7, 6},  // 40 pixels left over between 7 columns
        {250, 120, 2, 10}, {240, 120, 2, 0},
        {239, 120, 1, 0},  {100, 120, 1, 0},  // narrower than one item: still one column
        {0, 120, 1, 0},    {1000, 1, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.available << " / " << c.itemWidth);
        const GridColumns grid = ComputeGridColumns(c.available, c.itemWidth);
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_EQ(grid.gap, c.gap);
    }
}

TEST(GridLayoutTest, CellsMoveWithScrollingGapAndPaddingAndRowsAreTenPixelsApart) {
    const RECT inner{10, 20, 890, 560};
    EXPECT_EQ(GridCellRect(inner, {0, 0}, {120, 145}, 6, 0, 0, {}), (RECT{10, 20, 130, 165}));
    EXPECT_EQ(GridCellRect(inner, {0, 50}, {120, 145}, 6, 2, 1, {3, 4, 9, 9}), (RECT{265, 129, 385, 274}));
    EXPECT_EQ(GridRequiredHeight(0, 145), 0);
    EXPECT_EQ(GridRequiredHeight(1, 145), 145);
    EXPECT_EQ(GridRequiredHeight(3, 145), 455);
    // A row count far beyond any folder stays within the int range instead of overflowing.
    EXPECT_GT(GridRequiredHeight(100000000, 145), 0);
}

class ViewGridTest : public FileViewTest {
protected:
    void ShowFiles(int count) {
        folder = MakeFolder("dir");
        std::vector<CloudResourcePtr> files;
        for (int i = 0; i < count; ++i) {
            files.push_back(MakeFile("f" + std::to_string(i)));
        }
        Fill(folder, files);
        View().SetViewMode(CIconViewUI::kIconMode);
        View().ShowFolder(folder, false);
        harness.Layout();
    }
    RECT TileRect(int index) { return View().GetTile(index)->GetPos(); }
    CloudFolderPtr folder;
};

// The view is 900 wide below a 37-pixel address bar, with a 10-pixel inset: 880 inner pixels hold 7
// columns 6 pixels apart.
TEST_F(ViewGridTest, TilesFillRowsOfTheInnerWidth) {
    ShowFiles(10);
    EXPECT_EQ(View().GetColumnCount(), 7);
    EXPECT_EQ(View().GetRowCount(), 2);
    EXPECT_EQ(TileRect(0), (RECT{10, 47, 130, 192}));
    EXPECT_EQ(TileRect(6), (RECT{766, 47, 886, 192}));
    EXPECT_EQ(TileRect(7), (RECT{10, 202, 130, 347}));
    EXPECT_EQ(View().GetTile(9)->GetColumn(), 2);
    EXPECT_EQ(View().GetTile(9)->GetRow(), 1);
    EXPECT_EQ(View().GetScrollRange().cy, 0);  // 300 pixels fit
}

TEST_F(ViewGridTest, RowsBeyondTheHeightGiveTheScrollRange) {
    ShowFiles(60);
    const int columns = View().GetColumnCount();
    const int rows = (60 + columns - 1) / columns;
    EXPECT_EQ(View().GetRowCount(), rows);
    const RECT view = View().GetPos();
    const int innerHeight = view.GetHeight() - 20;
    EXPECT_EQ(View().GetScrollRange().cy, rows * 155 - 10 - innerHeight);
    // The scroll bar took its width: the columns were counted on what is left.
    EXPECT_LT(TileRect(columns - 1).right, view.right - 10);
}

TEST_F(ViewGridTest, AnItemWiderThanTheViewGivesOneColumn) {
    ShowFiles(3);
    View().SetAttribute(L"itemsize", L"1000,145");
    harness.Layout();
    EXPECT_EQ(View().GetColumnCount(), 1);
    EXPECT_EQ(TileRect(2), (RECT{10, 47 + 2 * 155, 1010, 47 + 2 * 155 + 145}));
}

// Every listing gives the grid its cell size again; a cell size of 0 set meanwhile places nothing (and
// divides by nothing) until then.
TEST_F(ViewGridTest, AnItemSizeOfZeroPlacesNothing) {
    ShowFiles(3);
    const RECT before = TileRect(2);
    View().SetAttribute(L"itemsize", L"0,145");
    View().SetScrollPos({0, 0});
    harness.Layout();
    EXPECT_EQ(TileRect(2), before);
    View().SetAttribute(L"itemsize", L"120,0");
    View().SetPos(View().GetPos());
    EXPECT_EQ(TileRect(2), before);
}

TEST_F(ViewGridTest, TheListStacksRowsOfTheirFixedHeightOnePixelApart) {
    ShowFiles(3);
    View().SetViewMode(CIconViewUI::kListMode);
    harness.Layout();
    EXPECT_EQ(TileRect(0), (RECT{10, 47, 810, 72}));
    EXPECT_EQ(TileRect(2), (RECT{10, 47 + 2 * 26, 810, 47 + 2 * 26 + 25}));
}

}  // namespace
