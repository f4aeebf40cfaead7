// Drag and drop between the toolkit's windows and another program on the same X display: files
// dropped onto a window reach its drop target with their paths, and a file dragged out of a window
// reaches the other program's drop target. Real pointer input (xdotool) drives both.
#include <memory>

#include "GtkTestSupport.h"
#include "tests/support/TempFolder.h"
#include "uilib/core/DragDrop.h"

using namespace UiLib;
using gtk_test::ChildProgram;
using gtk_test::TestWindow;

namespace {

// The window in screen coordinates, 400 × 300 at (300, 200); client point (x, y) lies at screen
// (300 + x, 200 + y).
constexpr RECT kBounds{300, 200, 700, 500};
constexpr POINT kPeer{60, 60};  // the peer's 100x100 window

// Counts each callback; the answer returned from enter and over is the effect the window accepts,
// and DROPEFFECT_NONE refuses the drag.
class RecordingDropTarget : public IUiDropTarget {
public:
    UINT answer = DROPEFFECT_COPY;
    int enters = 0;
    int overs = 0;
    int leaves = 0;
    int drops = 0;
    UiDragInfo lastOver;
    UiDragInfo dropInfo;
    std::vector<std::string> dropped;

    UINT OnDragEnter(const UiDragInfo& info) override {
        ++enters;
        lastOver = info;
        return answer;
    }
    UINT OnDragOver(const UiDragInfo& info) override {
        ++overs;
        lastOver = info;
        return answer;
    }
    void OnDragLeave() override { ++leaves; }
    void OnDrop(const UiDragInfo& info, const std::vector<std::string>& paths) override {
        ++drops;
        dropInfo = info;
        dropped = paths;
    }
};

class GtkDragDropTest : public gtk_test::GtkTest {
protected:
    // Waits until the window has painted once before any pointer input is sent.
    HWND Open() {
        HWND hwnd = window_.Create(0, L"drops", WS_POPUP | WS_VISIBLE, 0, kBounds);
        EXPECT_TRUE(gtk_test::PumpUntil([&] { return window_.paints > 0; }));
        return hwnd;
    }
    // Opens the window with the drop target, has the peer drag the files and brings the drag over the
    // window at the client point, the button still down; nullptr when the drag never got there.
    std::unique_ptr<ChildProgram> DragOverWindow(const std::vector<std::string>& files, POINT client) {
        HWND hwnd = Open();
        EXPECT_TRUE(GetUiBackend().RegisterDropTarget(hwnd, &target_));
        // The peer starts dragging the files from its window at kPeer; null when that drag does
        // not begin.
        auto peer = gtk_test::BeginPeerDrag(GTK_TEST_PEER, kPeer, files);
        if (!peer) {
            return nullptr;
        }
        gtk_test::MoveMouse(kBounds.left + client.x, kBounds.top + client.y);
        // Exactly one enter means the drag reached the window.
        return gtk_test::PumpUntil([&] { return target_.enters == 1; }) ? std::move(peer) : nullptr;
    }

    TestWindow window_;
    RecordingDropTarget target_;
    testsupport::TempFolder temp_;
};

// Paths with a space and with non-ASCII letters arrive unchanged and in order. The point is
// client-relative, copy and move are both offered, the button is still down, and a copy leaves the
// source file in place.
TEST_F(GtkDragDropTest, TwoDroppedFilesReachTheWindowWithBothPathsAndThePoint) {
    std::string first = temp_.WriteFile("report 2024.txt", "one");
    std::string second = temp_.WriteFile("照片.jpg", "two");
    auto peer = DragOverWindow({first, second}, {120, 90});
    ASSERT_TRUE(peer);
    EXPECT_EQ(target_.lastOver.client, (POINT{120, 90}));
    EXPECT_TRUE(target_.lastOver.offersFiles);
    EXPECT_TRUE(target_.lastOver.allowedEffects & DROPEFFECT_COPY);
    EXPECT_TRUE(target_.lastOver.allowedEffects & DROPEFFECT_MOVE);
    EXPECT_TRUE(target_.lastOver.keyState & MK_LBUTTON);

    gtk_test::Xdotool({"mouseup", "1"});
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return target_.drops == 1; }));
    EXPECT_EQ(target_.dropped, (std::vector<std::string>{first, second}));
    EXPECT_EQ(target_.dropInfo.client, (POINT{120, 90}));
    EXPECT_EQ(target_.leaves, 0) << "the leave GTK reports before a drop is no leave";
    ASSERT_TRUE(peer->WaitForLine("end"));
    EXPECT_FALSE(peer->HasLine("delete")) << "the source was asked to delete its files";
    EXPECT_EQ(testsupport::FileContents(first), "one");
    window_.DestroyWindow();
}

TEST_F(GtkDragDropTest, ADragThatLeavesIsReportedOnceAndDropsNothing) {
    auto peer = DragOverWindow({temp_.WriteFile("a.txt", "a")}, {100, 80});
    ASSERT_TRUE(peer);
    // 50 pixels past the right edge, so the drag leaves the window with the button still down.
    gtk_test::MoveMouse(kBounds.right + 50, kBounds.top + 80);
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return target_.leaves == 1; }));
    gtk_test::Xdotool({"mouseup", "1"});
    ASSERT_TRUE(peer->WaitForLine("end"));
    EXPECT_EQ(target_.drops, 0);
    EXPECT_EQ(target_.leaves, 1);
    window_.DestroyWindow();
}

TEST_F(GtkDragDropTest, ARefusedDragDropsNothing) {
    target_.answer = DROPEFFECT_NONE;
    auto peer = DragOverWindow({temp_.WriteFile("a.txt", "a")}, {100, 80});
    ASSERT_TRUE(peer);
    gtk_test::Xdotool({"mouseup", "1"});
    ASSERT_TRUE(peer->WaitForLine("end"));
    // After a refusal either a leave or a drop may be reported, once, but no paths may arrive.
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return target_.leaves + target_.drops == 1; }));
    EXPECT_TRUE(target_.dropped.empty());
    window_.DestroyWindow();
}

// The first move with the left button down starts DoDragFiles inside the handler. A posted task
// carries the pointer over the peer and releases it, and effect stays at the sentinel 99 until
// DoDragFiles returns.
TEST_F(GtkDragDropTest, AFileDraggedOutReachesTheOtherProgram) {
    std::string marker = temp_.WriteFile("$orvaneclouddrop$", "1001;1002;");
    UINT effect = 99;
    bool dragging = false;
    window_.onMessage = [&](UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
        if (msg == WM_MOUSEMOVE && (wParam & MK_LBUTTON) && !dragging) {
            dragging = true;
            // The drag runs its own loop inside this handler; the pointer moves on from there.
            PostTask([] {
                // Both points lie 40 and 50 pixels past kPeer, on the peer's window.
                gtk_test::MoveMouse(kPeer.x + 40, kPeer.y + 40);
                gtk_test::MoveMouse(kPeer.x + 50, kPeer.y + 50);
                gtk_test::Xdotool({"mouseup", "1"});
            });
            UiDragSource source;
            source.paths = {marker};
            source.image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
            source.hotSpot = {10, 10};
            effect = GetUiBackend().DoDragFiles(window_, source);
            // The drag image is freed only after DoDragFiles has returned.
            cairo_surface_destroy(source.image);
        }
        return false;
    };
    Open();
    ChildProgram peer({GTK_TEST_PEER, "target", std::to_string(kPeer.x), std::to_string(kPeer.y)});
    ASSERT_TRUE(peer.WaitForLine("ready"));
    gtk_test::MoveMouse(kBounds.left + 100, kBounds.top + 100);
    gtk_test::Xdotool({"mousedown", "1"});
    gtk_test::MoveMouse(kBounds.left + 110, kBounds.top + 110);
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return effect != 99u; }));
    ASSERT_TRUE(peer.WaitForLine("dropped"));
    // The peer reports the file as a URI, so the expected line is built with the same GLib
    // conversion.
    gchar* uri = g_filename_to_uri(marker.c_str(), nullptr, nullptr);
    EXPECT_TRUE(peer.HasLine(std::string("uri ") + uri));
    g_free(uri);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    EXPECT_FALSE(GetKeyState(VK_LBUTTON) < 0) << "the button's release went to the drag";
    window_.DestroyWindow();
}

}  // namespace
