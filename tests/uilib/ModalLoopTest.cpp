// Modal loops: results, nesting, disabled owners, the quit message and self-deleting windows.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/WindowMessages.h"
#include "uilib/core/Win32Defs.h"

using namespace UiLib;
using uilib_test::RecordingWindow;

namespace {

// Checks RecordingWindow's modal loop: ShowModal returns the code given to Close, keeps the owner
// disabled while it runs, and leaves the owner enabled and focused afterwards. Work that must
// happen inside a loop is queued with PostTask before ShowModal, because ShowModal does not return
// until the window closes. Windows with deleteOnFinal set are made with new and free themselves on
// their final message, so only their handles are checked once closed. The other windows live on
// the stack and are destroyed at the end of each test.
class ModalLoopTest : public uilib_test::HeadlessTest {};

TEST_F(ModalLoopTest, NestedTwoDeepEachReturnsItsOwnCloseCode) {
    RecordingWindow owner;
    HWND ownerHwnd = owner.Create(0, L"owner", UI_WNDSTYLE_FRAME, 0, 0, 0, 400, 300);
    auto* outer = new RecordingWindow;
    outer->deleteOnFinal = true;
    HWND outerHwnd = outer->Create(ownerHwnd, L"outer", UI_WNDSTYLE_DIALOG, 0, 0, 0, 200, 100);
    UINT innerResult = 0;
    bool ownerEnabledInside = true;
    bool outerEnabledInside = true;
    // This task runs inside outer's loop and starts inner's loop; its own posted task runs inside
    // inner's loop, so both enabled flags are sampled while two loops are active.
    PostTask([&] {
        auto* inner = new RecordingWindow;
        inner->deleteOnFinal = true;
        inner->Create(outerHwnd, L"inner", UI_WNDSTYLE_DIALOG, 0, 0, 0, 100, 50);
        // inner is a local of the enclosing task, so the nested task captures it by value.
        PostTask([&, inner] {
            ownerEnabledInside = IsWindowEnabled(ownerHwnd);
            outerEnabledInside = IsWindowEnabled(outerHwnd);
            inner->Close(IDNO);
        });
        innerResult = inner->ShowModal();
        EXPECT_TRUE(IsWindowEnabled(outerHwnd));
        // outer is closed only after inner's loop has returned, so the loops end innermost first.
        outer->Close(IDYES);
    });
    UINT outerResult = outer->ShowModal();
    EXPECT_EQ(innerResult, IDNO);
    EXPECT_EQ(outerResult, IDYES);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_FALSE(outerEnabledInside);
    EXPECT_TRUE(IsWindowEnabled(ownerHwnd));
    EXPECT_FALSE(IsWindow(outerHwnd));
    // Once both loops have ended, focus is back on the owner.
    EXPECT_EQ(GetFocus(), ownerHwnd);
    owner.DestroyWindow();
}

TEST_F(ModalLoopTest, InputToTheOwnerOfAModalWindowIsDropped) {
    RecordingWindow owner;
    HWND ownerHwnd = owner.Create(0, L"owner", UI_WNDSTYLE_FRAME, 0, 0, 0, 400, 300);
    RecordingWindow dialog;
    dialog.Create(ownerHwnd, L"dialog", UI_WNDSTYLE_DIALOG, 0, 0, 0, 100, 50);
    PostTask([&] {
        // This click arrives while the dialog's loop runs, so the owner records no button-down;
        // the same click after the loop counts once.
        ui.Click(ownerHwnd, 10, 10);
        dialog.Close(IDCANCEL);
    });
    EXPECT_EQ(dialog.ShowModal(), IDCANCEL);
    EXPECT_EQ(owner.Count(WM_LBUTTONDOWN), 0);
    ui.Click(ownerHwnd, 10, 10);
    EXPECT_EQ(owner.Count(WM_LBUTTONDOWN), 1);
    owner.DestroyWindow();
}

TEST_F(ModalLoopTest, CloseRequestOfTheSystemGivesIdClose) {
    RecordingWindow dialog;
    dialog.Create(0, L"dialog", UI_WNDSTYLE_DIALOG, 0, 0, 0, 100, 50);
    // A system close request carries no code of its own and ends the loop with IDCLOSE.
    PostTask([&] { dialog.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(dialog.ShowModal(), IDCLOSE);
}

TEST_F(ModalLoopTest, QuitMessageEndsTheModalLoopAndReachesTheOuterLoop) {
    RecordingWindow dialog;
    HWND hwnd = dialog.Create(0, L"dialog", UI_WNDSTYLE_DIALOG, 0, 0, 0, 100, 50);
    PostTask([] { PostQuitMessage(3); });
    // The result is ignored; what matters is that the window survives the quit and that exit code
    // 3 is still there for the next loop.
    dialog.ShowModal();
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(RunMessageLoop(), 3);
    dialog.DestroyWindow();
}

TEST_F(ModalLoopTest, OwnedWindowsGoBeforeTheirOwnerAndFinalMessageMayDeleteTheObject) {
    std::vector<std::string> order;
    auto* owner = new RecordingWindow;
    owner->deleteOnFinal = true;
    owner->onFinal = [&] { order.push_back("owner"); };
    HWND ownerHwnd = owner->Create(0, L"owner", UI_WNDSTYLE_FRAME, 0, 0, 0, 400, 300);
    auto* popup = new RecordingWindow;
    popup->deleteOnFinal = true;
    popup->onFinal = [&] { order.push_back("popup"); };
    HWND popupHwnd = popup->Create(ownerHwnd, L"popup", WS_POPUP | WS_VISIBLE, 0, 0, 0, 50, 50);
    // Closing the owner destroys its owned popup first, so the popup's final message is recorded
    // before the owner's; both objects delete themselves.
    owner->Close(IDOK);
    ui.PumpUntilIdle();
    EXPECT_FALSE(IsWindow(ownerHwnd));
    EXPECT_FALSE(IsWindow(popupHwnd));
    EXPECT_EQ(order, (std::vector<std::string>{"popup", "owner"}));
}

TEST_F(ModalLoopTest, FocusMovesWithActivationAndReportsBothSides) {
    RecordingWindow a;
    RecordingWindow b;
    HWND ha = a.Create(0, L"a", UI_WNDSTYLE_FRAME, 0, 0, 0, 100, 100);
    HWND hb = b.Create(0, L"b", UI_WNDSTYLE_FRAME, 0, 0, 0, 100, 100);
    // The window created last holds the focus at first.
    EXPECT_EQ(GetFocus(), hb);
    ui.Click(ha, 5, 5);
    EXPECT_EQ(GetFocus(), ha);
    ASSERT_GE(b.Count(WM_KILLFOCUS), 1);
    EXPECT_EQ(b.messages.back().msg, WM_KILLFOCUS);
    // The last message b saw is the focus loss, and its wParam is the window that gained focus.
    EXPECT_EQ(b.messages.back().wParam, ha);
    a.DestroyWindow();
    b.DestroyWindow();
}

}  // namespace
