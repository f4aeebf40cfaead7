// What the file view shows: a folder with its special folder first, search results, pages asked for at
// 90 % of the scroll range (once), resources added and removed, and the operations its tiles post.
#include <cmath>
#include <filesystem>

#include "FileViewFixture.h"
#include "client/LocalPaths.h"
#include "client/ui/view/ReservedFolders.h"
#include "common/Trace.h"

using namespace file_view_test;

namespace {

using Ids = std::vector<std::string>;

class FileViewContentsTest : public FileViewTest {
protected:
    // A folder of count files, of which only the first loaded page is in the tree.
    CloudFolderPtr LongFolder(int loaded, int total) {
        auto folder = MakeFolder("long");
        std::vector<CloudResourcePtr> files;
        for (int i = 0; i < loaded; ++i) {
            files.push_back(MakeFile("f" + std::to_string(i)));
        }
        Fill(folder, files);
        folder->SetTotalCount(total);
        folder->SetCurrentPage(1);
        return folder;
    }
    // Scrolls to the first position at or beyond the share of the vertical range.
    void ScrollTo(double share) {
        harness.Layout();
        const int range = View().GetScrollRange().cy;
        ASSERT_GT(range, 0);
        View().SetScrollPos({0, static_cast<int>(std::ceil(range * share))});
    }
    std::vector<EndedOperation> Posted() { return harness.owner.WaitForAllPosted(); }
};

TEST_F(FileViewContentsTest, AFolderIsShownOnceUnlessForcedAndTheSpecialFolderLeads) {
    auto root = MakeFolder("root", "我的云盘", 0);
    auto downloads = MakeFolder("dl", kCloudDownloadFolderName, 1);
    Fill(root, {MakeFile("a"), MakeFolder("b"), downloads});
    EXPECT_EQ(View().ShowFolder(root, false), 3);
    EXPECT_EQ(TileIds(View()), (Ids{"dl", "a", "b"}));
    EXPECT_EQ(View().GetTile(2)->GetIndex(), 2);
    EXPECT_EQ(View().GetCurrentFolder(), root);

    Fill(root, {MakeFile("c")});
    EXPECT_EQ(View().ShowFolder(root, false), 4);  // the count only: no new tile
    EXPECT_EQ(View().GetCount(), 3);
    EXPECT_EQ(View().ShowFolder(nullptr, true), 4);
    EXPECT_EQ(View().ShowFolder(root, true), 4);
    EXPECT_EQ(TileIds(View()), (Ids{"dl", "a", "b", "c"}));
}

TEST_F(FileViewContentsTest, SearchResultsReplaceTheFolderAsListRows) {
    auto folder = MakeFolder("dir");
    Fill(folder, {MakeFile("a")});
    View().SetViewMode(CIconViewUI::kIconMode);
    View().ShowFolder(folder, false);
    EXPECT_EQ(View().ShowSearchResults({MakeFile("r1"), MakeFolder("r2")}, true, true), 2);
    EXPECT_TRUE(View().IsSearchMode());
    EXPECT_EQ(View().GetCurrentFolder(), nullptr);
    EXPECT_EQ(TileIds(View()), (Ids{"r1", "r2"}));
    EXPECT_EQ(View().GetTile(1)->GetFixedHeight(), 25);
    // A new result is appended; another folder's node is refused outside search mode only.
    EXPECT_TRUE(View().AddResource(MakeFile("r3"), false));
    EXPECT_EQ(View().GetSearchResults().size(), 3u);
    EXPECT_EQ(View().GetTile(2)->GetIndex(), 2);
}

TEST_F(FileViewContentsTest, NewFoldersGoFirstAndNewFilesBeforeTheFirstFile) {
    auto folder = MakeFolder("dir");
    Fill(folder, {MakeFolder("F1"), MakeFile("a"), MakeFile("b")});
    View().ShowFolder(folder, false);
    View().SelectIndex(2);  // anchor on "b"

    auto newFolder = MakeFolder("F2");
    folder->AddResource(newFolder, true);
    ASSERT_TRUE(View().AddResource(newFolder, true));
    EXPECT_EQ(TileIds(View()), (Ids{"F2", "F1", "a", "b"}));
    View().OnNavigationKey(UiLib::VK_DOWN);  // the anchor followed "b"
    EXPECT_EQ(TileIds(View())[3], SelectedIds(View()).at(0));

    auto newFile = MakeFile("c");
    folder->AddResource(newFile, true);
    ASSERT_TRUE(View().AddResource(newFile, false));
    EXPECT_EQ(TileIds(View()), (Ids{"F2", "F1", "c", "a", "b"}));
    for (int i = 0; i < View().GetCount(); ++i) {
        EXPECT_EQ(View().GetTile(i)->GetIndex(), i);
    }
}

TEST_F(FileViewContentsTest, ANodeOfAnotherFolderIsRefusedWithAWarning) {
    auto shown = MakeFolder("shown", "Shown");
    auto other = MakeFolder("other", "Other");
    auto file = MakeFile("x");
    Fill(other, {file});
    View().ShowFolder(shown, false);
    std::vector<std::string> traces;
    SetTraceSink([&](const std::string& line) { traces.push_back(line); });
    EXPECT_FALSE(View().AddResource(file, false));
    SetTraceSink(nullptr);
    EXPECT_EQ(View().GetCount(), 0);
    EXPECT_EQ(traces, Ids{"[WARNING]CIconViewUI::AddResource failed because User changed the dir,"
                          "AddDir[Other],CurrentDir[Shown]."});
}

// A removal names the node it removed; a refresh may have put a new node with the same id in the view.
TEST_F(FileViewContentsTest, RemovalFindsTheTileByIdAndKeepsTheAnchorOnItsTile) {
    auto folder = MakeFolder("dir");
    Fill(folder, {MakeFile("a"), MakeFile("b"), MakeFile("c")});
    View().ShowFolder(folder, false);
    View().SelectIndex(0);
    View().SelectItem(View().GetTile(2), false);  // a and c selected, the anchor on c

    const auto staleNode = MakeFile("a");
    EXPECT_EQ(View().RemoveResource(staleNode), 2);
    EXPECT_EQ(TileIds(View()), (Ids{"b", "c"}));
    EXPECT_EQ(SelectedIds(View()), (Ids{"c"}));
    EXPECT_EQ(harness.owner.selectionCounts.back(), 1);
    View().OnNavigationKey(UiLib::VK_UP);  // list mode: from c up to b
    EXPECT_EQ(SelectedIds(View()), (Ids{"b"}));
    EXPECT_EQ(View().RemoveResource(MakeFile("gone")), 2);
}

TEST_F(FileViewContentsTest, RemovingASearchResultDropsItFromTheResults) {
    auto kept = MakeFile("k");
    View().ShowSearchResults({MakeFile("r"), kept}, true, true);
    EXPECT_EQ(View().RemoveResource(MakeFile("r")), 1);
    EXPECT_EQ(View().GetSearchResults(), std::vector<CloudResourcePtr>{kept});
}

TEST_F(FileViewContentsTest, ScrollingTo90PercentAsksOnceForTheNextPage) {
    auto folder = LongFolder(100, 250);
    View().ShowFolder(folder, false);
    ScrollTo(0.89);
    EXPECT_FALSE(View().IsLoadingPage());
    ScrollTo(0.90);
    EXPECT_TRUE(View().IsLoadingPage());
    ScrollTo(0.95);
    ScrollTo(1.0);
    std::vector<EndedOperation> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].kind, UIOP_LOADMORE);
    EXPECT_TRUE(posted[0].hasListener);
    EXPECT_FALSE(posted[0].force);
    EXPECT_EQ(posted[0].folder, folder);
    EXPECT_EQ(posted[0].parentId, "long");
    EXPECT_EQ(posted[0].page, 2);

    // The page arrives: its tiles are appended, and the next scroll asks for page 3.
    std::vector<CloudResourcePtr> page;
    for (int i = 100; i < 200; ++i) {
        page.push_back(MakeFile("f" + std::to_string(i)));
    }
    folder->SetCurrentPage(2);
    Fill(folder, page);
    View().AppendPage();
    EXPECT_EQ(View().GetCount(), 200);
    EXPECT_EQ(View().GetTile(199)->GetIndex(), 199);
    EXPECT_EQ(folder->GetPageSize(), 0);
    EXPECT_FALSE(View().IsLoadingPage());
    ScrollTo(0.9);
    posted = Posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].page, 3);

    // The last page holds fewer entries than the page size the service names: only they are added.
    page.clear();
    for (int i = 200; i < 250; ++i) {
        page.push_back(MakeFile("f" + std::to_string(i)));
    }
    folder->SetCurrentPage(3);
    Fill(folder, page);
    folder->SetPageSize(100);
    View().AppendPage();
    EXPECT_EQ(View().GetCount(), 250);
    EXPECT_EQ(View().GetTile(249)->GetResourceId(), "f249");
    EXPECT_EQ(View().GetTile(150)->GetResourceId(), "f150");
}

TEST_F(FileViewContentsTest, AFolderWhoseChildrenAreAllLoadedAsksForNothing) {
    View().ShowFolder(LongFolder(100, 100), false);
    ScrollTo(1.0);
    EXPECT_FALSE(View().IsLoadingPage());
    EXPECT_TRUE(Posted().empty());
}

// The page request ends when it fails or when another folder or a search is shown; otherwise that
// view would never ask for a page again.
TEST_F(FileViewContentsTest, TheLoadingMarkEndsWithAFailedPageAndWithAnotherContent) {
    struct Case {
        const char* what;
        std::function<void(CIconViewUI&)> end;
    };
    const Case cases[] = {
        {"the page failed", [](CIconViewUI& view) { view.EndPageRequest(); }},
        {"another folder", [](CIconViewUI& view) { view.ShowFolder(MakeFolder("other"), false); }},
        {"a search", [](CIconViewUI& view) { view.ShowSearchResults({}, true, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto folder = LongFolder(100, 250);
        View().ShowFolder(folder, false);
        ScrollTo(0.9);
        ASSERT_TRUE(View().IsLoadingPage());
        View().ShowFolder(folder, true);  // shown again (a sort): still waiting for the page
        EXPECT_TRUE(View().IsLoadingPage());
        c.end(View());
        EXPECT_FALSE(View().IsLoadingPage());
    }
}

TEST_F(FileViewContentsTest, OpeningPostsTheOperationOfTheTilesKind) {
    harness.owner.WaitForAllPosted();
    SetTempWorkFolder(harness.Home() + "/work");
    auto folder = MakeFolder("dir", "Docs");
    auto sub = MakeFolder("sub");
    auto picture = MakeFile("p", "p.png", 42, "", "1");
    Fill(folder, {sub, picture, MakeFile("t", "t.txt", 1, "", "3")});
    View().ShowFolder(folder, false);
    View().OpenItem(View().GetTile(0));
    View().OpenItem(View().GetTile(1));
    View().OpenItem(View().GetTile(2));  // not a kind the view opens
    std::vector<EndedOperation> posted = Posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].kind, UIOP_OPENDIR);
    EXPECT_EQ(posted[0].folder, sub);
    EXPECT_EQ(posted[0].parentId, "sub");
    EXPECT_FALSE(posted[0].force);
    EXPECT_EQ(posted[1].kind, UIOP_OPENFILE);
    EXPECT_EQ(posted[1].localFileName, "p.png");
    EXPECT_EQ(posted[1].fileSize, 42);
    EXPECT_EQ(posted[1].resources, std::vector<CloudResourcePtr>{picture});
    EXPECT_EQ(posted[1].localFolder, GetLocalFolderPath(picture.get()));
    EXPECT_TRUE(std::filesystem::is_directory(posted[1].localFolder));

    // From the search results a folder is listed by its id, and the view remembers it.
    View().ShowSearchResults({MakeFolder("found")}, true, true);
    View().OpenItem(View().GetTile(0));
    posted = Posted();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_TRUE(posted[2].force);
    EXPECT_EQ(posted[2].folder, nullptr);
    EXPECT_EQ(posted[2].parentId, "found");
    EXPECT_TRUE(View().IsOpenedFromSearch());
    EXPECT_EQ(View().GetSearchOpenedFolderId(), "found");
    SetTempWorkFolder("");
}

}  // namespace
