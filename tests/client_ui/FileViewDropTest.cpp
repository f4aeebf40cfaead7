// Drops onto the main window: the drop target's format and effect rules, the hot folder tile under a
// drag, the view's own marker moving the selection into a folder tile, and local files and folders
// uploaded after their checks (limit, free space shared by the drop, a name already uploading, a
// folder name the view shows, search mode).
#include <filesystem>

#include "FileViewFixture.h"
#include "client/LocalPaths.h"
#include "client/ui/dragdrop/DragDropHandler.h"
#include "client/ui/dragdrop/DropMarker.h"
#include "client/ui/msgbox/MsgWnd.h"

using namespace file_view_test;
using namespace UiLib;

namespace {

// Each row gives whether the drop is allowed, the modifier keys, the effects the source offers,
// and the effect ChooseDropEffect must pick. With no keys the first of copy, move and link that
// the source allows wins. Ctrl asks for copy, Shift for move and both for link, and a wanted
// effect the source refuses gives none, not another effect. Button bits are not keys: MK_LBUTTON
// with only MOVE offered still gives MOVE.
TEST(DropRulesTest, TheEffectFollowsTheKeysAndWhatTheSourceAllows) {
    // The mask for a source that offers every effect.
    constexpr UINT all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    const struct {
        bool allowDrop;
        UINT keys;
        UINT allowed;
        UINT effect;
    } cases[] = {
        {false, 0, all, DROPEFFECT_NONE},
        {true, 0, all, DROPEFFECT_COPY},
        {true, 0, DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_MOVE},
        {true, 0, DROPEFFECT_LINK, DROPEFFECT_LINK},
        {true, 0, 0, DROPEFFECT_NONE},
        {true, MK_CONTROL, all, DROPEFFECT_COPY},
        {true, MK_CONTROL, DROPEFFECT_MOVE, DROPEFFECT_NONE},  // Ctrl wants a copy the source refuses
        {true, MK_SHIFT, all, DROPEFFECT_MOVE},
        {true, MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_NONE},
        {true, MK_CONTROL | MK_SHIFT, all, DROPEFFECT_LINK},
        {true, MK_CONTROL | MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_NONE},
        {true, MK_LBUTTON, DROPEFFECT_MOVE, DROPEFFECT_MOVE},  // buttons are no keys
    };
    // The streamed inputs tell which row failed.
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseDropEffect(c.allowDrop, c.keys, c.allowed), c.effect)
            << c.allowDrop << " keys " << c.keys << " allowed " << c.allowed;
    }
    // A drag that offers a file list is the only kind taken; a default UiDragInfo gives None.
    UiDragInfo files;
    files.offersFiles = true;
    EXPECT_EQ(ChooseDropFormat(files), DropFormat::FileList);
    EXPECT_EQ(ChooseDropFormat(UiDragInfo{}), DropFormat::None) << "only file lists are taken";
}

// The fixture shows folder "dir", whose "Photos" and "Photos (1)" tiles make the folder-name test
// pick a free name. Message boxes are replaced by a runner that records each box's skin file, so a
// refusal can be checked without a window.
class FileViewDropTest : public FileViewTest {
protected:
    // The order matters: the work folder and the box runner come first, then the folder is shown,
    // then the drag handler is bound to the view, and a layout gives the tiles their positions for
    // At().
    void SetUp() override {
        SetTempWorkFolder(harness.Home() + "/work/");
        // The old runner is kept so TearDown can put it back.
        previousRunner = SetMsgWndRunner([this](const MsgWndRequest& box) {
            boxes.push_back(box.skinFile);
            return 1;
        });
        folder = MakeFolder("dir");
        Fill(folder, {MakeFolder("sp", "云下载"), MakeFolder("d1", "Photos"), MakeFolder("d2", "Photos (1)"),
                      MakeFolder("d3", "Music"), MakeFile("f1", "a.txt")});
        View().ShowFolder(folder, false);
        // The lambda reads limits when called, so a test that assigns limits before its drop
        // changes the checks.
        View().SetUploadLimitsSource([this] { return limits; });
        handler = std::make_unique<CDragDropHandler>(harness.window);
        handler->SetListener(&View());
        harness.Layout();
    }
    // The handler goes before the runner and the work folder it may still use.
    void TearDown() override {
        handler.reset();
        SetMsgWndRunner(previousRunner);
        SetTempWorkFolder("");
    }
    // The position of the tile with that id; for an id no tile has, find returns end and the
    // result equals GetCount().
    int Index(const std::string& id) {
        const std::vector<std::string> ids = TileIds(View());
        return static_cast<int>(std::find(ids.begin(), ids.end(), id) - ids.begin());
    }
    POINT At(const std::string& id) { return harness.Centre(Index(id)); }
    void Drop(POINT at, const std::vector<std::string>& paths) {
        ui.DropFiles(harness.window, at.x, at.y, paths);
    }
    // Writes bytes copies of 'x' under the temporary folder and returns the path, so the file's
    // size is exact.
    std::string File(const std::string& name, std::size_t bytes) {
        return local.WriteFile(name, std::string(bytes, 'x'));
    }
    // The operations that reached the cloud manager since the last call.
    std::vector<EndedOperation> Posted() {
        std::vector<EndedOperation> all = harness.owner.WaitForAllPosted();
        std::vector<EndedOperation> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
        seen = all.size();
        return fresh;
    }

    testsupport::TempFolder local;
    CloudFolderPtr folder;
    // The first value is the largest file size taken, the second the free space, as the tests
    // below use them.
    UploadLimits limits{100, 1000};
    std::unique_ptr<CDragDropHandler> handler;
    std::vector<std::wstring> boxes;
    MsgWndRunner previousRunner;
    // How many ended operations Posted has already returned.
    size_t seen = 0;
};

// The trailing false makes these calls a drag in another format: enter and over refuse it, and its
// drop posts nothing. A file-list drop is accepted with COPY and posts one upload.
TEST_F(FileViewDropTest, OnlyFileListsGetAnAcceptingCursor) {
    EXPECT_EQ(ui.DragEnter(harness.window, 5, 5, DROPEFFECT_COPY, false), DROPEFFECT_NONE);
    EXPECT_EQ(ui.DragOver(harness.window, 6, 6, DROPEFFECT_COPY, false), DROPEFFECT_NONE);
    ui.Drop(harness.window, 6, 6, DROPEFFECT_COPY, {File("x.bin", 5)});
    EXPECT_TRUE(Posted().empty()) << "a drag in another format drops nothing";
    EXPECT_EQ(ui.DropFiles(harness.window, 5, 5, {File("y.bin", 5)}), DROPEFFECT_COPY);
    EXPECT_EQ(Posted().size(), 1u);
}

// The hot tile follows whatever tile is under the drag, a folder or a file. A pixel near Music's
// right edge is sampled while f1 is hot, then compared once Music is hot again.
TEST_F(FileViewDropTest, TheFolderTileUnderADragLooksHot) {
    const POINT music = At("d3"), file = At("f1");
    ui.DragEnter(harness.window, music.x, music.y, DROPEFFECT_COPY);
    ui.DragOver(harness.window, music.x, music.y, DROPEFFECT_COPY);
    EXPECT_EQ(View().GetHotTile(), View().GetTile(Index("d3")));
    ui.DragOver(harness.window, file.x, file.y, DROPEFFECT_COPY);
    EXPECT_EQ(View().GetHotTile(), View().GetTile(Index("f1")));
    const RECT row = View().GetTile(Index("d3"))->GetPos();
    const std::uint32_t plain = ui.PixelAt(harness.window, row.right - 5, music.y);
    ui.DragOver(harness.window, music.x, music.y, DROPEFFECT_COPY);
    EXPECT_NE(ui.PixelAt(harness.window, row.right - 5, music.y), plain) << "the hot look";
    ui.DragLeave(harness.window);
}

// With limits {100, 150}: 101 bytes is above the limit and refused, and 100 bytes is at the limit
// and taken. Only 50 bytes are then free, so 60 bytes are refused. Both refusals show the same
// box, and the upload names the bare file name in the temporary folder, with a trailing slash.
TEST_F(FileViewDropTest, FilesPassTheirChecksInOneBatch) {
    limits = {100, 150};
    const std::string big = File("big.bin", 101), limit = File("limit.bin", 100), next = File("next.bin", 60);
    Drop(At("f1"), {big, limit, next});
    const std::vector<EndedOperation> posted = Posted();
    ASSERT_EQ(posted.size(), 1u) << "above the limit; at the limit; 60 bytes after 100 of 150 were taken";
    EXPECT_EQ(posted[0].kind, UIOP_UPLOAD);
    EXPECT_EQ(posted[0].localFileName, "limit.bin");
    EXPECT_EQ(posted[0].localFolder, local.Path() + "/");
    EXPECT_EQ(posted[0].folder, folder);
    EXPECT_EQ(posted[0].fileSize, 100);
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"MWFileOver10G.xml", L"MWFileOver10G.xml"}));
}

// With 50 bytes free, a 50-byte file is refused and 49 bytes pass, so a file must be smaller than
// the free space.
TEST_F(FileViewDropTest, FreeSpaceAtAndBelowAndTheSameNameTwice) {
    limits = {1000, 50};
    const std::string exact = File("exact.bin", 50), below = File("below.bin", 49);
    Drop(At("f1"), {exact, below});
    std::vector<EndedOperation> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].localFileName, "below.bin");
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"MWFileOver10G.xml"})) << "a file of exactly the free space";

    // The same name dropped again into the same folder while its upload is recorded gets the
    // same-file box and posts nothing.
    boxes.clear();
    Drop(At("f1"), {below});
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"MWSameFileWarning.xml"})) << "still uploading there";

    boxes.clear();
    View().ShowFolder(MakeFolder("other"), false);
    // (5, 5) lies on the background, so the drop goes to the folder shown, "other", with no box.
    Drop({5, 5}, {below});
    posted = Posted();
    ASSERT_EQ(posted.size(), 1u) << "the same name into another folder";
    EXPECT_EQ(posted[0].folder->GetResourceId(), "other");
    EXPECT_TRUE(boxes.empty());
}

// "Photos" is taken by "Photos" and "Photos (1)", so it becomes "Photos (2)". "Music" becomes
// "Music (1)", and "Videos" keeps its name. The fourth path names nothing on disk and posts
// nothing, and each posted upload names the local folder in full.
TEST_F(FileViewDropTest, FoldersGetANameTheViewDoesNotShow) {
    std::filesystem::create_directory(local / "Photos");
    std::filesystem::create_directory(local / "Music");
    std::filesystem::create_directory(local / "Videos");
    Drop({5, 5}, {local / "Photos", local / "Music", local / "Videos", "no-slash"});
    const std::vector<EndedOperation> posted = Posted();
    ASSERT_EQ(posted.size(), 3u);
    const struct {
        const char* cloudName;
        const char* local;
    } expected[] = {{"Photos (2)", "Photos"}, {"Music (1)", "Music"}, {"Videos", "Videos"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(posted[i].kind, UIOP_UPLOADDIR);
        EXPECT_EQ(posted[i].localFileName, expected[i].cloudName);
        EXPECT_EQ(posted[i].localFolder, local / expected[i].local);
        EXPECT_EQ(posted[i].folder, folder);
    }
}

// In search mode the drop asks the owner once to show the cached root, refreshed and not recorded
// in history, and the upload goes into that root.
TEST_F(FileViewDropTest, InSearchModeDropsGoIntoTheRoot) {
    auto root = MakeFolder("root", "", 0);
    ReplaceCachedRoot(root);
    View().ShowSearchResults({MakeFile("s1", "found.txt")}, true, true);
    harness.Layout();
    Drop({5, 5}, {File("new.bin", 5)});
    ASSERT_EQ(harness.owner.shown.size(), 1u);
    EXPECT_EQ(harness.owner.shown[0].folder, root);
    EXPECT_TRUE(harness.owner.shown[0].refresh);
    EXPECT_FALSE(harness.owner.shown[0].recordInHistory);
    const std::vector<EndedOperation> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].folder, root);
}

// The second argument false adds to the selection, so f1 and then d2 are selected. Only the exact
// marker path dropped on an unselected folder tile moves the selection. Its resources keep
// selection order, and its source is the folder shown.
TEST_F(FileViewDropTest, TheOwnMarkerMovesTheSelectionIntoAFolderTile) {
    View().SelectItem(View().GetTile(Index("f1")), true);
    View().SelectItem(View().GetTile(Index("d2")), false);
    const std::string marker = DropMarkerPath();
    const struct {
        const char* name;
        POINT at;
        bool moves;
    } cases[] = {
        {"on a file tile", At("f1"), false},       {"on the background", {5, 400}, false},
        {"on a selected folder", At("d2"), false}, {"on a look-alike path", At("d3"), false},
        {"on a folder tile", At("d3"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the look-alike case drops the marker path with ".txt" appended.
        Drop(c.at, {std::string(c.name) == "on a look-alike path" ? marker + ".txt" : marker});
        const std::vector<EndedOperation> posted = Posted();
        // A refused case is checked only for having posted no move.
        if (!c.moves) {
            for (const EndedOperation& operation : posted) {
                EXPECT_NE(operation.kind, UIOP_MOVE);
            }
            continue;
        }
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].kind, UIOP_MOVE);
        EXPECT_EQ(posted[0].sourceFolder, folder);
        EXPECT_EQ(posted[0].folder->GetResourceId(), "d3");
        ASSERT_EQ(posted[0].resources.size(), 2u);
        EXPECT_EQ(posted[0].resources[0]->GetResourceId(), "f1");
        EXPECT_EQ(posted[0].resources[1]->GetResourceId(), "d2");
    }
}

// An empty selection, and a move into the folder already shown, post nothing.
TEST_F(FileViewDropTest, MovingSearchResultsTakesThemOutOfTheKeptResults) {
    View().MoveSelectionTo(folder);
    View().SelectItem(View().GetTile(Index("f1")), true);
    View().MoveSelectionTo(folder);  // the folder shown itself
    EXPECT_TRUE(Posted().empty());

    // A move out of search results has no source folder, and the moved result, s2 here, leaves the
    // kept results.
    View().ShowSearchResults({MakeFile("s1", "a.txt"), MakeFile("s2", "b.txt")}, true, true);
    harness.Layout();
    View().SelectItem(View().GetTile(1), true);
    View().MoveSelectionTo(folder);
    const std::vector<EndedOperation> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].kind, UIOP_MOVE);
    EXPECT_EQ(posted[0].sourceFolder, nullptr);
    EXPECT_EQ(posted[0].folder, folder);
    ASSERT_EQ(View().GetSearchResults().size(), 1u);
    EXPECT_EQ(View().GetSearchResults()[0]->GetResourceId(), "s1");
}

// The drag starts only when the pointer leaves the press by more than five pixels on an axis: (5,
// -5) does not, (3, 6) does. It carries the pressed tile, not the old selection d1, and makes that
// tile the selection. The image matches the tile, and the cursor is the move point.
TEST_F(FileViewDropTest, ATileIsDraggedOutAfterMoreThanFivePixelsUnlessSpecial) {
    View().SelectItem(View().GetTile(Index("d1")), true);
    const POINT press = At("f1");
    ui.MouseDown(harness.window, press.x, press.y);
    ui.MouseMove(harness.window, press.x + 5, press.y - 5);
    EXPECT_TRUE(harness.owner.dragsOut.empty()) << "5 pixels are no drag";
    ui.MouseMove(harness.window, press.x + 3, press.y + 6);
    ASSERT_EQ(harness.owner.dragsOut.size(), 1u);
    const RecordingOwner::DragOut& drag = harness.owner.dragsOut[0];
    EXPECT_EQ(drag.idsText, "f1") << "the pressed tile, not the old selection";
    EXPECT_EQ(SelectedIds(View()), std::vector<std::string>{"f1"});
    const RECT tile = View().GetTile(Index("f1"))->GetPos();
    EXPECT_EQ(drag.imageSize.cx, tile.GetWidth());
    EXPECT_EQ(drag.imageSize.cy, tile.GetHeight());
    EXPECT_EQ(drag.imageOrigin.x, tile.left);
    EXPECT_EQ(drag.cursor.y, press.y + 6);
    ui.MouseUp(harness.window, press.x + 3, press.y + 6);
    ui.MouseMove(harness.window, press.x + 30, press.y + 30);
    EXPECT_EQ(harness.owner.dragsOut.size(), 1u) << "the release ended the gesture";

    // With f1 and d3 selected the ids are joined as "f1;d3;", while one id has no trailing
    // semicolon. The image height spans the union of both tiles.
    View().SelectItem(View().GetTile(Index("d3")), false);  // f1 and Music: two ids, one image over both
    ui.MouseDown(harness.window, press.x, press.y);
    ui.MouseMove(harness.window, press.x, press.y + 20);
    ASSERT_EQ(harness.owner.dragsOut.size(), 2u);
    EXPECT_EQ(harness.owner.dragsOut[1].idsText, "f1;d3;");
    EXPECT_EQ(harness.owner.dragsOut[1].imageSize.cy,
              tile.Union(View().GetTile(Index("d3"))->GetPos()).GetHeight());
    ui.MouseUp(harness.window, press.x, press.y + 20);

    // The special folder "sp", and a selection that holds it, are never dragged out, so the count
    // stays at 2.
    for (const char* special : {"sp", "d1"}) {  // the special folder, or a selection holding it
        // For d1 the selection is sp with d1 added, so pressing d1 drags a selection that holds
        // sp.
        if (std::string(special) == "d1") {
            View().SelectItem(View().GetTile(Index("sp")), true);
            View().SelectItem(View().GetTile(Index("d1")), false);
        }
        const POINT at = At(special);
        ui.MouseDown(harness.window, at.x, at.y);
        ui.MouseMove(harness.window, at.x + 40, at.y + 40);
        ui.MouseUp(harness.window, at.x + 40, at.y + 40);
        EXPECT_EQ(harness.owner.dragsOut.size(), 2u) << special;
    }
}

}  // namespace
