// Hit-testing and the routing of mouse and key events: hover, capture, bubbling to parents,
// focus, keys typed into an edit, and the default keys of a window.
#include <gtest/gtest.h>

#include <ostream>

#include "SkinWindow.h"

using namespace UiLib;
using uilib_test::SkinWindow;

namespace {

// In the 300x200 window the bar row spans y 0 to 40, with ok, quiet and off each 100 wide. The
// edit spans y 40 to 70, and area fills y 70 to 200. floater's pos is inside area, so it covers
// window x 10 to 60 and y 80 to 130.
const std::wstring kSkin =
    L"<Window size=\"300,200\">"
    L"<VerticalLayout name=\"root\">"
    L"  <HorizontalLayout name=\"bar\" height=\"40\">"
    L"    <Button name=\"ok\" width=\"100\" text=\"OK\"/>"
    L"    <Label name=\"quiet\" width=\"100\" mouse=\"false\"/>"
    L"    <Button name=\"off\" width=\"100\" enabled=\"false\"/>"
    L"  </HorizontalLayout>"
    L"  <Edit name=\"edit\" height=\"30\"/>"
    L"  <Container name=\"area\">"
    L"    <Control name=\"floater\" float=\"true\" pos=\"10,10,60,60\"/>"
    L"  </Container>"
    L"</VerticalLayout></Window>";

class EventRoutingTest : public uilib_test::HeadlessTest {
protected:
    void SetUp() override {
        window = std::make_unique<SkinWindow>(kSkin);
        hwnd = window->Open();
        ui.PumpUntilIdle();
    }
    void TearDown() override { window->DestroyWindow(); }
    // Records the events a control gets, by type.
    std::vector<int> Record(const std::wstring& name) {
        events.clear();
        window->Find(name)->OnEvent += [this](TEventUI& e) {
            events.push_back(e.Type);
            return true;
        };
        return {};
    }
    std::unique_ptr<SkinWindow> window;
    HWND hwnd = 0;
    std::vector<int> events;
};

struct HitCase {
    POINT pt;
    const wchar_t* expected;  // name of the control hit, empty for none
};

TEST_F(EventRoutingTest, HitTestingFindsTheDeepestMouseControl) {
    // (150,20) lies on the label that has mouse="false", so its parent bar is hit. (299,199) is
    // the last pixel inside the window and (300,199) the first outside it.
    const HitCase cases[] = {
        {{50, 20}, L"ok"},      {{150, 20}, L"bar"},    // a label without mouse gives the point to its parent
        {{250, 20}, L"off"},    {{50, 55}, L"edit"},    // disabled controls are still hit (and do nothing)
        {{20, 80}, L"floater"}, {{200, 150}, L"area"},  // floating child above the container
        {{299, 199}, L"area"},  {{300, 199}, nullptr},  // outside the window
    };
    for (const HitCase& c : cases) {
        CControlUI* hit = window->GetPaintManager().FindControl(c.pt);
        std::wstring name = hit ? hit->GetName() : L"";
        EXPECT_EQ(name, c.expected ? c.expected : L"") << c.pt.x << "," << c.pt.y;
    }
}

TEST_F(EventRoutingTest, HoverEnterLeaveAndCaptureWhilePressed) {
    Record(L"ok");
    // Entering a control yields MOUSEENTER, then SETCURSOR, then MOUSEMOVE. Moving on to
    // (150,100), inside area, gives ok its MOUSELEAVE.
    ui.MouseMove(hwnd, 50, 20);
    ui.MouseMove(hwnd, 150, 100);
    EXPECT_EQ(events, (std::vector<int>{UIEVENT_MOUSEENTER, UIEVENT_SETCURSOR, UIEVENT_MOUSEMOVE,
                                        UIEVENT_MOUSELEAVE}));
    events.clear();
    ui.MouseMove(hwnd, 50, 20);
    // A press adds SETFOCUS before BUTTONDOWN. While captured, the move and release at (150,150)
    // still go to ok with no MOUSELEAVE, yet a release off the button makes no click.
    ui.MouseDown(hwnd, 50, 20);
    ui.MouseMove(hwnd, 150, 150);  // captured: the move goes to the pressed button
    ui.MouseUp(hwnd, 150, 150);
    EXPECT_EQ(events,
              (std::vector<int>{UIEVENT_MOUSEENTER, UIEVENT_SETCURSOR, UIEVENT_MOUSEMOVE, UIEVENT_SETFOCUS,
                                UIEVENT_BUTTONDOWN, UIEVENT_MOUSEMOVE, UIEVENT_BUTTONUP}));
    EXPECT_EQ(window->Count(L"click:ok"), 0) << "released outside: no click";
    // Press and release at the same point on ok give exactly one click.
    ui.Click(hwnd, 50, 20);
    EXPECT_EQ(window->Count(L"click:ok"), 1);
}

TEST_F(EventRoutingTest, LeavingTheWindowEndsTheHoverUnlessTheMouseIsPressed) {
    Record(L"ok");
    ui.MouseMove(hwnd, 50, 20);
    // Leaving the window with nothing pressed sends MOUSELEAVE to the hovered control and clears
    // its hot state.
    ui.MouseLeave(hwnd);
    EXPECT_EQ(events, (std::vector<int>{UIEVENT_MOUSEENTER, UIEVENT_SETCURSOR, UIEVENT_MOUSEMOVE,
                                        UIEVENT_MOUSELEAVE}));
    EXPECT_EQ(window->Find<CButtonUI>(L"ok")->GetButtonState() & UISTATE_HOT, 0u) << "no hot look left";
    events.clear();
    ui.MouseLeave(hwnd);  // nothing is hovered any more
    ui.MouseMove(hwnd, 50, 20);
    EXPECT_EQ(events, (std::vector<int>{UIEVENT_MOUSEENTER, UIEVENT_SETCURSOR, UIEVENT_MOUSEMOVE}))
        << "coming back enters again";
    events.clear();
    ui.MouseDown(hwnd, 50, 20);
    ui.MouseLeave(hwnd);  // the pressed button keeps the mouse until the release
    ui.MouseUp(hwnd, 50, 20);
    // No MOUSELEAVE follows: the leave during the press did not end the hover. No MOUSEENTER comes
    // either, since the button was still hovered.
    EXPECT_EQ(events, (std::vector<int>{UIEVENT_SETFOCUS, UIEVENT_BUTTONDOWN, UIEVENT_BUTTONUP}));
}

TEST_F(EventRoutingTest, UnhandledEventsBubbleToTheParent) {
    std::vector<std::pair<int, std::wstring>> seen;
    // Records each event area's OnEvent sees with its sender; a right-click on floater leaves this
    // list empty.
    window->Find(L"area")->OnEvent += [&](TEventUI& e) {
        seen.emplace_back(e.Type, e.pSender ? e.pSender->GetName() : L"");
        return true;
    };
    ui.RightClick(hwnd, 20, 80);  // on the floating child of "area"
    std::vector<std::pair<int, std::wstring>> expected;
    EXPECT_TRUE(seen.empty()) << "OnEvent is only raised for the control itself";
    int bubbled = 0;
    window->Find(L"root")->OnEvent += [&](TEventUI&) {
        ++bubbled;
        return true;
    };
    // A control's DoEvent hands what it does not handle to its parent's DoEvent.
    TEventUI wheel;
    // The event is built by hand and given straight to a bare CControlUI whose parent is the
    // probe. The probe's DoEvent therefore records what the child passes up.
    wheel.Type = UIEVENT_CONTEXTMENU;
    wheel.pSender = window->Find(L"floater");
    struct Probe : CContainerUI {
        std::vector<int> got;
        // The override does not call the base, so the event stops at the probe.
        void DoEvent(TEventUI& e) override { got.push_back(e.Type); }
    };
    auto* area = window->Find<CContainerUI>(L"area");
    auto* probe = new Probe;
    area->Add(probe);
    auto* child = new CControlUI;
    probe->Add(child);
    child->DoEvent(wheel);
    // Exactly one event reaches the parent: the context-menu event the child could not handle.
    EXPECT_EQ(probe->got, (std::vector<int>{UIEVENT_CONTEXTMENU}));
}

TEST_F(EventRoutingTest, DisabledButtonsDoNotClick) {
    // (250,20) is inside off, which starts disabled.
    ui.Click(hwnd, 250, 20);
    EXPECT_EQ(window->Count(L"click:off"), 0);
    // Enabling at run time takes effect on the very next click.
    window->Find(L"off")->SetEnabled(true);
    ui.Click(hwnd, 250, 20);
    EXPECT_EQ(window->Count(L"click:off"), 1);
}

TEST_F(EventRoutingTest, KeysTypedIntoAnEditNeverReachTheWindowsKeyHandling) {
    // (50,55) is inside the edit row, which spans y 40 to 70.
    ui.Click(hwnd, 50, 55);
    ASSERT_EQ(window->GetPaintManager().GetFocus(), window->Find(L"edit"));
    // "héllo 中" has 7 characters, each raising textchanged. With the caret at the end, Delete
    // changes nothing and Backspace removes "中", giving 8 changes and the text "héllo ".
    ui.TypeText(hwnd, L"héllo 中");
    ui.PressKey(hwnd, VK_DELETE);
    ui.PressKey(hwnd, VK_BACK);
    // An empty list means the window's own key handling saw none of these keys.
    EXPECT_TRUE(window->keyMessages.empty());
    EXPECT_EQ(window->Find(L"edit")->GetText(), L"héllo ");
    EXPECT_EQ(window->Count(L"textchanged:edit"), 8);
    ui.PressKey(hwnd, VK_RETURN);
    EXPECT_EQ(window->Count(L"editreturn:edit"), 1);
    // Away from the edit the window sees its keys again.
    ui.Click(hwnd, 200, 150);
    ui.PressKey(hwnd, VK_F5);
    // Exactly one message reaches the window: the WM_KEYDOWN of F5.
    EXPECT_EQ(window->keyMessages, (std::vector<UINT>{WM_KEYDOWN}));
}

TEST_F(EventRoutingTest, TabMovesTheFocusBetweenTabStops) {
    // Tab from the edit goes to ok and the next Tab comes back to the edit, so no other control of
    // the skin is a stop between them.
    ui.Click(hwnd, 50, 55);
    ui.PressKey(hwnd, VK_TAB);
    EXPECT_EQ(window->GetPaintManager().GetFocus(), window->Find(L"ok"));
    ui.PressKey(hwnd, VK_TAB);
    EXPECT_EQ(window->GetPaintManager().GetFocus(), window->Find(L"edit"));
}

TEST_F(EventRoutingTest, EditClipboardAndSelectAll) {
    auto* edit = window->Find<CEditUI>(L"edit");
    edit->SetText(L"abc");
    ui.Click(hwnd, 50, 55);
    // With Control held, A selects all and X cuts "abc" to the clipboard, emptying the edit. Each
    // V then pastes it back, which gives "abcabc".
    ui.SetModifier(VK_CONTROL, true);
    ui.KeyDown(hwnd, 'A');
    ui.KeyDown(hwnd, 'X');
    ui.KeyDown(hwnd, 'V');
    ui.KeyDown(hwnd, 'V');
    ui.SetModifier(VK_CONTROL, false);
    EXPECT_EQ(edit->GetText(), L"abcabc");
    EXPECT_EQ(ui.GetClipboardText(), L"abc");
}

struct EscCase {
    const char* name;
    std::wstring windowAttributes;
    bool focusEdit;
    bool closes;
};

// The case's name in test output instead of its bytes.
void PrintTo(const EscCase& c, std::ostream* out) {
    *out << c.name;
}

// A fixture of its own, because each case builds a window from its own skin attributes instead of
// kSkin.
class EscTest : public uilib_test::HeadlessTest, public ::testing::WithParamInterface<EscCase> {};

TEST_P(EscTest, EscClosesOnlyWhereTheWindowAllowsIt) {
    const EscCase& c = GetParam();
    // windowAttributes is spliced into the Window tag; an empty string keeps the defaults.
    SkinWindow window(L"<Window size=\"100,100\" " + c.windowAttributes +
                      L"><VerticalLayout><Edit name=\"e\" height=\"30\"/></VerticalLayout></Window>");
    HWND hwnd = window.Open();
    ui.PumpUntilIdle();
    if (c.focusEdit) {
        // (10,10) lies inside the edit, which fills the top 30 pixels.
        ui.Click(hwnd, 10, 10);
    }
    // PostTask defers the press until the modal loop below is running. A window that Esc closes
    // ends that loop with IDCLOSE.
    PostTask([&] { ui.PressKey(hwnd, VK_ESCAPE); });
    if (c.closes) {
        EXPECT_EQ(window.ShowModal(), IDCLOSE);
    } else {
        // When Esc must not close the window, a second posted task closes it with IDOK. ShowModal
        // then returns IDOK, which shows that Esc did nothing.
        PostTask([&] { window.Close(IDOK); });
        EXPECT_EQ(window.ShowModal(), IDOK);
    }
}

// The name lambda turns each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(Cases, EscTest,
                         ::testing::Values(EscCase{"default_closes", L"", false, true},
                                           EscCase{"closes_from_an_edit_too", L"", true, true},
                                           EscCase{"skin_turns_it_off", L"escclose=\"false\"", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST_F(EventRoutingTest, PressOnTheCaptionMovesTheWindowUnlessAButtonTakesIt) {
    // The caption attribute makes a press at y 10 start a move drag, while one at y 60, below the
    // caption, starts none.
    SkinWindow dialog(
        L"<Window size=\"200,100\" caption=\"0,0,0,30\"><VerticalLayout><HorizontalLayout "
        L"height=\"30\"><Label name=\"title\"/><Button name=\"SysCloseBtn\" width=\"30\"/>"
        L"</HorizontalLayout><Control/></VerticalLayout></Window>");
    HWND dialogHwnd = dialog.Open();
    ui.PumpUntilIdle();
    ui.Click(dialogHwnd, 50, 10);
    // moveDragCount counts the drags started; it stays at 1 after the press below the caption.
    EXPECT_EQ(ui.Window(dialogHwnd)->moveDragCount(), 1);
    ui.Click(dialogHwnd, 50, 60);
    EXPECT_EQ(ui.Window(dialogHwnd)->moveDragCount(), 1);
    // SysCloseBtn covers x 170 to 200 inside the caption, yet it takes the press, and its click
    // closes the modal dialog with IDCLOSE.
    PostTask([&] { ui.Click(dialogHwnd, 185, 10); });
    EXPECT_EQ(dialog.ShowModal(), IDCLOSE);
}

}  // namespace
