// Toolkit windows as real GTK windows: what they show on the X server, window timers, posts from other
// threads, nested modal loops, and real mouse and keyboard input (xdotool) with input-method text.
#include <thread>

#include "GtkTestSupport.h"
#include "WindowManagerClose.h"
#include "uilib/backend/gtk/GtkNestedLoop.h"
#include "uilib/core/UiBackend.h"

using namespace UiLib;
using gtk_test::TestWindow;

namespace {

constexpr RECT kBounds{200, 150, 600, 450};
constexpr UINT WM_TEST_POST = WM_USER + 77;

class GtkWindowTest : public gtk_test::GtkTest {
protected:
    // Opens the test window at kBounds and waits until the X server shows it painted.
    HWND Open(TestWindow& window, HWND owner = 0) {
        HWND hwnd = window.Create(owner, L"test", WS_POPUP | WS_VISIBLE, 0, kBounds);
        EXPECT_TRUE(gtk_test::PumpUntil([&] { return window.paints > 0; })) << "never painted";
        return hwnd;
    }
    POINT ScreenPoint(POINT client) const { return {kBounds.left + client.x, kBounds.top + client.y}; }
    void ClickAt(POINT client) {
        POINT pt = ScreenPoint(client);
        gtk_test::MoveMouse(pt.x, pt.y);
        gtk_test::Xdotool({"click", "1"});
    }
};

TEST_F(GtkWindowTest, WindowShowsWhatTheToolkitPaintsAtItsBounds) {
    TestWindow window;
    HWND hwnd = Open(window);
    EXPECT_EQ(GetWindowRect(hwnd), kBounds);
    auto shot =
        gtk_test::Screenshot({kBounds.left - 10, kBounds.top - 10, kBounds.right + 10, kBounds.bottom + 10});
    EXPECT_EQ(gtk_test::PixelOf(shot.get(), 10 + 70, 10 + 40), 0x0000FFu) << "the block inside the window";
    EXPECT_EQ(gtk_test::PixelOf(shot.get(), 10 + 300, 10 + 200), 0xFFFFFFu) << "the white ground";
    EXPECT_EQ(gtk_test::PixelOf(shot.get(), 10 + 399, 10 + 299), 0xFFFFFFu) << "the last pixel of the window";
    EXPECT_NE(gtk_test::PixelOf(shot.get(), 5, 5), 0xFFFFFFu) << "outside the window";
    window.DestroyWindow();
}

TEST_F(GtkWindowTest, CenteredWindowSitsInTheMiddleOfTheScreen) {
    TestWindow window;
    Open(window);
    window.CenterWindow();
    SIZE screen = GetUiBackend().GetScreenSize();
    RECT rc = window.GetWindowRect();
    EXPECT_EQ(rc.left, (screen.cx - kBounds.GetWidth()) / 2);
    EXPECT_EQ(rc.top, (screen.cy - kBounds.GetHeight()) / 2);
    window.paints = 0;
    window.Invalidate(window.GetClientRect());
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return window.paints > 0; }));
    auto shot = gtk_test::Screenshot(rc);
    EXPECT_EQ(gtk_test::PixelOf(shot.get(), 70, 40), 0x0000FFu);
    window.DestroyWindow();
}

TEST_F(GtkWindowTest, TimersAndPostsFromOtherThreadsRunOnTheGtkLoop) {
    TestWindow window;
    HWND hwnd = Open(window);
    window.SetTimer(5, 20);
    std::vector<std::thread> posters;
    for (int i = 0; i < 3; ++i) {
        posters.emplace_back([hwnd, i] { ::PostMessage(hwnd, WM_TEST_POST, static_cast<WPARAM>(i), 0); });
    }
    LRESULT sent = 0;
    window.onMessage = [](UINT msg, WPARAM, LPARAM, LRESULT& result) {
        if (msg == WM_TEST_POST + 1) {
            result = 42;
            return true;
        }
        return false;
    };
    std::thread sender([&] { sent = ::SendMessage(hwnd, WM_TEST_POST + 1, 0, 0); });
    // The sent message too must have been handled before the sender is joined, or the join waits for ever.
    EXPECT_TRUE(gtk_test::PumpUntil([&] {
        return window.Count(WM_TIMER) >= 3 && window.Count(WM_TEST_POST) == 3 &&
               window.Count(WM_TEST_POST + 1) == 1;
    }));
    sender.join();
    for (auto& poster : posters) {
        poster.join();
    }
    EXPECT_EQ(sent, 42);
    for (auto& timer : window.Of(WM_TIMER)) {
        EXPECT_EQ(timer.wParam, 5u);
    }
    window.DestroyWindow();
}

// A GTK event whose handler runs a loop of its own (a drag does) can end that loop while a message posted
// just after its wake-up is still queued. The loop outside must deliver that message with no further
// wake-up: the program's own loop has no polling timer, so a missed message waits for the next input.
TEST_F(GtkWindowTest, AMessageLeftQueuedByANestedLoopReachesTheLoopOutside) {
    TestWindow window;
    HWND hwnd = Open(window);
    struct Run {
        HWND hwnd;
        bool innerEnded = false;
        bool innerLeft = false;
        bool guardFired = false;
    } run{hwnd};
    // Both sources fire while their loop waits in GLib, as input events do: the outer one stands for the
    // event that starts a drag, the inner one for the drag's end followed at once by a post.
    g_timeout_add(
        30,
        [](gpointer data) -> gboolean {
            auto* run = static_cast<Run*>(data);
            g_timeout_add(
                30,
                [](gpointer data) -> gboolean {
                    auto* run = static_cast<Run*>(data);
                    run->innerEnded = true;
                    WakeNestedLoop();
                    ::PostMessage(run->hwnd, WM_TEST_POST, 0, 0);
                    return G_SOURCE_REMOVE;
                },
                run);
            RunNestedLoop([run] { return run->innerEnded; });
            run->innerLeft = true;
            return G_SOURCE_REMOVE;
        },
        &run);
    // Ends a wait that nothing else would end, so a lost message fails the test instead of hanging it.
    const guint guard = g_timeout_add(
        5000,
        [](gpointer data) -> gboolean {
            auto* run = static_cast<Run*>(data);
            run->guardFired = true;
            ::PostMessage(run->hwnd, WM_NULL, 0, 0);
            return G_SOURCE_REMOVE;
        },
        &run);
    MSG msg;
    while (window.Count(WM_TEST_POST) == 0 && !run.guardFired && GetMessage(msg)) {
        DispatchMessage(msg);
    }
    EXPECT_TRUE(run.innerLeft);
    EXPECT_EQ(window.Count(WM_TEST_POST), 1);
    EXPECT_FALSE(run.guardFired) << "the message waited for a later wake-up";
    if (!run.guardFired) {
        g_source_remove(guard);
    }
    window.DestroyWindow();
}

TEST_F(GtkWindowTest, NestedModalLoopsReturnTheirCodesWhileTheOwnerWaits) {
    TestWindow owner;
    HWND ownerHwnd = Open(owner);
    owner.SetTimer(9, 15);
    TestWindow outer;
    HWND outerHwnd = outer.Create(ownerHwnd, L"outer", WS_POPUP, 0, RECT{250, 200, 450, 300});
    UINT innerResult = 0;
    bool ownerEnabledInside = true;
    int ownerTimersBefore = 0;
    std::thread closer;
    PostTask([&] {
        TestWindow inner;
        HWND innerHwnd = inner.Create(outerHwnd, L"inner", WS_POPUP, 0, RECT{300, 220, 400, 280});
        ownerTimersBefore = owner.timers;
        // Closed from another thread once the owner's timer has gone on inside both loops.
        closer = std::thread([&, innerHwnd] {
            while (owner.timers < ownerTimersBefore + 3) {
                std::this_thread::yield();
            }
            ::PostMessage(innerHwnd, WM_CLOSE, IDNO, 0);
        });
        ownerEnabledInside = IsWindowEnabled(ownerHwnd);
        innerResult = inner.ShowModal();
        outer.Close(IDYES);
    });
    UINT outerResult = outer.ShowModal();
    closer.join();
    EXPECT_EQ(innerResult, static_cast<UINT>(IDNO));
    EXPECT_EQ(outerResult, static_cast<UINT>(IDYES));
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(IsWindowEnabled(ownerHwnd));
    owner.DestroyWindow();
}

// A closed dialog hands the keyboard back to its owner on the desktop too. Left to the desktop, the
// keyboard would go to the window under the pointer, and a popup opened there next (a menu under its
// button) would lose its focus the moment it appeared.
TEST_F(GtkWindowTest, APopupOpenedAfterAModalDialogClosedKeepsTheFocus) {
    TestWindow owner;
    HWND ownerHwnd = Open(owner);
    TestWindow dialog;
    dialog.Create(ownerHwnd, L"dialog", WS_POPUP, 0, RECT{250, 200, 450, 300});
    PostTask([&] {
        ASSERT_TRUE(gtk_test::PumpUntil([&] { return dialog.paints > 0; }));
        dialog.Close(IDOK);
    });
    EXPECT_EQ(dialog.ShowModal(), static_cast<UINT>(IDOK));
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return GetFocus() == ownerHwnd; }));
    // The popup appears under the pointer, as a menu opened by a click on its button does.
    gtk_test::MoveMouse(kBounds.left + 60, kBounds.top + 60);
    gtk_test::PumpUntil([] { return false; }, 200);
    TestWindow popup;
    HWND popupHwnd =
        popup.Create(ownerHwnd, L"popup", WS_POPUP, 0,
                     RECT{kBounds.left + 40, kBounds.top + 40, kBounds.left + 140, kBounds.top + 120});
    popup.ShowWindow(true, true);
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return popup.paints > 0; }));
    gtk_test::PumpUntil([] { return false; }, 300);
    EXPECT_EQ(GetFocus(), popupHwnd);
    EXPECT_EQ(popup.Count(WM_KILLFOCUS), 0) << "the popup lost its focus for a moment";
    popup.DestroyWindow();
    owner.DestroyWindow();
}

// The window manager's close request reaches the window as the system close (WM_SYSCOMMAND with
// SC_CLOSE), which each window answers as its own close control; the window itself is never destroyed
// by GTK. The owner of an open modal dialog ignores it, as it ignores other input.
TEST_F(GtkWindowTest, TheWindowManagersCloseRequestArrivesAsTheSystemClose) {
    TestWindow owner;
    owner.onMessage = [](UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
        return msg == WM_SYSCOMMAND && wParam == SC_CLOSE;  // kept open: the test looks at what came
    };
    HWND ownerHwnd = owner.Create(0, L"close-owner", UI_WNDSTYLE_FRAME, 0, kBounds);
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return owner.paints > 0; }));
    ASSERT_TRUE(gtk_test::SendWindowManagerClose("close-owner"));
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return owner.Count(WM_SYSCOMMAND) == 1; }));
    EXPECT_EQ(owner.Of(WM_SYSCOMMAND)[0].wParam, SC_CLOSE);
    EXPECT_EQ(owner.Count(WM_CLOSE), 0);
    EXPECT_TRUE(IsWindow(ownerHwnd));

    TestWindow dialog;
    dialog.Create(ownerHwnd, L"close-dialog", UI_WNDSTYLE_DIALOG, 0, RECT{250, 200, 450, 300});
    PostTask([&] {
        ASSERT_TRUE(gtk_test::PumpUntil([&] { return dialog.paints > 0; }));
        EXPECT_TRUE(
            gtk_test::SendWindowManagerClose("close-owner"));  // disabled while the dialog runs: ignored
        EXPECT_TRUE(gtk_test::SendWindowManagerClose(
            "close-dialog"));  // the dialog's own default: it closes with IDCLOSE
    });
    EXPECT_EQ(dialog.ShowModal(), static_cast<UINT>(IDCLOSE));
    EXPECT_EQ(owner.Count(WM_SYSCOMMAND), 1) << "the owner of the modal dialog took the request";
    owner.DestroyWindow();
}

TEST_F(GtkWindowTest, RealClicksArriveAtTheirClientPoints) {
    TestWindow window;
    Open(window);
    ClickAt({50, 40});
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return window.Count(WM_LBUTTONUP) == 1; }));
    auto down = window.Of(WM_LBUTTONDOWN);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(PointFromLParam(down[0].lParam), (POINT{50, 40}));
    EXPECT_TRUE(down[0].wParam & MK_LBUTTON);
    EXPECT_EQ(PointFromLParam(window.Of(WM_LBUTTONUP)[0].lParam), (POINT{50, 40}));

    gtk_test::Xdotool({"click", "--repeat", "2", "--delay", "50", "1"});
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return window.Count(WM_LBUTTONUP) == 3; }));
    EXPECT_EQ(window.Count(WM_LBUTTONDOWN), 2) << "the second press of a double click is no plain press";
    EXPECT_EQ(window.Count(WM_LBUTTONDBLCLK), 1);

    gtk_test::Xdotool({"click", "3"});
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return window.Count(WM_RBUTTONUP) == 1; }));
    EXPECT_EQ(window.Count(WM_RBUTTONDOWN), 1);
    window.DestroyWindow();
}

TEST_F(GtkWindowTest, TypedKeysAndChineseTextArriveAsKeysAndCharacters) {
    TestWindow window;
    HWND hwnd = Open(window);
    ClickAt({50, 40});
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return window.Count(WM_LBUTTONUP) == 1; }));
    EXPECT_EQ(GetFocus(), hwnd);
    gtk_test::Xdotool({"type", "--delay", "30", "aB"});
    // Chinese text through the input method: a composition (here the hex entry every GTK input method
    // offers) whose keys send nothing until the text is committed.
    gtk_test::Xdotool({"key", "--delay", "30", "ctrl+shift+u", "4", "e", "2", "d", "space", "ctrl+shift+u",
                       "6", "5", "8", "7", "space"});
    gtk_test::Xdotool({"key", "Return", "BackSpace", "ctrl+v"});
    ASSERT_TRUE(gtk_test::PumpUntil([&] {
        return window.Count(WM_KEYUP) > 0 && window.Of(WM_KEYDOWN).size() >= 5 &&
               window.Of(WM_KEYDOWN).back().wParam == 'V';
    }));
    std::wstring typed;
    for (auto& ch : window.Of(WM_CHAR)) {
        typed += static_cast<wchar_t>(ch.wParam);
    }
    EXPECT_EQ(typed, L"aB中文\b") << "Backspace types the character 8 after its key, as on Windows";
    std::vector<WPARAM> keys;
    for (auto& key : window.Of(WM_KEYDOWN)) {
        if (key.wParam != VK_SHIFT && key.wParam != VK_CONTROL) {
            keys.push_back(key.wParam);
        }
    }
    // Letters come as key-down and character; Enter and Ctrl+V as key-down alone.
    EXPECT_EQ(keys, (std::vector<WPARAM>{'A', 'B', VK_RETURN, VK_BACK, 'V'}));
    window.DestroyWindow();
}

}  // namespace
