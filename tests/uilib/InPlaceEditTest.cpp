// The in-place edit child window: typing, changes reflected to itself, keys kept from its parent,
// focus loss when the parent is clicked, a subclass that filters characters, and what it tells the
// window about its caret (input methods) and the cursor.
#include <gtest/gtest.h>

#include "SkinWindow.h"

using namespace UiLib;
using uilib_test::SkinWindow;

namespace {

// Messages reach this override before CNativeEditWnd's own handling; only the swallowed '/' and
// Enter skip the base class, and every other message, the counted ones included, is passed on.
class RenameBox : public CNativeEditWnd {
public:
    int changes = 0;
    int focusLosses = 0;
    std::wstring committed;

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        // EN_CHANGE arrives reflected back to the edit as OCM_COMMAND, with the notification code
        // in the high word of wParam.
        if (uMsg == OCM_COMMAND && (wParam >> 16) == EN_CHANGE) {
            ++changes;
        } else if (uMsg == WM_CHAR && wParam == L'/') {
            return 0;  // a character a file name cannot hold is swallowed
        } else if (uMsg == WM_CHAR && wParam == L'\r') {
            // The text is read before Close, since the edit's window is gone afterwards.
            committed = GetText();
            Close(IDOK);
            return 0;
        } else if (uMsg == WM_KILLFOCUS) {
            ++focusLosses;
        }
        return CNativeEditWnd::HandleMessage(uMsg, wParam, lParam);
    }
};

class InPlaceEditTest : public uilib_test::HeadlessTest {};

TEST_F(InPlaceEditTest, EditsTextOverItsParentAndKeepsTheKeys) {
    SkinWindow parent(L"<Window size=\"300,200\"><VerticalLayout bkcolor=\"#FF336699\"/></Window>");
    HWND parentHwnd = parent.Open();
    ui.PumpUntilIdle();
    RenameBox box;
    HWND hwnd = box.Create(parentHwnd, L"", WS_CHILD | ES_MULTILINE | ES_CENTER, 0, RECT{20, 30, 140, 60});
    box.SetFont(parent.GetPaintManager(), -1);
    // The limit of 8 also cuts text set by the program: the 10-character "report.txt" keeps its
    // first 8.
    box.SetLimitText(8);
    box.SetText(L"report.txt");
    EXPECT_EQ(box.GetText(), L"report.t") << "the limit cuts";
    box.SetText(L"report");
    // Selecting "rep" makes the first typed character replace it: X takes the selection's place,
    // '/' is swallowed, y and z follow, giving "Xyzort" and three changes, none of them for the
    // '/'.
    box.SetSel(0, 3);
    box.ShowWindow(true, true);
    EXPECT_EQ(GetFocus(), hwnd);
    ui.TypeText(parentHwnd, L"X/yz");
    EXPECT_EQ(box.GetText(), L"Xyzort");
    EXPECT_EQ(box.changes, 3);
    EXPECT_TRUE(parent.keyMessages.empty()) << "keys went to the edit, not to its parent";
    // ORing in a full alpha byte compares colour only; 22,32 lies inside the edit's rectangle,
    // 10,10 outside it on the parent's background.
    EXPECT_EQ(ui.PixelAt(parentHwnd, 22, 32) | 0xFF000000u, 0xFFFFFFFFu) << "the edit paints over its parent";
    EXPECT_EQ(ui.PixelAt(parentHwnd, 10, 10) | 0xFF000000u, 0xFF336699u);
    // 250,150 is outside the edit, so the click takes the focus back to the parent and the edit
    // counts one focus loss.
    ui.Click(parentHwnd, 250, 150);
    EXPECT_EQ(box.focusLosses, 1);
    EXPECT_EQ(GetFocus(), parentHwnd);
    ui.Click(parentHwnd, 50, 40);  // clicking the edit gives it the keys again
    EXPECT_EQ(GetFocus(), hwnd);
    ui.TypeText(parentHwnd, L"\r");
    EXPECT_EQ(box.committed, L"Xyzort");
    EXPECT_FALSE(IsWindow(hwnd));
    parent.DestroyWindow();
}

TEST_F(InPlaceEditTest, WithoutALimitOfItsOwnTakesAtMost32767Characters) {
    // Every key repaints the whole text, so a pasted book would freeze the window key by key.
    SkinWindow parent(L"<Window size=\"300,200\"><VerticalLayout/></Window>");
    HWND parentHwnd = parent.Open();
    ui.PumpUntilIdle();
    RenameBox box;
    box.Create(parentHwnd, L"", WS_CHILD, 0, RECT{20, 30, 140, 60});
    box.ShowWindow(true, true);
    SetClipboardText(std::wstring(100000, L'x'));
    // Control is held only around the V key, so no later key in the test is sent with it.
    ui.SetModifier(VK_CONTROL, true);
    ui.PressKey(parentHwnd, 'V');
    ui.SetModifier(VK_CONTROL, false);
    // The paste of 100000 characters and the SetText of 40000 below are both cut to 32767.
    EXPECT_EQ(box.GetText().size(), 32767u);
    box.SetText(std::wstring(40000, L'y'));
    EXPECT_EQ(box.GetText().size(), 32767u);
    box.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(InPlaceEditTest, ReportsItsCaretInTheTopLevelWindowAndShowsTheTextCursor) {
    SkinWindow parent(L"<Window size=\"300,200\"><VerticalLayout/></Window>");
    HWND parentHwnd = parent.Open();
    ui.PumpUntilIdle();
    // The caret rectangle the top-level window was told about, in the parent's coordinates.
    auto caret = [&] { return ui.Window(parentHwnd)->imeCaret(); };
    const RECT box{20, 30, 140, 90};  // centred lines, as the rename box of a tile
    RenameBox edit;
    edit.Create(parentHwnd, L"", WS_CHILD | ES_MULTILINE | ES_CENTER, 0, box);
    edit.SetFont(parent.GetPaintManager(), -1);
    edit.SetText(L"report");
    edit.ShowWindow(true, true);
    RECT atEnd = caret();
    EXPECT_TRUE(box.Contains({atEnd.left, atEnd.top})) << "in the parent's coordinates";
    ui.PressKey(parentHwnd, VK_HOME);
    RECT atStart = caret();
    EXPECT_EQ(atStart.top, atEnd.top);
    // On a centred line the midpoint of the carets at the start and at the end of the text is the
    // box's centre, (20 + 140) / 2 = 80, within a pixel for rounding.
    EXPECT_NEAR((atStart.left + atEnd.left) / 2, (box.left + box.right) / 2, 1) << "the line is centred";

    ui.PressKey(parentHwnd, VK_END);
    ui.TypeText(parentHwnd, L" of the third quarter");  // wraps onto a second line
    RECT wrapped = caret();
    // A caret on the second line starts at least one line height below the first line's caret.
    EXPECT_GE(wrapped.top, atEnd.top + atEnd.GetHeight() - 1);
    EXPECT_TRUE(box.Contains({wrapped.left, wrapped.top}));

    ui.MouseMove(parentHwnd, 50, 40);
    EXPECT_EQ(ui.Window(parentHwnd)->cursor(), UiCursor::IBeam);
    ui.MouseMove(parentHwnd, 250, 150);
    EXPECT_EQ(ui.Window(parentHwnd)->cursor(), UiCursor::Arrow) << "back over the parent's controls";

    ui.Click(parentHwnd, 250, 150);  // the edit loses the focus
    edit.SetText(L"x");
    EXPECT_EQ(caret(), wrapped) << "no report without the focus";
    edit.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(InPlaceEditTest, TrackingToolTipShowsBelowItsRectangle) {
    SkinWindow parent(L"<Window size=\"300,200\"><Control/></Window>");
    HWND parentHwnd = parent.Open();
    // With the window moved to 100,100 the tip lies under the rectangle in screen coordinates:
    // left 20 + 100 = 120, top at the rectangle's bottom, 60 + 100 = 160.
    parent.MoveWindow({100, 100, 400, 300});
    {
        // The tip lives only in this block; the check after it shows that destroying it hides the
        // tip.
        CTrackingToolTip tip(parentHwnd);
        tip.Show(L"文件名中不允许包含下列任何字符", {20, 30, 140, 60}, 140);
        auto shown = ui.GetToolTip(parentHwnd);
        EXPECT_TRUE(shown.visible);
        EXPECT_EQ(shown.rect.left, 120);
        EXPECT_EQ(shown.rect.top, 160);
        EXPECT_EQ(shown.maxWidth, 140);
    }
    EXPECT_FALSE(ui.GetToolTip(parentHwnd).visible) << "hidden when it goes";
    parent.DestroyWindow();
}

}  // namespace
