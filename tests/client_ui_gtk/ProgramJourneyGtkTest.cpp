// The real program, Orvane_Cloud, on the X server against the fake service with the standard route set
// (the one the standalone service serves; the demo account demo / demo123456): started, signed in by
// typing, the root listing shown, a folder opened and left with Backspace, closed with the window's
// button; a second start raises the running window and ends. Screenshots: docs/windows/main-signin.png
// and main-root.png.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ProgramGtkTest.h"

namespace client_gtk_test {
namespace {

using gtk_test::ForeignWindow;
using gtk_test::SkinProbe;

class ProgramJourneyGtkTest : public ProgramGtkTest {
protected:
    std::size_t ListingsBelowTheRoot() {
        return Service().RequestsTo("/fs/dir/resources").size() - ListingsOf(kStandardRootId) -
               ListingsOf("");
    }
};

TEST_F(ProgramJourneyGtkTest, SignInBrowseAFolderAndCloseAndASecondStartRaisesTheWindow) {
    SkinProbe mainSkin(L"MainFrame.xml");
    auto program = StartProgram();

    ForeignWindow frame;
    ASSERT_NO_FATAL_FAILURE(SignIn(*program, frame));
    EXPECT_EQ(Service().RequestsTo("/loginServer/login").size(), 1u);
    const UiLib::RECT& body = viewBody_;
    const UiLib::RECT firstRow = Row(0);
    ASSERT_TRUE(WaitFor([&] { return gtk_test::Inked(firstRow.Offset(frame.rect.left, frame.rect.top)); }))
        << "the root listing is not shown";
    gtk_test::MoveMouse(frame.rect.left + body.right - 20, frame.rect.top + body.bottom - 20);
    KeepScreenshot(frame, "main-root.png");

    // A folder opened with a double click and left with Backspace (F5 then lists the root again).
    gtk_test::ClickInWindow(frame, firstRow, 2);
    ASSERT_TRUE(WaitForResult(*program, frame, UIOP_OPENDIR, 0)) << "no folder was opened";
    EXPECT_EQ(ListingsBelowTheRoot(), 1u);
    gtk_test::MoveMouse(frame.rect.left + body.right - 20, frame.rect.top + body.bottom - 20);
    const std::size_t rootListings = ListingsOf(kStandardRootId) + ListingsOf("");
    gtk_test::Xdotool({"key", "BackSpace"});
    gtk_test::Xdotool({"key", "F5"});
    ASSERT_TRUE(WaitForResult(*program, frame, UIOP_REFRESHDIR, 0)) << "F5 listed nothing";
    EXPECT_GT(ListingsOf(kStandardRootId), 0u);
    EXPECT_GT(ListingsOf(kStandardRootId) + ListingsOf(""), rootListings)
        << "F5 after Backspace did not list the root";
    EXPECT_EQ(ListingsBelowTheRoot(), 1u);

    // A second start hands over to the running client, which raises its window above another one.
    GtkWidget* cover = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(cover), FALSE);
    gtk_window_move(GTK_WINDOW(cover), frame.rect.left, frame.rect.top);
    gtk_window_resize(GTK_WINDOW(cover), frame.rect.GetWidth(), frame.rect.GetHeight());
    gtk_widget_show(cover);
    const int headerX = frame.rect.left + 200, headerY = frame.rect.top + 4;
    EXPECT_TRUE(WaitFor([&] { return !gtk_test::BlueAt(headerX, headerY); }))
        << "the cover did not cover the window";
    auto second = StartProgram();
    EXPECT_TRUE(ExitedWithZero(*second)) << "the second start did not end with 0";
    EXPECT_TRUE(WaitFor([&] { return gtk_test::BlueAt(headerX, headerY); }))
        << "the running window was not raised";
    gtk_widget_destroy(cover);
    EXPECT_FALSE(program->Exited());

    // The window's close button ends the program: signed out, exit code 0.
    gtk_test::MoveMouse(frame.rect.left + 10, frame.rect.top + 300);
    gtk_test::ClickInWindow(frame, mainSkin.Rect(L"SysCloseBtn"));
    EXPECT_TRUE(ExitedWithZero(*program)) << "status " << program->ExitStatus();
    EXPECT_EQ(Service().RequestsTo("/loginServer/logout").size(), 1u) << "the tear-down signs out";
}

}  // namespace
}  // namespace client_gtk_test
