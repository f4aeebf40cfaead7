// Selecting in the file view: clicks with and without Ctrl and Shift, Ctrl+A, the rubber band and the
// arrow keys of both view modes; the owner hears the count after each change.
#include "FileViewFixture.h"

using namespace file_view_test;
using UiLib::VK_CONTROL;
using UiLib::VK_DOWN;
using UiLib::VK_LEFT;
using UiLib::VK_RIGHT;
using UiLib::VK_SHIFT;
using UiLib::VK_UP;

namespace {

using Ids = std::vector<std::string>;

class FileViewSelectionTest : public FileViewTest {
protected:
    void SetUp() override {
        auto folder = MakeFolder("dir");
        std::vector<CloudResourcePtr> files;
        for (int i = 0; i < 10; ++i) {
            files.push_back(MakeFile(std::to_string(i)));
        }
        Fill(folder, files);
        View().ShowFolder(folder, false);
        harness.Layout();
    }
    void ClickTile(int index, UINT modifier = 0, UINT second = 0) {
        const UiLib::POINT at = harness.Centre(index);
        for (UINT key : {modifier, second}) {
            if (key != 0) {
                ui.SetModifier(key, true);
            }
        }
        ui.Click(harness.window, at.x, at.y);
        ui.SetModifier(VK_CONTROL, false);
        ui.SetModifier(VK_SHIFT, false);
    }
    std::uint32_t Pixel(int x, int y) { return ui.PixelAt(harness.window, x, y); }
};

TEST_F(FileViewSelectionTest, ClicksSelectToggleAndExtendFromTheAnchor) {
    ClickTile(2);
    EXPECT_EQ(SelectedIds(View()), (Ids{"2"}));
    ClickTile(4, VK_CONTROL);
    EXPECT_EQ(SelectedIds(View()), (Ids{"2", "4"}));
    ClickTile(2, VK_CONTROL);  // deselected, and the anchor of the next range
    EXPECT_EQ(SelectedIds(View()), (Ids{"4"}));
    ClickTile(6, VK_SHIFT);
    EXPECT_EQ(SelectedIds(View()), (Ids{"2", "3", "4", "5", "6"}));
    ClickTile(0, VK_SHIFT);  // the anchor stays on 2
    EXPECT_EQ(SelectedIds(View()), (Ids{"0", "1", "2"}));
    ClickTile(9, VK_SHIFT, VK_CONTROL);  // Ctrl wins: a toggle
    EXPECT_EQ(SelectedIds(View()), (Ids{"0", "1", "2", "9"}));
    EXPECT_EQ(harness.owner.selectionCounts, (std::vector<int>{1, 2, 1, 5, 3, 4}));
    EXPECT_TRUE(View().GetTile(1)->GetResource()->IsSelected());
    EXPECT_FALSE(View().GetTile(5)->GetResource()->IsSelected());

    ui.SetModifier(VK_CONTROL, true);
    ui.KeyDown(harness.window, 'A');
    ui.SetModifier(VK_CONTROL, false);
    EXPECT_EQ(View().GetSelection().size(), 10u);
    EXPECT_EQ(harness.owner.selectionCounts.back(), 10);
}

TEST_F(FileViewSelectionTest, ReleasingOutsideThePressedTileChangesNoSelection) {
    ClickTile(1);
    // Within the drag threshold: a longer move would drag the pressed tile out.
    harness.Layout();
    const UiLib::RECT pressed = View().GetTile(3)->GetPos();
    const UiLib::POINT from{pressed.left + 10, pressed.bottom - 2};
    const UiLib::POINT to{pressed.left + 10, pressed.bottom + 3};
    ui.MouseMove(harness.window, from.x, from.y);
    ui.MouseDown(harness.window, from.x, from.y);
    ui.MouseMove(harness.window, to.x, to.y);
    ui.MouseUp(harness.window, to.x, to.y);
    EXPECT_EQ(SelectedIds(View()), (Ids{"1"}));
}

// The band selects every tile it touches, in position order; the tile that was selected keeps only the
// focus frame once the band starts, and loses it when the band moves.
TEST_F(FileViewSelectionTest, TheRubberBandSelectsTheTilesItTouches) {
    ClickTile(0);
    const int right = View().GetTile(0)->GetPos().right;
    ui.MouseMove(harness.window, right + 40, 500);
    ui.MouseDown(harness.window, right + 40, 500);
    EXPECT_TRUE(View().GetSelection().empty());
    EXPECT_TRUE(View().GetTile(0)->IsFocusedTile());
    EXPECT_EQ(harness.owner.selectionCounts.back(), 0);

    const int top = View().GetTile(2)->GetPos().top + 5;
    ui.MouseMove(harness.window, 400, top);
    EXPECT_EQ(SelectedIds(View()), (Ids{"2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_FALSE(View().GetTile(0)->IsFocusedTile());
    EXPECT_EQ(harness.owner.selectionCounts.back(), 8);
    const std::uint32_t band = Pixel(right + 20, 400);  // inside the band, beside the rows
    EXPECT_NE(band, 0xFFFFFFFFu);
    EXPECT_EQ(band & 0xFF, 0xFFu);  // the band's blue over white

    ui.MouseUp(harness.window, 400, top);
    EXPECT_EQ(Pixel(right + 20, 400), 0xFFFFFFFFu);
    EXPECT_EQ(View().GetSelection().size(), 8u);
}

struct ArrowCase {
    int mode;
    int start;
    UINT key;
    int selected;  // -1: the start stays selected
};

TEST_F(FileViewSelectionTest, ArrowKeysMoveTheSelectionInBothModes) {
    // Grid: 7 columns; 0..6 in the first row, 7..9 in the second.
    const ArrowCase cases[] = {
        {CIconViewUI::kIconMode, 3, VK_LEFT, 2},   {CIconViewUI::kIconMode, 0, VK_LEFT, -1},
        {CIconViewUI::kIconMode, 3, VK_RIGHT, 4},  {CIconViewUI::kIconMode, 9, VK_RIGHT, -1},
        {CIconViewUI::kIconMode, 8, VK_UP, 1},     {CIconViewUI::kIconMode, 2, VK_UP, -1},
        {CIconViewUI::kIconMode, 1, VK_DOWN, 8},   {CIconViewUI::kIconMode, 5, VK_DOWN, 9},
        {CIconViewUI::kIconMode, 8, VK_DOWN, -1},  {CIconViewUI::kListMode, 3, VK_LEFT, -1},
        {CIconViewUI::kListMode, 3, VK_RIGHT, -1}, {CIconViewUI::kListMode, 3, VK_UP, 2},
        {CIconViewUI::kListMode, 0, VK_UP, 0},     {CIconViewUI::kListMode, 3, VK_DOWN, 4},
        {CIconViewUI::kListMode, 9, VK_DOWN, -1},
    };
    for (const ArrowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " from " << c.start << " key " << c.key);
        View().SetViewMode(c.mode);
        harness.Layout();
        View().SelectIndex(c.start);
        View().OnNavigationKey(c.key);
        const int expected = c.selected < 0 ? c.start : c.selected;
        EXPECT_EQ(SelectedIds(View()), (Ids{std::to_string(expected)}));
    }
    ASSERT_EQ(View().GetColumnCount(), 7);
    // Up in the list selects the anchor even when it is the first tile and nothing is selected.
    View().SetViewMode(CIconViewUI::kListMode);
    View().SelectIndex(0);
    View().SelectItem(View().GetTile(0), false);
    EXPECT_TRUE(View().GetSelection().empty());
    View().OnNavigationKey(VK_UP);
    EXPECT_EQ(SelectedIds(View()), (Ids{"0"}));
}

}  // namespace
