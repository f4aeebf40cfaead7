// The file tile: its size text and extension, where its picture goes, its look and its thumbnail
// request on the grid.
#include "client/ui/view/PictureFit.h"
#include "client/ui/view/TileText.h"

#include "FileViewFixture.h"

using namespace file_view_test;
using UiLib::RECT;

namespace {

// Below 1024 the size is whole bytes; each higher unit keeps two decimals and is used only from
// its own power of 1024 on. So 1048575 is 1023.999 KB, rounded to "1024.00KB" rather than
// "1.00MB", and GB is the largest unit: 5 × 1024⁴ bytes shows as "5120.00GB".
TEST(TileTextTest, SizeTextsSwitchUnitsAtEachPowerOf1024) {
    struct Case {
        std::int64_t size;
        const char* text;
    };
    const Case cases[] = {
        {0, "0B"},
        {1023, "1023B"},
        {1024, "1.00KB"},
        {1536, "1.50KB"},
        {1048575, "1024.00KB"},
        {1048576, "1.00MB"},
        {1073741823, "1024.00MB"},
        {1073741824, "1.00GB"},
        {5LL * 1024 * 1024 * 1024 * 1024, "5120.00GB"},  // beyond 32 bits
        {137438953472, "128.00GB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTileSizeText(c.size), c.text) << c.size;
    }
}

// The key is the name from its last dot on, and a name without a dot is its own key but has no
// extension written. ".bashrc" and "trailing." count as written, and a folder always gets
// "folderextension" whatever dots it holds.
TEST(TileTextTest, TheExtensionIsThePartFromTheLastDot) {
    struct Case {
        const char* name;
        bool isFolder;
        const char* key;
        bool written;
    };
    const Case cases[] = {
        {"archive.tar.gz", false, ".gz", true},
        {"README", false, "README", false},
        {".bashrc", false, ".bashrc", true},
        {"trailing.", false, ".", true},
        {"photos.2024", true, "folderextension", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TileExtensionKey(c.name, c.isFolder), c.key);
        EXPECT_EQ(!c.isFolder && NameHasExtension(c.name), c.written);
    }
}

// Traced: 400x200 in a 100x100 box scales by a quarter to 100x50, top at 25. 50x50 is never
// enlarged and is centred at 25..75. 101x10 shrinks to 100x9, top at (100−9)/2 rounded down, 45.
// 30x300 in a 64x64 box becomes 6 wide, left at 28 + 29 = 57.
TEST(PictureFitTest, LargePicturesShrinkKeepingTheirShapeAndAllAreCentred) {
    struct Case {
        UiLib::SIZE picture;
        RECT box;
        RECT drawn;
    };
    const Case cases[] = {
        {{400, 200}, {0, 0, 100, 100}, {0, 25, 100, 75}},     {{50, 50}, {0, 0, 100, 100}, {25, 25, 75, 75}},
        {{100, 100}, {10, 20, 110, 120}, {10, 20, 110, 120}}, {{30, 300}, {28, 16, 92, 80}, {57, 16, 63, 80}},
        {{101, 10}, {0, 0, 100, 100}, {0, 45, 100, 54}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.cx << "x" << c.picture.cy);
        EXPECT_EQ(FitPictureInBox(c.picture, c.box), c.drawn);
    }
}

class TileTest : public FileViewTest {
protected:
    // Shows the resource alone in a folder, in the given mode, and lays the view out, so the tile
    // asked for is always the first.
    CIconUI& ShowOne(const CloudResourcePtr& resource, int mode) {
        auto folder = MakeFolder("dir");
        Fill(folder, {resource});
        View().SetViewMode(mode);
        View().ShowFolder(folder, true);
        harness.Layout();
        return *View().GetTile(0);
    }
    std::uint32_t PixelAt(UiLib::POINT point) { return ui.PixelAt(harness.window, point.x, point.y); }
    // The middle of the tile's grid picture box.
    UiLib::POINT PictureCentre(const CIconUI& tile) {
        const RECT rc = tile.GetPos();
        return {rc.left + 60, rc.top + 48};
    }
};

TEST_F(TileTest, BindingWritesTheExtensionAndTheSizeText) {
    auto file = MakeFile("f", "archive.tar.gz", 1536);
    CIconUI& tile = ShowOne(file, CIconViewUI::kListMode);
    // The resource keeps ".gz" as its extension, while a dotless README keeps an empty one even
    // though its key is the whole name.
    EXPECT_EQ(file->GetExtension(), ".gz");
    EXPECT_EQ(tile.GetSizeText(), "1.50KB");
    EXPECT_EQ(tile.GetToolTip(), L"archive.tar.gz");
    EXPECT_NE(file->GetFileTypePicture(), nullptr);
    auto readme = MakeFile("r", "README", 10);
    ShowOne(readme, CIconViewUI::kListMode);
    EXPECT_EQ(readme->GetExtension(), "");
}

// The state look follows the skin's colours: selection fill, then hover fill.
TEST_F(TileTest, SelectedAndHotTilesShowTheirFills) {
    CIconUI& tile = ShowOne(MakeFile("f", "a.txt", 1), CIconViewUI::kListMode);
    const RECT rc = tile.GetPos();
    const UiLib::POINT blank{rc.left + 36, rc.top + 12};  // between the picture and the name
    EXPECT_EQ(PixelAt(blank), 0xFFFFFFFFu);
    tile.SetHot(true);
    EXPECT_EQ(PixelAt(blank), 0xFFF0F5FEu);
    // The tile is still hot here, so the selection fill takes the place of the hover fill.
    View().SelectItem(&tile, true);
    EXPECT_EQ(PixelAt(blank), 0xFFE6F0FEu);
    EXPECT_TRUE(tile.GetResource()->IsSelected());
}

// An image file without a cached thumbnail asks for one at its first grid paint; a request that fails
// (no service here) settles it: the tile keeps the file-type picture and its timer stops.
TEST_F(TileTest, AFailedThumbnailKeepsTheFileTypePictureAndStopsPolling) {
    auto image = MakeFile("img", "photo.jpg", 100, "", "1");
    image->SetResourceUid("uid1");
    CIconUI& tile = ShowOne(image, CIconViewUI::kIconMode);
    EXPECT_EQ(image->GetThumbnailState(), kThumbnailWanted);
    const std::uint32_t typePicture = PixelAt(PictureCentre(tile));
    // Painting the grid once made the request, which moved the state from wanted to requested.
    ASSERT_NE(tile.GetThumbTask(), nullptr);
    EXPECT_EQ(image->GetThumbnailState(), kThumbnailRequested);
    const ThumbTaskPtr task = tile.GetThumbTask();
    // The task runs off the UI thread; it is waited for until it leaves the queue.
    ASSERT_TRUE(WaitFor([&] { return task->GetState() != stThumbTask::kQueued; }));
    EXPECT_EQ(task->GetState(), stThumbTask::kFailed);
    // One poll period lets the tile's timer fire. The unchanged picture and the same task show
    // that a failure is final.
    ui.AdvanceClock(CIconUI::kThumbnailPollMs);
    EXPECT_EQ(PixelAt(PictureCentre(tile)), typePicture);
    EXPECT_EQ(tile.GetThumbTask(), task);  // no new request
    EXPECT_EQ(image->GetCachedImage(), nullptr);
}

}  // namespace
