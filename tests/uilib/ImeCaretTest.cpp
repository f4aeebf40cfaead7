// An edit with the focus tells the window where its caret is (for the input method's candidate
// list): on focus, clicks, typing, caret keys and when its container scrolls it; the rectangle is the
// caret the edit draws. An edit without the focus reports nothing.
#include <gtest/gtest.h>

#include "SkinWindow.h"

using namespace UiLib;
using uilib_test::SkinWindow;

namespace {

constexpr std::uint32_t kCaretColour = 0xFFFF0000;

const std::wstring kSkin =
    L"<Window size=\"300,200\">"
    L"<VerticalLayout>"
    L"  <Edit name=\"a\" height=\"30\" caretcolor=\"#FFFF0000\"/>"
    L"  <Edit name=\"b\" height=\"30\"/>"
    L"  <HorizontalLayout height=\"30\">"
    L"    <Edit name=\"narrow\" width=\"60\"/>"
    L"    <Button name=\"ok\" text=\"OK\"/>"
    L"  </HorizontalLayout>"
    L"</VerticalLayout></Window>";

class ImeCaretTest : public uilib_test::HeadlessTest {
protected:
    void SetUp() override { Open(kSkin); }
    void TearDown() override { window->DestroyWindow(); }
    void Open(const std::wstring& skin) {
        if (window) {
            window->DestroyWindow();
        }
        window = std::make_unique<SkinWindow>(skin);
        hwnd = window->Open();
        ui.PumpUntilIdle();
    }
    RECT Caret() const { return ui.Window(hwnd)->imeCaret(); }
    RECT Pos(const wchar_t* name) { return window->Find(name)->GetPos(); }
    // The caret lies inside the edit, one pixel wide and as high as a line of text.
    void ExpectInside(const RECT& caret, const wchar_t* name) {
        RECT edit = Pos(name);
        EXPECT_EQ(caret.GetWidth(), 1);
        EXPECT_GE(caret.GetHeight(), 10);
        EXPECT_TRUE(edit.Contains({caret.left, caret.top}) && edit.Contains({caret.left, caret.bottom - 1}))
            << "caret " << caret.left << "," << caret.top << " outside " << UiLib::WideToUtf8(name);
    }
    // The edit draws its caret where it said it is.
    void ExpectDrawnAt(const RECT& caret) {
        EXPECT_EQ(ui.PixelAt(hwnd, caret.left, (caret.top + caret.bottom) / 2), kCaretColour);
    }

    std::unique_ptr<SkinWindow> window;
    HWND hwnd = 0;
};

TEST_F(ImeCaretTest, FollowsClicksTypingAndCaretKeys) {
    RECT a = Pos(L"a");
    ui.Click(hwnd, a.left + 100, a.top + 15);
    RECT atStart = Caret();
    ExpectInside(atStart, L"a");
    EXPECT_EQ(atStart.left, a.left + 4) << "an empty edit has its caret at the start of the text";
    ExpectDrawnAt(atStart);

    ui.TypeText(hwnd, L"中文 abc");
    RECT typed = Caret();
    ExpectInside(typed, L"a");
    EXPECT_GT(typed.left, atStart.left + 30);
    EXPECT_EQ(typed.top, atStart.top);
    ExpectDrawnAt(typed);

    ui.PressKey(hwnd, VK_LEFT);
    ui.PressKey(hwnd, VK_LEFT);
    RECT back = Caret();
    EXPECT_LT(back.left, typed.left);
    EXPECT_GT(back.left, atStart.left);
    ExpectDrawnAt(back);
    ui.PressKey(hwnd, VK_HOME);
    EXPECT_EQ(Caret(), atStart);
    ui.PressKey(hwnd, VK_END);
    EXPECT_EQ(Caret(), typed);

    ui.Click(hwnd, back.left, a.top + 15);  // a click on a caret position puts the caret there
    EXPECT_EQ(Caret(), back);
    ExpectDrawnAt(back);
}

TEST_F(ImeCaretTest, FocusMovingAwayStopsTheReports) {
    RECT a = Pos(L"a");
    ui.Click(hwnd, a.left + 10, a.top + 15);
    ui.TypeText(hwnd, L"abc");
    ui.PressKey(hwnd, VK_TAB);  // focus to the next edit
    RECT inB = Caret();
    ExpectInside(inB, L"b");

    POINT ok = window->Center(L"ok");
    ui.Click(hwnd, ok.x, ok.y);
    ASSERT_EQ(window->GetPaintManager().GetFocus(), window->Find(L"ok"));
    ui.TypeText(hwnd, L"xyz");
    window->Find<CEditUI>(L"b")->SetSel(0, -1);
    window->Find<CEditUI>(L"a")->SetText(L"changed while another control has the focus");
    EXPECT_EQ(Caret(), inB) << "no report from edits without the focus";

    window->Find(L"a")->SetFocus();  // focus given by the program
    ExpectInside(Caret(), L"a");
    EXPECT_GT(Caret().left, a.left + 100) << "at the end of the text set meanwhile";
}

TEST_F(ImeCaretTest, LongTextKeepsTheCaretInsideANarrowEdit) {
    RECT narrow = Pos(L"narrow");
    ui.Click(hwnd, narrow.left + 10, narrow.top + 15);
    ui.TypeText(hwnd, L"a long line of text that does not fit");
    RECT atEnd = Caret();
    ExpectInside(atEnd, L"narrow");
    EXPECT_GT(atEnd.left, narrow.left + 40) << "the text scrolled, the caret stays at the right";

    // A click on the caret as it is shown lands on the same place in the text, scrolled as it is.
    auto* edit = window->Find<CEditUI>(L"narrow");
    int length = static_cast<int>(edit->GetText().size());
    ui.Click(hwnd, atEnd.left, narrow.top + 15);
    EXPECT_EQ(edit->GetCaret(), length);
    EXPECT_EQ(Caret(), atEnd);

    ui.PressKey(hwnd, VK_HOME);
    EXPECT_EQ(Caret().left, narrow.left + 4);
}

TEST_F(ImeCaretTest, ACaretMovedInsideTheShownTextLeavesTheTextWhereItIs) {
    RECT narrow = Pos(L"narrow");
    ui.Click(hwnd, narrow.left + 10, narrow.top + 15);
    ui.TypeText(hwnd, L"a long line of text that does not fit");
    auto* edit = window->Find<CEditUI>(L"narrow");
    const int length = static_cast<int>(edit->GetText().size());
    RECT atEnd = Caret();

    // Left keys inside the shown part move the caret, not the text.
    ui.PressKey(hwnd, VK_LEFT);
    ui.PressKey(hwnd, VK_LEFT);
    EXPECT_EQ(edit->GetCaret(), length - 2);
    RECT twoBack = Caret();
    EXPECT_LT(twoBack.left, atEnd.left);
    ui.PressKey(hwnd, VK_RIGHT);
    ui.PressKey(hwnd, VK_RIGHT);
    EXPECT_EQ(Caret(), atEnd) << "back at the end the caret is where it was: the text did not move";

    // A click in the middle of the shown part puts the caret where the click was.
    const int middle = (narrow.left + atEnd.left) / 2;
    ui.Click(hwnd, middle, narrow.top + 15);
    EXPECT_LT(edit->GetCaret(), length);
    EXPECT_GT(edit->GetCaret(), 0);
    EXPECT_NEAR(Caret().left, middle, 8) << "the text did not jump under the click";

    // Going back to the start shifts the text back as far as needed.
    ui.PressKey(hwnd, VK_HOME);
    EXPECT_EQ(Caret().left, narrow.left + 4);
}

TEST_F(ImeCaretTest, FollowsTheEditWhenItsContainerScrolls) {
    Open(
        L"<Window size=\"300,200\">"
        L"<VerticalLayout name=\"list\" vscrollbar=\"true\">"
        L"  <Control height=\"60\"/>"
        L"  <Edit name=\"a\" height=\"30\"/>"
        L"  <Control height=\"400\"/>"
        L"</VerticalLayout></Window>");
    RECT before = Pos(L"a");
    ui.Click(hwnd, before.left + 10, before.top + 15);
    RECT caretBefore = Caret();
    ui.Wheel(hwnd, 100, 150, -1);
    RECT after = Pos(L"a");
    ASSERT_LT(after.top, before.top) << "the list scrolled";
    EXPECT_EQ(Caret(), caretBefore.Offset(0, after.top - before.top));
}

}  // namespace
