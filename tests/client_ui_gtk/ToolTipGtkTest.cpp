// Tooltips of the real program's main window on the X server: one line sized to its text ("我的云盘" on
// the home button, "最小化" on the minimise button), gone as soon as the pointer leaves the control, to
// another spot of the window or out of it. Screenshot: docs/windows/main-tooltip.png.
#include <gtest/gtest.h>

#include <string>

#include "ProgramGtkTest.h"
#include "uilib/render/ToolTipLook.h"

namespace client_gtk_test {
namespace {

using gtk_test::ForeignWindow;
using gtk_test::SkinProbe;
using UiLib::ToolTipLook::kHoverMaxWidth;

class ToolTipGtkTest : public ProgramGtkTest {};

TEST_F(ToolTipGtkTest, AToolTipIsOneLineSizedToItsTextAndGoesWhenThePointerLeavesItsControl) {
    SkinProbe mainSkin(L"MainFrame.xml");
    auto program = StartProgram();
    ForeignWindow frame;
    ASSERT_NO_FATAL_FAILURE(SignIn(*program, frame));
    const UiLib::SIZE oneCharacter = UiLib::ToolTipLook::Size(L"我", kHoverMaxWidth);

    const struct {
        const wchar_t* control;
        const wchar_t* text;
        UiLib::POINT leaveTo;  // screen
        const char* shot;
    } cases[] = {
        {L"BtnHome", L"我的云盘", {frame.rect.left + 10, frame.rect.top + 300}, "main-tooltip.png"},
        {L"SysMinBtn", L"最小化", {frame.rect.right - 100, frame.rect.top - 20}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(UiLib::WideToUtf8(c.text));
        const UiLib::SIZE size = UiLib::ToolTipLook::Size(c.text, kHoverMaxWidth);
        EXPECT_EQ(size.cy, oneCharacter.cy) << "not one line";
        EXPECT_GT(size.cx, 2 * size.cy);

        // The pointer rests on the control: its tooltip shows below the pointer, at that size, with its text.
        const UiLib::RECT control = mainSkin.Rect(c.control).Offset(frame.rect.left, frame.rect.top);
        const UiLib::POINT pointer{(control.left + control.right) / 2, (control.top + control.bottom) / 2};
        gtk_test::MoveMouse(pointer.x, pointer.y);
        ForeignWindow tip;
        ASSERT_TRUE(WaitFor([&] { return gtk_test::FindForeignWindow("^", size.cx, size.cy, tip); }))
            << "no one-line tooltip of " << size.cx << " x " << size.cy;
        EXPECT_GT(tip.rect.top, pointer.y);
        EXPECT_TRUE(WaitFor([&] { return gtk_test::Inked(tip.rect); })) << "the tooltip shows no text";
        if (c.shot != nullptr) {
            const UiLib::RECT around{control.left - 40, control.top - 20, tip.rect.right + 120,
                                     tip.rect.bottom + 30};
            KeepScreenshot({tip.id, around}, c.shot);
        }

        gtk_test::MoveMouse(c.leaveTo.x, c.leaveTo.y);
        EXPECT_TRUE(WaitFor([&] { return !gtk_test::FindForeignWindow("^", size.cx, size.cy, tip); }))
            << "the tooltip stays after the pointer left its control";
    }

    gtk_test::ClickInWindow(frame, mainSkin.Rect(L"SysCloseBtn"));
    EXPECT_TRUE(ExitedWithZero(*program)) << "status " << program->ExitStatus();
}

}  // namespace
}  // namespace client_gtk_test
