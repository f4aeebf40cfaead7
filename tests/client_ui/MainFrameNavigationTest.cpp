// The main window's commands that change what it shows, against the fake service: sorting by the list
// header with its arrows, back and forward over the folder history, searching (button and Enter),
// refreshing in search mode, and the two view modes.
#include <gtest/gtest.h>

#include "MainFrameCommandTestBed.h"
#include "client/ui/mainframe/SortHeaderImages.h"
#include "client/ui/view/SortFlags.h"
#include "tests/support/FormPairs.h"

namespace {

using main_frame_command_test::MainFrameCommandTest;

// Returns the header's normal image, which is the arrow or the blank. A missing control or one
// that is not a button gives "(none)", so a failed comparison names the header instead of
// crashing.
std::wstring HeaderImage(UiLib::CControlUI* header) {
    auto* button = dynamic_cast<UiLib::CButtonUI*>(header);
    return button != nullptr ? button->GetNormalImage() : L"(none)";
}

// The three sort flags are globals that outlive each window, so this fixture zeroes them around
// every test. That keeps one test's order from becoming the next one's start.
class MainFrameSortTest : public MainFrameCommandTest {
protected:
    void SetUp() override {
        MainFrameCommandTest::SetUp();
        // With all flags zero the window opens sorted by time, descending, as the first check of
        // the test shows.
        g_sortNameFlag = g_sortTimeFlag = g_sortSizeFlag = 0;
    }
    void TearDown() override {
        g_sortNameFlag = g_sortTimeFlag = g_sortSizeFlag = 0;
        MainFrameCommandTest::TearDown();
    }
    // The images are listed in the same column order (name, date, size) as the expected vectors in
    // the steps below.
    std::vector<std::wstring> Images() {
        return {HeaderImage(Control(L"ListName")), HeaderImage(Control(L"ListModifyDate")),
                HeaderImage(Control(L"ListFileSize"))};
    }
    // The names of the files shown, in the view's order (folders stay first in every order).
    std::vector<std::string> FileOrder() {
        // Folders are skipped, so the expectations list only the three files, whatever the place
        // of the test bed's folders.
        std::vector<std::string> names;
        for (int index = 0; index < View().GetCount(); ++index) {
            const CloudResourcePtr& resource = View().GetTile(index)->GetResource();
            if (resource->GetResourceKind() == RESOURCE_KIND_FILE) {
                names.push_back(resource->GetName());
            }
        }
        return names;
    }
};

TEST_F(MainFrameSortTest, EachClickTurnsTheColumnsDirectionAndOpeningAFolderKeepsIt) {
    m_drive->AddFile(m_drive->RootId(), "b.txt", "bb");
    m_drive->AddFile(m_drive->RootId(), "a.txt", "a");
    m_drive->AddFile(m_drive->RootId(), "c.txt", "ccc");
    Open();
    // The blank is held as a wstring so the braced lists below build vectors that compare with
    // Images().
    const std::wstring blank = kSortBlankImage;
    EXPECT_EQ(Images(), (std::vector<std::wstring>{blank, kSortTimeDownImage, blank})) << "by time at start";

    // A second click on the same header turns its direction, and a click on another header starts
    // that column ascending and blanks the rest. The contents set the orders: sizes 1, 2 and 3
    // bytes for a, b and c make size ascending a, b, c. Time ascending gives b, a, c, the order
    // the files were added.
    const struct {
        const wchar_t* header;
        std::vector<std::wstring> images;
        std::vector<std::string> files;
    } steps[] = {
        {L"ListName", {kSortUpImage, blank, blank}, {"a.txt", "b.txt", "c.txt"}},
        {L"ListName", {kSortDownImage, blank, blank}, {"c.txt", "b.txt", "a.txt"}},
        {L"ListFileSize", {blank, blank, kSortUpImage}, {"a.txt", "b.txt", "c.txt"}},
        {L"ListFileSize", {blank, blank, kSortDownImage}, {"c.txt", "b.txt", "a.txt"}},
        {L"ListModifyDate", {blank, kSortTimeUpImage, blank}, {"b.txt", "a.txt", "c.txt"}},
        {L"ListName", {kSortUpImage, blank, blank}, {"a.txt", "b.txt", "c.txt"}},
    };
    // Each step checks both the arrows and the file order, so the image shown and the order
    // applied must agree.
    for (const auto& step : steps) {
        ClickControl(step.header);
        EXPECT_EQ(Images(), step.images) << step.header;
        EXPECT_EQ(FileOrder(), step.files) << step.header;
    }

    // Another folder and back: the name column, still ascending.
    View().OpenItem(TileNamed("Docs"));
    // Opening lists the folder through the service, so the test waits for it to be shown.
    ASSERT_TRUE(PumpUntil([&] { return View().GetCurrentFolder()->GetName() == "Docs"; }));
    // ClickControl pumps until idle, so the root is shown again without a further wait.
    ClickControl(L"BtnBack");
    ASSERT_EQ(View().GetCurrentFolder()->GetResourceId(), m_drive->RootId());
    // The ascending name order survives the round trip in the global flag, whose value 1 goes with
    // the up arrow here.
    EXPECT_EQ(g_sortNameFlag, 1);
    EXPECT_EQ(Images(), (std::vector<std::wstring>{kSortUpImage, blank, blank}));
    EXPECT_EQ(FileOrder(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
}

TEST_F(MainFrameCommandTest, BackAndForwardFollowTheHistoryAndEnableTheirButtons) {
    Open();
    // Each step states the folder expected afterwards and whether Back and Forward are enabled.
    // Clicking a button at either end changes nothing. A new open after going back clears Forward.
    // Escape to the parent counts as a new step, not as Back.
    const struct {
        const char* step;
        std::function<void()> act;
        std::string shown;  // the name of the folder shown; empty: the root
        bool back;
        bool forward;
    } steps[] = {
        {"start", [] {}, "", false, false},
        {"open Docs", [&] { View().OpenItem(TileNamed("Docs")); }, "Docs", true, false},
        {"back", [&] { ClickControl(L"BtnBack"); }, "", false, true},
        {"back at the start", [&] { ClickControl(L"BtnBack"); }, "", false, true},
        {"forward", [&] { ClickControl(L"BtnForward"); }, "Docs", true, false},
        {"forward at the end", [&] { ClickControl(L"BtnForward"); }, "Docs", true, false},
        {"back again", [&] { ClickControl(L"BtnBack"); }, "", false, true},
        {"open Pictures drops the forward part", [&] { View().OpenItem(TileNamed("Pictures")); }, "Pictures",
         true, false},
        {"Escape shows the parent as a new step", [&] { ui.PressKey(Window(), UiLib::VK_ESCAPE); }, "", true,
         false},
    };
    for (const auto& step : steps) {
        step.act();
        // Every step is awaited, as opening and going back may list through the service. An empty
        // name stands for the root, matched by the drive's root id.
        ASSERT_TRUE(PumpUntil([&] {
            const CloudFolderPtr shown = View().GetCurrentFolder();
            return shown != nullptr && (step.shown.empty() ? shown->GetResourceId() == m_drive->RootId()
                                                           : shown->GetName() == step.shown);
        })) << step.step;
        EXPECT_EQ(Control(L"BtnBack")->IsEnabled(), step.back) << step.step;
        EXPECT_EQ(Control(L"BtnForward")->IsEnabled(), step.forward) << step.step;
    }
}

TEST_F(MainFrameCommandTest, SearchRunsOnEnterAndRefreshRepeatsItOrListsTheFolderOpenedFromTheResults) {
    m_drive->AddFile(m_docs, "readme.txt", "docs");
    Open();
    // Requests are cleared here, so the counts below see only what the search commands sent.
    Service().ClearRequests();
    // The search box is empty, so this click must send no search, which the count of one search
    // request below confirms.
    ClickControl(L"BtnSearch");  // empty text: nothing
    // The click gives the box the focus, so the typed text and Enter go to it.
    ClickControl(L"EdtSearch");
    ui.TypeText(Window(), L"Docs");
    ui.PressKey(Window(), UiLib::VK_RETURN);
    // The name "Docs" matches just the one folder, so one tile shows.
    ASSERT_TRUE(PumpUntil([&] { return View().IsSearchMode() && View().GetCount() == 1; }));
    ASSERT_EQ(Service().RequestsTo("/fs/search/resources").size(), 1u);
    EXPECT_EQ(FormValue(Service().RequestsTo("/fs/search/resources")[0].pairs, "name"), "Docs");

    // A second match made meanwhile tells the repeated search's answer from the first one.
    m_drive->AddFolder(m_drive->RootId(), "Docs old");
    ClickControl(L"IconView");  // the keys go to the window again, not to the search box
    // In search mode F5 sends the search again with the same name rather than listing a folder.
    ui.PressKey(Window(), UiLib::VK_F5);
    ASSERT_TRUE(PumpUntil([&] { return View().GetCount() == 2; }));
    ASSERT_EQ(Service().RequestsTo("/fs/search/resources").size(), 2u);
    EXPECT_EQ(FormValue(Service().RequestsTo("/fs/search/resources")[1].pairs, "name"), "Docs");

    // The folder opened from the results is remembered as the search's opened folder. Its one tile
    // is readme.txt.
    View().OpenItem(TileNamed("Docs"));  // the folder Docs, opened from the results
    ASSERT_TRUE(
        PumpUntil([&] { return View().GetSearchOpenedFolderId() == m_docs && View().GetCount() == 1; }));
    // Listings are counted before the refresh, so exactly one new listing is awaited.
    const std::size_t listings = Service().RequestsTo("/fs/dir/resources").size();
    ClickControl(L"BtnRefresh");
    // Refresh now lists the opened folder (parent_id is Docs) and sends no third search. The view
    // stays in search mode.
    ASSERT_TRUE(PumpUntil([&] { return Service().RequestsTo("/fs/dir/resources").size() == listings + 1; }));
    EXPECT_EQ(FormValue(Service().RequestsTo("/fs/dir/resources").back().pairs, "parent_id"), m_docs);
    EXPECT_EQ(Service().RequestsTo("/fs/search/resources").size(), 2u);
    ASSERT_TRUE(PumpUntil([&] { return TileNamed("readme.txt") != nullptr; }));
    EXPECT_TRUE(View().IsSearchMode());
}

TEST_F(MainFrameCommandTest, TheViewButtonsSwitchBetweenListAndIconGrid) {
    Open();
    // Each button hides itself and shows the other one. The list mode also shows the detail header
    // with the sort columns.
    const struct {
        const wchar_t* button;
        bool detailHead;
        bool listButton;
        bool iconButton;
        int mode;
    } steps[] = {
        {L"BtnViewIcon", false, true, false, CIconViewUI::kIconMode},
        {L"BtnViewList", true, false, true, CIconViewUI::kListMode},
    };
    for (const auto& step : steps) {
        ClickControl(step.button);
        EXPECT_EQ(Control(L"HLDetailHead")->IsVisible(), step.detailHead) << step.button;
        EXPECT_EQ(Control(L"BtnViewList")->IsVisible(), step.listButton) << step.button;
        EXPECT_EQ(Control(L"BtnViewIcon")->IsVisible(), step.iconButton) << step.button;
        EXPECT_EQ(View().GetViewMode(), step.mode) << step.button;
    }
}

}  // namespace
