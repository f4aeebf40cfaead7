// The real program on the X server after the desktop's file chooser of "上传" was cancelled: the main
// window has the keyboard again (a key selects a row) and the top menu opens on the next click and stays
// open until an item is chosen.
#include <gtest/gtest.h>

#include "ProgramGtkTest.h"

namespace client_gtk_test {
namespace {

using gtk_test::ForeignWindow;
using gtk_test::SkinProbe;

constexpr std::uint32_t kSelectedRow = 0xE6F0FE;
constexpr std::uint32_t kHotMenuItem = 0xF0F5FE;

class ChooserFocusGtkTest : public ProgramGtkTest {};

TEST_F(ChooserFocusGtkTest, AfterTheUploadChooserClosesKeysReachTheWindowAndTheTopMenuOpensOnTheNextClick) {
    environment_.Set("HOME", home_.Path());  // the chooser opens in a folder of the test
    SkinProbe mainSkin(L"MainFrame.xml");
    auto program = StartProgram();
    ForeignWindow frame;
    ASSERT_NO_FATAL_FAILURE(SignIn(*program, frame));
    const UiLib::RECT firstRow = Row(0).Offset(frame.rect.left, frame.rect.top);
    ASSERT_TRUE(WaitFor([&] { return gtk_test::Inked(firstRow); })) << "the root is not shown";

    gtk_test::ClickInWindow(frame, mainSkin.Rect(L"BtnUpload"));
    ForeignWindow chooser;
    ASSERT_TRUE(WaitFor([&] { return gtk_test::FindForeignWindow("^上传$", 0, 0, chooser); }))
        << "no chooser";
    gtk_test::Xdotool({"windowfocus", "--sync", chooser.id});
    gtk_test::Xdotool({"key", "Escape"});
    ASSERT_TRUE(WaitFor([&] { return !gtk_test::FindForeignWindow("^上传$", 0, 0, chooser); }))
        << "Esc did not close the chooser";

    // Up selects the first row of the list.
    gtk_test::Xdotool({"key", "Up"});
    EXPECT_TRUE(WaitFor([&] {
        return gtk_test::ColorAt(firstRow.left + 300, firstRow.top + 3) == kSelectedRow;
    })) << "the key did not reach the main window";

    // The top menu, an untitled 132 x 120 popup with 28-pixel items below a 4-pixel margin, opens on
    // the click, follows the pointer over its items and takes the click on "退出登录", which ends the
    // program.
    gtk_test::ClickInWindow(frame, mainSkin.Rect(L"BtnMenu"));
    ForeignWindow menu;
    ASSERT_TRUE(WaitFor([&] { return gtk_test::FindForeignWindow("", 132, 120, menu); })) << "no top menu";
    const UiLib::RECT logOut =
        UiLib::RECT{4, 4 + 28 * 3, 128, 4 + 28 * 4}.Offset(menu.rect.left, menu.rect.top);
    ASSERT_TRUE(WaitFor([&] { return gtk_test::Inked(logOut); })) << "the top menu's items are not shown";
    gtk_test::MoveMouse(logOut.right - 10, (logOut.top + logOut.bottom) / 2);
    ASSERT_TRUE(WaitFor([&] { return gtk_test::ColorAt(logOut.right - 6, logOut.top + 3) == kHotMenuItem; }))
        << "the top menu did not stay open";
    gtk_test::Xdotool({"click", "1"});
    EXPECT_TRUE(ExitedWithZero(*program))
        << "the menu's item was not chosen; status " << program->ExitStatus();
    EXPECT_EQ(Service().RequestsTo("/loginServer/logout").size(), 1u);
}

}  // namespace
}  // namespace client_gtk_test
