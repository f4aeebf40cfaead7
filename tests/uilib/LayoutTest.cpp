// Layout tables: fixed and shared sizes, padding, inset, child padding, limits, floating
// controls, tiles, tab pages and scrolling.
#include <gtest/gtest.h>

#include <ostream>

#include "SkinWindow.h"

using namespace UiLib;
using uilib_test::SkinWindow;

namespace {

// Each expected pair gives a control's name and the rectangle GetPos must return, in the window's
// client coordinates.
struct LayoutCase {
    const char* name;
    std::wstring body;  // the root control of a 400 x 300 window
    std::vector<std::pair<std::wstring, RECT>> expected;
};

// The case's name in test output instead of its bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class LayoutTest : public uilib_test::HeadlessTest, public ::testing::WithParamInterface<LayoutCase> {};

// Each case's body becomes the only root control of a 400 x 300 window, and layout has run once
// the pump is idle.
TEST_P(LayoutTest, PlacesControls) {
    const LayoutCase& c = GetParam();
    SkinWindow window(L"<Window size=\"400,300\">" + c.body + L"</Window>");
    window.Open();
    ui.PumpUntilIdle();
    // A missing control stops the case with ASSERT before GetPos would be called on a null
    // pointer.
    for (auto& [name, rect] : c.expected) {
        CControlUI* control = window.Find(name);
        ASSERT_NE(control, nullptr) << WideToUtf8(name);
        RECT pos = control->GetPos();
        EXPECT_EQ(pos, rect) << WideToUtf8(name) << " at " << pos.left << "," << pos.top << "," << pos.right
                             << "," << pos.bottom;
    }
    window.DestroyWindow();
}

// Worked numbers: vertically, 300 - 50 - 40 = 210 is split 105 and 105 between b and c;
// horizontally, 400 - 101 = 299 gives b 149 and the last control the remaining 150; with inset and
// padding, a starts at 10 + 4, 20 + 2 and b at 52 + 3 + 5 = 60; the limits leave 50 pixels unused;
// tiles step by 120 + 10 = 130, so a fourth cell at 390 would pass 400 and wraps to row top 60 +
// 10 = 70, plus its padding of 5.
INSTANTIATE_TEST_SUITE_P(
    Tables, LayoutTest,
    ::testing::Values(
        LayoutCase{"vertical_fixed_and_shared",
                   L"<VerticalLayout name=\"root\"><Control name=\"a\" height=\"50\"/><Control name=\"b\"/>"
                   L"<Control name=\"c\"/><Control name=\"d\" height=\"40\"/></VerticalLayout>",
                   {{L"root", {0, 0, 400, 300}},
                    {L"a", {0, 0, 400, 50}},
                    {L"b", {0, 50, 400, 155}},
                    {L"c", {0, 155, 400, 260}},
                    {L"d", {0, 260, 400, 300}}}},
        LayoutCase{"horizontal_shares_remainder_to_last",
                   L"<HorizontalLayout><Control name=\"a\" width=\"101\"/><Control name=\"b\"/><Control "
                   L"name=\"c\"/></HorizontalLayout>",
                   {{L"a", {0, 0, 101, 300}}, {L"b", {101, 0, 250, 300}}, {L"c", {250, 0, 400, 300}}}},
        LayoutCase{
            "inset_child_padding_and_padding",
            L"<VerticalLayout inset=\"10,20,10,20\" childpadding=\"5\"><Control name=\"a\" height=\"30\" "
            L"padding=\"4,2,6,3\"/><Control name=\"b\"/></VerticalLayout>",
            {{L"a", {14, 22, 384, 52}}, {L"b", {10, 60, 390, 280}}}},
        LayoutCase{"fixed_width_in_vertical_keeps_left",
                   L"<VerticalLayout><Control name=\"a\" width=\"80\" height=\"20\"/></VerticalLayout>",
                   {{L"a", {0, 0, 80, 20}}}},
        LayoutCase{"min_and_max_limits",
                   L"<HorizontalLayout><Control name=\"a\" maxwidth=\"50\"/><Control name=\"b\" "
                   L"minwidth=\"300\"/></HorizontalLayout>",
                   {{L"a", {0, 0, 50, 300}}, {L"b", {50, 0, 350, 300}}}},
        LayoutCase{"float_is_placed_by_pos_and_skipped_by_the_layout",
                   L"<VerticalLayout inset=\"5,5,5,5\"><Control name=\"f\" float=\"true\" "
                   L"pos=\"30,40,130,90\"/><Control name=\"a\"/></VerticalLayout>",
                   {{L"f", {30, 40, 130, 90}}, {L"a", {5, 5, 395, 295}}}},
        LayoutCase{"invisible_children_take_no_room",
                   L"<VerticalLayout><Control name=\"a\" height=\"100\" visible=\"false\"/><Control "
                   L"name=\"b\" height=\"100\"/></VerticalLayout>",
                   {{L"b", {0, 0, 400, 100}}}},
        LayoutCase{
            "tile_cells_from_item_size",
            L"<TileLayout itemsize=\"120,60\" childpadding=\"10\"><Control name=\"t0\"/><Control "
            L"name=\"t1\"/><Control name=\"t2\"/><Control name=\"t3\" padding=\"5,5,5,5\"/></TileLayout>",
            {{L"t0", {0, 0, 120, 60}},
             {L"t1", {130, 0, 250, 60}},
             {L"t2", {260, 0, 380, 60}},
             {L"t3", {5, 75, 115, 125}}}},
        LayoutCase{
            "tab_shows_only_the_selected_page",
            L"<TabLayout name=\"tab\" selectedid=\"1\" inset=\"2,2,2,2\"><Control name=\"p0\"/><Control "
            L"name=\"p1\"/></TabLayout>",
            {{L"p1", {2, 2, 398, 298}}}}),
    [](const auto& info) { return std::string(info.param.name); });

class ScrollTest : public uilib_test::HeadlessTest {};

TEST_F(ScrollTest, VerticalScrollBarAppearsWhenContentIsTallerAndMovesChildren) {
    std::wstring rows;
    for (int i = 0; i < 10; ++i) {
        rows += L"<Control name=\"r" + std::to_wstring(i) + L"\" height=\"50\"/>";
    }
    SkinWindow window(L"<Window size=\"200,200\"><VerticalLayout name=\"list\" vscrollbar=\"true\">" + rows +
                      L"</VerticalLayout></Window>");
    window.Open();
    ui.PumpUntilIdle();
    auto* list = window.Find<CVerticalLayoutUI>(L"list");
    ASSERT_NE(list->GetVerticalScrollBar(), nullptr);
    EXPECT_TRUE(list->GetVerticalScrollBar()->IsVisible());
    // Ten rows of 50 are 500 pixels in a 200-pixel view, so the range is 500 - 200 = 300.
    EXPECT_EQ(list->GetScrollRange().cy, 300);
    int barWidth = list->GetVerticalScrollBar()->GetFixedWidth();
    // The visible bar takes its fixed width off the rows' right edge.
    EXPECT_EQ(window.Find(L"r0")->GetPos(), (RECT{0, 0, 200 - barWidth, 50}));
    list->SetScrollPos({0, 120});
    // At scroll position 120, r3, laid out from 150, moves to 150 - 120 = 30.
    EXPECT_EQ(window.Find(L"r3")->GetPos(), (RECT{0, 30, 200 - barWidth, 80}));
    ui.Wheel(window, 50, 100, 1);  // one notch up: one line (20 pixels)
    EXPECT_EQ(list->GetScrollPos().cy, 100);
    list->SetScrollPos({0, 10000});
    // Positions beyond the range are clamped to its end, 300.
    EXPECT_EQ(list->GetScrollPos().cy, 300);
    window.DestroyWindow();
}

}  // namespace

namespace {

// Counts DoPaint calls in one static counter shared by all instances, then paints as a plain
// control.
class PaintCounter : public UiLib::CControlUI {
public:
    static inline int paints = 0;
    void DoPaint(cairo_t* cr, const UiLib::RECT& rcPaint) override {
        ++paints;
        CControlUI::DoPaint(cr, rcPaint);
    }
};

// The thousand tiles are added after Open, so their layout and first paint happen in the pump that
// follows.
TEST_F(ScrollTest, ScrollingPaintsOnlyTheTilesInView) {
    SkinWindow window(
        L"<Window size=\"300,300\"><TileLayout name=\"tiles\" itemsize=\"50,50\" childpadding=\"10\" "
        L"vscrollbar=\"true\"/></Window>");
    HWND hwnd = window.Open();
    auto* tiles = window.Find<CTileLayoutUI>(L"tiles");
    for (int i = 0; i < 1000; ++i) {
        tiles->Add(new PaintCounter);
    }
    ui.PumpUntilIdle();
    // Reset after the first full paint, so only painting caused by the scroll is counted.
    PaintCounter::paints = 0;
    tiles->SetScrollPos({0, 600});
    ui.PumpUntilIdle();
    // 4 columns of 60 pixels in 288; rows of 60 pixels: 5 or 6 rows meet a 300-pixel view.
    EXPECT_GT(PaintCounter::paints, 0);
    EXPECT_LE(PaintCounter::paints, 4 * 6);
    // The window still repaints its whole client area; only the tiles outside the view are
    // skipped.
    EXPECT_EQ(ui.Window(hwnd)->lastPaint(), (RECT{0, 0, 300, 300}));
    window.DestroyWindow();
}

}  // namespace
