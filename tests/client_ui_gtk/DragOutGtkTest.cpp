// A drag out of the main program on a real X server: the marker file is dragged onto a second program
// that copies it into a watched folder, as a file manager does; the watcher reports the copy and the
// handler recognises it as this drag's marker.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ClientGtkTest.h"
#include "client/LocalPaths.h"
#include "client/ui/ClientMessages.h"
#include "client/ui/dragdrop/DragDropHandler.h"
#include "client/ui/dragdrop/DropMarker.h"
#include "client/ui/dragdrop/DropOutWatcher.h"
#include "platform/FileUtil.h"
#include "tests/support/TempFolder.h"

using namespace UiLib;

namespace client_gtk_test {
namespace {

constexpr RECT kBounds{300, 200, 600, 400};
constexpr POINT kPeer{60, 60};  // the peer's 100x100 window

std::vector<std::string>& Folders() {
    static std::vector<std::string> folders;
    return folders;
}

std::vector<std::string> TestFolders() {
    return Folders();
}

// A window that starts a drag out of itself on the first move with the button down and takes the
// watcher's reports, as the main window does.
class DragOutWindow : public CWindowWnd {
public:
    std::wstring GetWindowClassName() const override { return L"DragOutWindow"; }

    CDragDropHandler* handler = nullptr;
    CDropOutWatcher* watcher = nullptr;
    bool dragged = false;
    bool dropped = false;
    std::vector<std::string> takenCopies;

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == WM_MOUSEMOVE && (wParam & MK_LBUTTON) && !dragged) {
            dragged = true;
            PostTask([] {
                gtk_test::MoveMouse(kPeer.x + 40, kPeer.y + 40);
                gtk_test::MoveMouse(kPeer.x + 50, kPeer.y + 50);
                gtk_test::Xdotool({"mouseup", "1"});
            });
            cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
            watcher->DragBegan();
            dropped = handler->DoDrag(image, "17;18;", {10, 10}, {0, 0});
            watcher->DragEnded(dropped);
            cairo_surface_destroy(image);
            return 0;
        }
        if (uMsg == WM_DROPOUT_TARGET) {
            const std::unique_ptr<std::string> path(reinterpret_cast<std::string*>(wParam));
            std::string content;
            if (handler->TakeMarkerCopy(*path, content) && MarkerIds(content).size() == 2) {
                takenCopies.push_back(*path);
            }
            return 0;
        }
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
};

class DragOutGtkTest : public ClientGtkTest {};

TEST_F(DragOutGtkTest, AMarkerCopiedByTheDropTargetIsReportedAndTaken) {
    testsupport::TempFolder work;
    testsupport::TempFolder desktop;
    SetTempWorkFolder(work.Path());
    Folders() = {desktop.Path()};
    DragOutWindow window;
    const HWND hwnd = window.Create(0, L"drag out", WS_POPUP | WS_VISIBLE, 0, kBounds);
    CDragDropHandler handler(hwnd);
    CDropOutWatcher watcher;
    ASSERT_TRUE(watcher.Start(hwnd, DropMarkerPath(), {&TestFolders}));
    window.handler = &handler;
    window.watcher = &watcher;

    gtk_test::ChildProgram peer(
        {GTK_TEST_PEER, "target", std::to_string(kPeer.x), std::to_string(kPeer.y), desktop.Path()});
    ASSERT_TRUE(peer.WaitForLine("ready"));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hwnd); }));
    gtk_test::MoveMouse(kBounds.left + 100, kBounds.top + 100);
    gtk_test::Xdotool({"mousedown", "1"});
    gtk_test::MoveMouse(kBounds.left + 110, kBounds.top + 110);
    ASSERT_TRUE(peer.WaitForLine("dropped"));
    EXPECT_TRUE(peer.HasLine("copied $orvaneclouddrop$"));
    ASSERT_TRUE(WaitFor([&] { return !window.takenCopies.empty(); })) << "the copy was never reported";
    EXPECT_TRUE(window.dropped);
    EXPECT_EQ(window.takenCopies, std::vector<std::string>{desktop / "$orvaneclouddrop$"});
    EXPECT_FALSE(IsRegularFile(DropMarkerPath())) << "the drag's own marker is gone";
    watcher.Stop();
    window.DestroyWindow();
    SetTempWorkFolder("");
}

}  // namespace
}  // namespace client_gtk_test
