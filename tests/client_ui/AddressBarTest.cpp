// The address bar: the path as buttons (deepest levels first when they do not all fit), the search
// button, the clicks that ask the owner to show a folder, and the sub-folder popup with its size rule,
// its message to the owner window and its close on focus loss.
#include "FileViewFixture.h"
#include "client/ui/address/SubFolderWnd.h"

using namespace file_view_test;

namespace {

constexpr int kCharWidth = 8;  // every character measures 8 pixels

class AddressBarTest : public FileViewTest {
protected:
    void SetUp() override {
        harness.Address().SetLabelMeasurer(
            [](const std::wstring& label) { return static_cast<int>(label.size()) * kCharWidth; });
        root = MakeFolder("root", "我的云盘", 0);
        ReplaceCachedRoot(root);
    }
    // A chain of folders below the root with these names; answers the deepest.
    CloudFolderPtr Chain(const std::vector<std::string>& names) {
        CloudFolderPtr parent = root;
        int level = 1;
        for (const std::string& name : names) {
            auto folder = MakeFolder("id-" + name, name, level++);
            Fill(parent, {folder});
            parent = folder;
        }
        return parent;
    }
    std::vector<CLocationButton*> Buttons() {
        std::vector<CLocationButton*> buttons;
        UiLib::CContainerUI* row = harness.Address().GetButtonRow();
        for (int i = 0; i < row->GetCount(); ++i) {
            buttons.push_back(
                static_cast<CLocationButton*>(row->GetItemAt(i)->GetInterface(L"LocationButton")));
        }
        return buttons;
    }
    std::vector<std::wstring> Labels() {
        std::vector<std::wstring> labels;
        for (CLocationButton* button : Buttons()) {
            labels.push_back(button->GetLabel());
        }
        return labels;
    }
    void ClickControl(UiLib::CControlUI* control) {
        harness.Layout();
        const UiLib::RECT rc = control->GetPos();
        ui.Click(harness.window, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    UiLib::CControlUI* Part(CLocationButton* button, const wchar_t* name) {
        return button->FindSubControl(name);
    }
    CloudFolderPtr root;
};

TEST_F(AddressBarTest, ThePathReadsFromTheRootToTheFolderWithButtonsAsWideAsTheirNames) {
    const CloudFolderPtr folder = Chain({"a", "bb", "ccc"});
    harness.Address().ShowPath(folder);
    EXPECT_EQ(Labels(), (std::vector<std::wstring>{L"我的云盘", L"a", L"bb", L"ccc"}));
    std::vector<int> widths;
    for (CLocationButton* button : Buttons()) {
        widths.push_back(button->GetButtonWidth());
        EXPECT_EQ(button->GetFixedWidth(), button->GetButtonWidth());
    }
    EXPECT_EQ(widths, (std::vector<int>{4 * 8 + 12, 20, 28, 36}));
    EXPECT_EQ(Buttons()[3]->GetFolder(), folder);

    // The same folder again builds nothing new.
    CLocationButton* last = Buttons()[3];
    harness.Address().ShowPath(folder);
    EXPECT_EQ(Buttons()[3], last);
}

TEST_F(AddressBarTest, LongNamesAreCappedAndLevelsThatDoNotFitAreLeftOut) {
    const std::string eleven(11, 'x');  // 88 pixels: 100 with the margin
    const std::string long1 = std::string(30, 'a');
    CloudFolderPtr folder =
        Chain({long1, eleven + "1", eleven + "2", eleven + "3", eleven + "4", eleven + "5"});
    harness.Address().ShowPath(folder);  // the row is 600 wide: five 100-pixel levels and the root fit
    const std::vector<std::wstring> labels = Labels();
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[0], L"我的云盘");
    EXPECT_EQ(labels[1], UiLib::Utf8ToWide(eleven + "1"));
    EXPECT_EQ(labels[5], UiLib::Utf8ToWide(eleven + "5"));
    for (std::size_t i = 1; i < 6; ++i) {
        EXPECT_EQ(Buttons()[i]->GetButtonWidth(), 100);
    }
}

TEST_F(AddressBarTest, ClicksAskTheOwnerToShowAFolderAndTheSearchButtonIgnoresThem) {
    const CloudFolderPtr folder = Chain({"a", "b"});
    harness.Address().ShowPath(folder);
    ClickControl(Part(Buttons()[2], L"BtnCurPath"));  // the folder shown, again
    ClickControl(Part(Buttons()[1], L"BtnCurPath"));
    ClickControl(harness.Address().FindSubControl(L"BtnHome"));
    ASSERT_EQ(harness.owner.shown.size(), 3u);
    EXPECT_EQ(harness.owner.shown[0].folder, folder);
    EXPECT_EQ(harness.owner.shown[1].folder, folder->GetParent());
    EXPECT_EQ(harness.owner.shown[2].folder, root);
    for (const ShownFolder& shown : harness.owner.shown) {
        EXPECT_FALSE(shown.refresh);
        EXPECT_TRUE(shown.recordInHistory);
    }

    harness.Address().ShowSearchPath(root, L"abc");
    EXPECT_TRUE(harness.Address().IsSearchMode());
    EXPECT_EQ(Labels(), (std::vector<std::wstring>{L"我的云盘", L"搜索 \"abc\""}));
    ClickControl(Part(Buttons()[1], L"BtnCurPath"));
    EXPECT_EQ(harness.owner.shown.size(), 3u);
    ClickControl(harness.Address().FindSubControl(L"BtnHome"));
    ASSERT_EQ(harness.owner.shown.size(), 4u);
    EXPECT_EQ(harness.owner.shown[3].folder, root);
    EXPECT_TRUE(harness.owner.shown[3].refresh);
    EXPECT_FALSE(harness.owner.shown[3].recordInHistory);
    harness.Address().ShowPath(root);  // a path after the search builds the row again
    EXPECT_EQ(Labels(), std::vector<std::wstring>{L"我的云盘"});
}

TEST(SubFolderPopupTest, TenRowsShowAndMoreScroll) {
    EXPECT_EQ(CSubFolderWnd::PopupSize(3), (UiLib::SIZE{104, 92}));
    EXPECT_EQ(CSubFolderWnd::PopupSize(10), (UiLib::SIZE{104, 302}));
    EXPECT_EQ(CSubFolderWnd::PopupSize(11), (UiLib::SIZE{104, 304}));
    EXPECT_EQ(CSubFolderWnd::PopupSize(500), (UiLib::SIZE{104, 304}));
}

class SubFolderPopupWindowTest : public AddressBarTest {
protected:
    // Opens the popup of the root's level through its arrow; answers the popup window (0 if none).
    HWND OpenRootPopup() {
        harness.Address().ShowPath(root);
        ClickControl(Part(Buttons()[0], L"BtnChildPath"));
        ui.PumpUntilIdle();
        const HWND focus = UiLib::GetFocus();
        return dynamic_cast<CSubFolderWnd*>(UiLib::FindWindowObject(focus)) != nullptr ? focus : 0;
    }
};

TEST_F(SubFolderPopupWindowTest, ThePopupOpensUnderTheArrowAndChoosingPostsTheFolderOnce) {
    std::vector<CloudResourcePtr> children = {MakeFile("file")};
    for (int i = 0; i < 3; ++i) {
        children.push_back(MakeFolder("sub" + std::to_string(i), "Sub " + std::to_string(i)));
    }
    Fill(root, children);
    const HWND popup = OpenRootPopup();
    ASSERT_NE(popup, 0u);
    const UiLib::RECT arrow = Part(Buttons()[0], L"BtnChildPath")->GetPos();
    UiLib::POINT corner{arrow.right - 10, arrow.bottom};
    UiLib::ClientToScreen(harness.window, corner);
    EXPECT_EQ(UiLib::GetWindowRect(popup), (UiLib::RECT{corner.x, corner.y, corner.x + 104, corner.y + 92}));

    // The chosen folder leaves the tree before the owner hears of it: the message still carries it.
    const CloudFolderPtr chosen = std::static_pointer_cast<CCloudFolder>(children[2]);
    root->RemoveChildById(chosen->GetResourceId());
    ui.Click(popup, 40, 1 + 30 + 15);  // the second row
    ui.PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(popup));
    ASSERT_EQ(harness.host.openedSubFolders.size(), 1u);
    EXPECT_EQ(harness.host.openedSubFolders[0], chosen);
    EXPECT_EQ(harness.host.openedSubFolders[0]->GetName(), "Sub 1");
}

TEST_F(SubFolderPopupWindowTest, ElevenRowsScrollAndLosingTheFocusClosesWithoutAMessage) {
    std::vector<CloudResourcePtr> children;
    for (int i = 0; i < 11; ++i) {
        children.push_back(MakeFolder("sub" + std::to_string(i)));
    }
    Fill(root, children);
    const HWND popup = OpenRootPopup();
    ASSERT_NE(popup, 0u);
    EXPECT_EQ(UiLib::GetWindowRect(popup).GetHeight(), 304);
    ui.Click(harness.window, 450, 400);
    ui.PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(popup));
    EXPECT_TRUE(harness.host.openedSubFolders.empty());
}

TEST_F(SubFolderPopupWindowTest, AFolderWithoutSubFoldersOpensNoPopup) {
    Fill(root, {MakeFile("only a file")});
    EXPECT_EQ(OpenRootPopup(), 0u);
    EXPECT_TRUE(harness.host.openedSubFolders.empty());
}

// A request whose owner window went away before it was delivered is dropped (and its folder let go).
TEST_F(SubFolderPopupWindowTest, ARequestForAWindowThatIsGoneIsDropped) {
    auto folder = MakeFolder("f");
    PostOpenSubFolder(harness.window, folder);
    harness.host.DestroyWindow();
    ui.PumpUntilIdle();
    EXPECT_EQ(folder.use_count(), 1);
    EXPECT_TRUE(harness.host.openedSubFolders.empty());
}

}  // namespace
