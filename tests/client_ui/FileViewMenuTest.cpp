// The file view's menus: the item menu disables what the selection cannot do, one menu of each kind at
// a time, and a chosen entry runs the owner's command; without an owner nothing runs.
#include "FileViewFixture.h"
#include "client/ui/view/ReservedFolders.h"
#include "uilib/window/MenuWnd.h"

using namespace file_view_test;

namespace {

using Names = std::vector<std::wstring>;

class FileViewMenuTest : public FileViewTest {
protected:
    void SetUp() override {
        root = MakeFolder("root", "我的云盘", 0);
        auto downloads = MakeFolder("dl", kCloudDownloadFolderName, 1);
        Fill(root, {downloads, MakeFolder("docs"), MakeFile("pic", "p.png", 1, "", "1"),
                    MakeFile("txt", "t.txt", 1, "", "3")});
        View().ShowFolder(root, false);
        harness.Layout();
    }
    // The menu window that has the focus now.
    UiLib::CMenuWnd* OpenMenu() {
        return dynamic_cast<UiLib::CMenuWnd*>(UiLib::FindWindowObject(UiLib::GetFocus()));
    }
    bool IsEnabled(UiLib::CMenuWnd* menu, const wchar_t* name) {
        return menu->GetPaintManager().FindControl(name)->IsEnabled();
    }
    void Choose(UiLib::CMenuWnd* menu, int item) { ui.Click(menu->GetHWND(), 40, 4 + 28 * item + 14); }
    CloudFolderPtr root;
};

TEST_F(FileViewMenuTest, TheItemMenuDisablesWhatTheSelectionCannotDo) {
    struct Case {
        const char* what;
        std::vector<int> selected;
        int clicked;
        Names disabled;
    };
    // Tiles: 0 the special folder, 1 docs, 2 p.png (type 1), 3 t.txt (type 3).
    const Case cases[] = {
        {"a folder", {1}, 1, {}},
        {"a picture", {2}, 2, {}},
        {"a file the view cannot open", {3}, 3, {L"0"}},
        {"two items", {1, 2}, 2, {L"0", L"4"}},
        {"the special folder", {0}, 0, {L"2", L"3", L"4"}},
        {"the special folder and a file", {0, 3}, 3, {L"2", L"3", L"4", L"0", L"4", L"0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        View().SelectIndex(c.selected[0]);
        for (std::size_t i = 1; i < c.selected.size(); ++i) {
            View().SelectItem(View().GetTile(c.selected[i]), false);
        }
        EXPECT_EQ(View().DisabledItemMenuEntries(View().GetTile(c.clicked)->GetResource()), c.disabled);
    }
    // In the search results the special folders are known by their names only.
    View().ShowSearchResults({MakeFolder("x", kTorrentArchiveFolderName)}, true, true);
    View().SelectIndex(0);
    EXPECT_TRUE(View().SelectionHasSpecialFolder());
}

TEST_F(FileViewMenuTest, AnOpenItemMenuShowsTheDisabledEntriesAndRunsTheChosenCommand) {
    const UiLib::POINT special = harness.Centre(0);
    ui.RightClick(harness.window, special.x, special.y);
    EXPECT_EQ(SelectedIds(View()), std::vector<std::string>{"dl"});
    UiLib::CMenuWnd* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(IsEnabled(menu, L"1"));
    EXPECT_FALSE(IsEnabled(menu, L"2"));
    EXPECT_FALSE(IsEnabled(menu, L"4"));
    const HWND first = menu->GetHWND();
    View().ShowItemMenu(View().GetTile(1)->GetResource(), {10, 10});  // one at a time
    EXPECT_EQ(OpenMenu(), menu);
    Choose(menu, 1);
    EXPECT_FALSE(::IsWindow(first));
    EXPECT_EQ(harness.owner.commands, std::vector<std::string>{"download"});

    const UiLib::POINT docs = harness.Centre(1);
    ui.RightClick(harness.window, docs.x, docs.y);  // a new menu once the first closed
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    Choose(menu, 2);
    EXPECT_EQ(harness.owner.commands, (std::vector<std::string>{"download", "delete"}));
}

TEST_F(FileViewMenuTest, TheViewMenuRunsTheOwnersCommandsAndNothingWithoutAnOwner) {
    const int below = View().GetTile(3)->GetPos().bottom + 40;
    ui.RightClick(harness.window, 300, below);
    UiLib::CMenuWnd* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(View().GetSelection().empty());
    Choose(menu, 2);
    EXPECT_EQ(harness.owner.commands, std::vector<std::string>{"new folder"});

    View().SetOwner(nullptr);
    ui.RightClick(harness.window, 300, below);
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    Choose(menu, 1);
    EXPECT_EQ(harness.owner.commands, std::vector<std::string>{"new folder"});
    View().SetOwner(&harness.owner);
}

}  // namespace
