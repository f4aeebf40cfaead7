// The cursor a window shows follows the control under the mouse: the pointing hand over enabled
// buttons, the I-beam over enabled edits, the shape a window's own control asks for, and the arrow
// everywhere else; a pressed control keeps the cursor until the button is released.
#include <gtest/gtest.h>

#include "SkinWindow.h"

using namespace UiLib;
using uilib_test::SkinWindow;

namespace {

const std::wstring kSkin =
    L"<Window size=\"300,200\">"
    L"<VerticalLayout>"
    L"  <HorizontalLayout height=\"40\">"
    L"    <Button name=\"ok\" width=\"100\" text=\"OK\"/>"
    L"    <Button name=\"off\" width=\"100\" enabled=\"false\"/>"
    L"    <CheckBox name=\"check\" width=\"100\"/>"
    L"  </HorizontalLayout>"
    L"  <HorizontalLayout height=\"30\">"
    L"    <Edit name=\"edit\" width=\"150\"/>"
    L"    <Edit name=\"locked\" width=\"150\" enabled=\"false\"/>"
    L"  </HorizontalLayout>"
    L"  <Label name=\"label\" height=\"30\" text=\"text\"/>"
    L"  <Splitter name=\"splitter\" height=\"30\"/>"
    L"</VerticalLayout></Window>";

// A control of the window's own that asks for a shape of its choice.
class CSplitterUI : public CControlUI {
public:
    void DoEvent(TEventUI& event) override {
        if (event.Type == UIEVENT_SETCURSOR) {
            m_pManager->SetCursor(UiCursor::SizeNS);
            return;
        }
        CControlUI::DoEvent(event);
    }
};

class CursorShapeTest : public uilib_test::HeadlessTest {
protected:
    void SetUp() override {
        window = std::make_unique<SkinWindow>(kSkin);
        window->factory = [](const std::wstring& cls) -> CControlUI* {
            return cls == L"Splitter" ? new CSplitterUI : nullptr;
        };
        hwnd = window->Open();
        ui.PumpUntilIdle();
    }
    void TearDown() override { window->DestroyWindow(); }
    UiCursor Cursor() const { return ui.Window(hwnd)->cursor(); }
    POINT Empty() const { return {150, 190}; }  // below every control

    std::unique_ptr<SkinWindow> window;
    HWND hwnd = 0;
};

struct CursorStep {
    const wchar_t* control;  // nullptr: empty space
    UiCursor expected;
};

TEST_F(CursorShapeTest, FollowsTheControlUnderTheMouse) {
    // Each step changes the shape, so a step that sets nothing shows as a failure.
    const CursorStep steps[] = {
        {L"ok", UiCursor::Hand},      {L"edit", UiCursor::IBeam},      {nullptr, UiCursor::Arrow},
        {L"check", UiCursor::Hand},   {L"off", UiCursor::Arrow},       {L"edit", UiCursor::IBeam},
        {L"locked", UiCursor::Arrow}, {L"splitter", UiCursor::SizeNS}, {L"label", UiCursor::Arrow},
        {L"ok", UiCursor::Hand},      {nullptr, UiCursor::Arrow},
    };
    for (const CursorStep& step : steps) {
        POINT pt = step.control != nullptr ? window->Center(step.control) : Empty();
        ui.MouseMove(hwnd, pt.x, pt.y);
        EXPECT_EQ(Cursor(), step.expected)
            << "over " << (step.control ? UiLib::WideToUtf8(step.control) : "nothing");
    }
}

TEST_F(CursorShapeTest, ButtonDisabledUnderTheMouseGivesTheArrowOnTheNextMove) {
    POINT ok = window->Center(L"ok");
    ui.MouseMove(hwnd, ok.x, ok.y);
    ASSERT_EQ(Cursor(), UiCursor::Hand);
    window->Find(L"ok")->SetEnabled(false);
    ui.MouseMove(hwnd, ok.x + 1, ok.y);
    EXPECT_EQ(Cursor(), UiCursor::Arrow);
}

TEST_F(CursorShapeTest, PressedControlKeepsTheCursorUntilReleased) {
    POINT ok = window->Center(L"ok");
    POINT edit = window->Center(L"edit");
    ui.MouseMove(hwnd, ok.x, ok.y);
    ui.MouseDown(hwnd, ok.x, ok.y);
    ui.MouseMove(hwnd, edit.x, edit.y);
    EXPECT_EQ(Cursor(), UiCursor::Hand) << "the button holds the mouse";
    ui.MouseUp(hwnd, edit.x, edit.y);
    EXPECT_EQ(window->Count(L"click:ok"), 0);
    ui.MouseMove(hwnd, edit.x + 1, edit.y);
    EXPECT_EQ(Cursor(), UiCursor::IBeam);
}

}  // namespace
