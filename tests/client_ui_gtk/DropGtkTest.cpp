// Files dropped on the main program's file view from a second program on a real X server: both reach
// the view through the drop target and are queued as uploads into the folder shown.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ClientGtkTest.h"
#include "client/ui/dragdrop/DragDropHandler.h"
#include "tests/client_ui/FileViewFixture.h"
#include "tests/support/TempFolder.h"

using namespace UiLib;
using namespace file_view_test;

namespace client_gtk_test {
namespace {

constexpr POINT kWindow{200, 150};
constexpr POINT kPeer{40, 40};  // the peer's 100x100 window

class DropGtkTest : public ClientGtkTest {};

TEST_F(DropGtkTest, TwoFilesDraggedFromAnotherProgramAreQueuedAsUploads) {
    testsupport::TempFolder local;
    const std::string first = local.WriteFile("report 2024.txt", "one");
    const std::string second = local.WriteFile("照片.jpg", "two");
    // The engine is a global created here and deleted only after the host window is gone, so the
    // view never outlives it.
    g_pCloudManager = new CCloudManager(std::make_unique<NoFileOpener>());
    g_pCloudManager->Start();
    RecordingOwner owner;
    FileViewHost host(&owner);
    // The host is placed at kWindow on the screen with zero width and height; the later pointer
    // moves are computed from this same point.
    const HWND hwnd = host.Create(0, L"drops", WS_POPUP | WS_VISIBLE, 0, kWindow.x, kWindow.y, 0, 0);
    auto folder = MakeFolder("dir");
    Fill(folder, {MakeFile("f1", "a.txt")});
    host.view->ShowFolder(folder, false);
    // Both limits are 1 << 30 = 1073741824, far above the three-byte files, so neither drop is
    // held back by size.
    host.view->SetUploadLimitsSource([] { return UploadLimits{1 << 30, 1 << 30}; });
    CDragDropHandler handler(hwnd);
    // The view is the handler's listener, so a drop registered on hwnd reaches the view showing
    // folder "dir".
    handler.SetListener(host.view);
    ASSERT_TRUE(handler.IsRegistered());
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(hwnd); }));

    // The peer starts dragging both paths at kPeer; a null owner means its drag never began.
    const auto peerOwner = gtk_test::BeginPeerDrag(GTK_TEST_PEER, kPeer, {first, second});
    ASSERT_TRUE(peerOwner) << "the peer's drag did not begin";
    gtk_test::ChildProgram& peer = *peerOwner;
    // Two moves 10 pixels apart, at (600, 450) and (610, 460), carry the drag over the view before
    // the release.
    gtk_test::MoveMouse(kWindow.x + 400, kWindow.y + 300);
    gtk_test::MoveMouse(kWindow.x + 410, kWindow.y + 310);
    gtk_test::Xdotool({"mouseup", "1"});
    ASSERT_TRUE(peer.WaitForLine("end"));
    // WaitForEnded(0) is polled until two operations have ended; the following WaitForEnded(2)
    // then reads them.
    ASSERT_TRUE(WaitFor([&] { return owner.WaitForEnded(0).size() >= 2; })) << "the drop queued no uploads";
    const std::vector<EndedOperation> ended = owner.WaitForEnded(2);
    std::vector<std::string> names;
    for (const EndedOperation& operation : ended) {
        EXPECT_EQ(operation.kind, UIOP_UPLOAD);
        EXPECT_EQ(operation.folder, folder);
        // The local folder is reported with a trailing slash, and the file names come without it.
        EXPECT_EQ(operation.localFolder, local.Path() + "/");
        names.push_back(operation.localFileName);
    }
    // The names arrive in the order the peer offered the paths, the spaced and non-ASCII names
    // intact.
    EXPECT_EQ(names, (std::vector<std::string>{"report 2024.txt", "照片.jpg"}));
    EXPECT_FALSE(peer.HasLine("delete")) << "the source was asked to delete its files";

    host.DestroyWindow();
    delete g_pCloudManager;
    g_pCloudManager = nullptr;
    // The thumbnail cache's single instance is destroyed too, after the engine it served.
    CThumbCache::DestroyInstance();
}

}  // namespace
}  // namespace client_gtk_test
