// The share manager against the fake service: the list in the service's order, a refresh while a
// listing is held up, a cancel that removes its row only when the service confirmed it, copying links,
// the row menu, the notice of an empty list, and closing that only hides the window.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ClientUiTest.h"
#include "SideWindowOwnerDouble.h"
#include "client/OperationTexts.h"
#include "client/ui/share/ShareList.h"
#include "client/ui/share/SharedItem.h"
#include "client/ui/share/SharedWnd.h"
#include "common/TextConvert.h"
#include "tests/client/ManagerTestSupport.h"
#include "tests/support/routes/ServiceReplies.h"
#include "tests/support/routes/ShareRoutes.h"

using namespace UiLib;

namespace {

using managertest::Gate;

// A share list reply holding one share of that name.
ScriptedReply OneShareList(const std::string& name) {
    // The array sits under data["data"] and the whole object goes through ServiceSuccess. Every
    // share built here has the same id, so two such replies differ only in name and link, and the
    // refresh tests tell them apart by name.
    Json::Value share(Json::objectValue);
    share["id"] = 7;
    share["resourceName"] = name;
    share["resourceType"] = kFakeShareFileType;
    share["downCount"] = 0;
    share["expireTime"] = "2031-01-01 12:00:00";
    share["url"] = "/s/" + name;
    Json::Value data(Json::objectValue);
    data["data"] = Json::Value(Json::arrayValue);
    data["data"].append(share);
    return ServiceSuccess(data);
}

// Each test gets a fake service whose share routes read and change m_shares, a started cloud
// manager installed for the fixture's life, and an owner that carries cancel outcomes back to the
// window.
class SharedWndTest : public client_ui_test::ClientUiServiceTest {
protected:
    void SetUp() override {
        ClientUiServiceTest::SetUp();
        // The routes are given the same m_shares, so shares added or deleted later are what the
        // next listing and cancel requests see.
        AddShareRoutes(Service(), m_shares);
    }
    void TearDown() override {
        // Closing here clears the owner's pointer and destroys the window while the service and
        // the test UI are still up.
        Close();
        ClientUiServiceTest::TearDown();
    }

    // Returns the id m_shares gives the share; tests compare it with row infos, pending cancels
    // and the owner's outcomes.
    int AddShare(const std::string& name, const std::string& expiry, int type = kFakeShareFileType,
                 std::int64_t downloads = 0) {
        FakeShare share;
        share.resourceName = name;
        share.expireTime = expiry;
        share.resourceType = type;
        share.downCount = downloads;
        return m_shares->Add(share);
    }
    // Opens the window as the main window does and waits for its first list.
    void Open(std::size_t rows) {
        OpenWithoutWaiting();
        ASSERT_TRUE(PumpUntil([&] { return List().GetCount() == static_cast<int>(rows); }));
    }
    void OpenWithoutWaiting() {
        m_window = std::make_unique<CSharedWnd>(m_owner);
        m_window->CreateBeside(L"分享管理", true);
        // Until Tell runs, the owner's window pointer is null: outcomes are still recorded but
        // reach no window.
        m_owner.Tell(m_window.get());
    }
    void Close() {
        // The pointer is cleared before the window goes, so an outcome applied after this finds no
        // window instead of a destroyed one.
        m_owner.Tell(nullptr);
        m_window.reset();
    }
    CShareList& List() { return *m_window->GetShareList(); }
    // Rows count from the top of the list as shown, which is the service's order.
    CSharedItem& Row(int index) { return *dynamic_cast<CSharedItem*>(List().GetItemAt(index)); }
    // Gives "<missing>" for an absent control, so a failed EXPECT prints a readable mismatch
    // instead of dereferencing null.
    std::wstring TextIn(CSharedItem& row, const wchar_t* name) {
        CControlUI* control = m_window->GetPaintManager().FindSubControlByName(&row, name);
        return control != nullptr ? control->GetText() : L"<missing>";
    }
    // Clicks the centre of the control's position in the window; an ASSERT failure here returns
    // only from this helper.
    void ClickIn(CSharedItem& row, const wchar_t* name) {
        CControlUI* control = m_window->GetPaintManager().FindSubControlByName(&row, name);
        ASSERT_NE(control, nullptr);
        const RECT rc = control->GetPos();
        ui.Click(m_window->GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    CControlUI* Tip() { return m_window->GetPaintManager().FindControl(L"LblWrongTip"); }
    CControlUI* Notice() { return m_window->GetPaintManager().FindControl(L"LblNoShare"); }
    // Right-clicks the row and answers the menu that is open with the item.
    void ChooseInMenu(const wchar_t* item) {
        // The menu is found as the window object that holds the focus, so the menu must have taken
        // the focus when it opened.
        auto* menu = dynamic_cast<CMenuWnd*>(FindWindowObject(GetFocus()));
        ASSERT_NE(menu, nullptr) << "no menu has the focus";
        CControlUI* element = menu->GetPaintManager().FindControl(item);
        ASSERT_NE(element, nullptr);
        const RECT rc = element->GetPos();
        ui.Click(menu->GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    void RightClick(CSharedItem& row) {
        const RECT rc = row.GetPos();
        // Clicks 200 pixels in from the row's left edge at its vertical middle.
        ui.RightClick(m_window->GetHWND(), rc.left + 200, (rc.top + rc.bottom) / 2);
    }
    std::string LinkOf(int shareId) {
        for (const SharedInfo& entry : m_window->GetEntries()) {
            if (entry.id == shareId) {
                return entry.link;
            }
        }
        return "<none>";
    }

    // Held by shared pointer because AddShareRoutes is given it too.
    std::shared_ptr<FakeShares> m_shares = std::make_shared<FakeShares>();
    client_ui_test::RecordingSideWindowOwner m_owner;  // before the manager, which may still call it
    client_ui_test::ScopedCloudManager m_manager;
    std::unique_ptr<CSharedWnd> m_window;
};

TEST_F(SharedWndTest, ListsTheLinksNewestExpiryFirstWithTheirTexts) {
    AddShare("报告.pdf", "2031-03-01 08:00:00", kFakeShareFileType, 12);
    AddShare("照片", "2031-05-01 08:00:00", kFakeShareFolderType);
    AddShare("README", "2031-01-01 08:00:00");
    Open(3);

    // Expected rows, newest expiry first whatever the order of AddShare. A folder's icon key is
    // "folderextension", a file's is its extension, and a name without one, as README, is the
    // whole name.
    const struct {
        const wchar_t* name;
        const wchar_t* downloads;
        const wchar_t* expiry;
        std::string iconKey;
    } rows[] = {{L"照片", L"0", L"2031-05-01 08:00:00", "folderextension"},
                {L"报告.pdf", L"12", L"2031-03-01 08:00:00", ".pdf"},
                {L"README", L"0", L"2031-01-01 08:00:00", "README"}};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(TextIn(Row(n), L"TxtFileName"), rows[n].name);
        EXPECT_EQ(TextIn(Row(n), L"TxtFileDlCount"), rows[n].downloads);
        EXPECT_EQ(TextIn(Row(n), L"TxtTime"), rows[n].expiry);
        EXPECT_EQ(Row(n).GetIconKey(), rows[n].iconKey);
    }
    // Exactly one listing: the first page, a limit of 1000, ordered by expireTime descending.
    const auto requests = Service().RequestsTo("/share/list");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Pair("page"), "1");
    EXPECT_EQ(requests[0].Pair("limit"), "1000");
    EXPECT_EQ(requests[0].Pair("order"), "expireTime");
    EXPECT_EQ(requests[0].Pair("desc"), "1");
    // The window opens at the fixed side-window size.
    const RECT rc = GetWindowRect(m_window->GetHWND());
    EXPECT_EQ(rc.GetWidth(), CSideWindow::kWidth);
    EXPECT_EQ(rc.GetHeight(), CSideWindow::kHeight);
}

// Both cases run in one fixture, each opening and closing its own window.
TEST_F(SharedWndTest, AnEmptyListSaysSoAndAFailedOneStaysEmptyWithoutANotice) {
    const struct {
        const char* name;
        bool refused;
        bool notice;
    } cases[] = {{"empty", false, true}, {"refused", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.refused) {
            // Only the refused case scripts a refusal for the listing; the empty case gets the
            // routes' empty list.
            Service().Script("/share/list", ServiceRefusal("服务忙", "500"));
        }
        OpenWithoutWaiting();
        // Waiting for the jobs alone is not enough: the answer is posted, so the queue is pumped
        // before the checks.
        ASSERT_TRUE(PumpUntil([&] { return !m_window->HasRunningJobs(); }));
        ui.PumpUntilIdle();
        EXPECT_EQ(List().GetCount(), 0);
        EXPECT_EQ(Notice()->IsVisible(), c.notice);
        Close();
    }
}

TEST_F(SharedWndTest, ARefreshDuringAHeldListingShowsOnlyTheNewListAndTheLateAnswerIsDropped) {
    // Shared with the route: the service's thread may still be leaving it when the test ends.
    auto gate = std::make_shared<Gate>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    // The first call passes the gate, where the test holds it, and answers the old list; every
    // later call answers the new list at once.
    Service().SetRoute("POST", "/share/list", [gate, calls](const RecordedRequest&) {
        // Post-increment, so only the very first call sees 0.
        if ((*calls)++ == 0) {
            gate->Pass();
            return OneShareList("旧列表");
        }
        return OneShareList("新列表");
    });
    OpenWithoutWaiting();
    // The first listing has reached the gate before the refresh is asked for.
    ASSERT_TRUE(gate->WaitForArrival());
    m_window->RefreshList();
    ASSERT_TRUE(PumpUntil([&] { return List().GetCount() == 1; }));
    EXPECT_EQ(TextIn(Row(0), L"TxtFileName"), L"新列表");

    // Releasing the held listing lets the old answer come back after the new list is shown; the
    // rows and entries must not change.
    gate->Open();
    ASSERT_TRUE(PumpUntil([&] { return !m_window->HasRunningJobs(); }));
    ui.PumpUntilIdle();  // the late answer arrives and is dropped (LeakSanitizer: and freed)
    ASSERT_EQ(List().GetCount(), 1);
    EXPECT_EQ(TextIn(Row(0), L"TxtFileName"), L"新列表");
    ASSERT_EQ(m_window->GetEntries().size(), 1u);
    EXPECT_EQ(m_window->GetEntries()[0].resourceName, "新列表");
}

// The answer is released just before Close, so it may arrive while the window is going or after it
// has gone.
TEST_F(SharedWndTest, ClosingWhileAListingIsHeldFreesItsLateAnswer) {
    auto gate = std::make_shared<Gate>();  // shared with the route, which may outlive the test body
    Service().SetRoute("POST", "/share/list", [gate](const RecordedRequest&) {
        gate->Pass();
        return OneShareList("迟到");
    });
    OpenWithoutWaiting();
    ASSERT_TRUE(gate->WaitForArrival());
    gate->Open();
    Close();             // waits for the listing, which finds no window (or a message nobody takes)
    ui.PumpUntilIdle();  // AddressSanitizer and LeakSanitizer check the rest
}

TEST_F(SharedWndTest, ACancelRemovesTheRowOnlyWhenTheServiceConfirmedIt) {
    // The earlier expiry puts the kept share second, so row 0 is the one to cancel.
    const int kept = AddShare("保留.txt", "2031-02-01 08:00:00");
    const int cancelled = AddShare("取消.txt", "2031-03-01 08:00:00");
    Open(2);
    ASSERT_EQ(Row(0).GetInfo().id, cancelled);

    // The click only starts the cancel: the row stays, its button is disabled, and the row goes
    // when the owner applies the confirmed outcome.
    ClickIn(Row(0), L"BtnCancel");
    EXPECT_TRUE(m_window->IsCancelPending(cancelled));
    EXPECT_EQ(List().GetCount(), 2) << "the row waits for the service";
    EXPECT_FALSE(m_window->GetPaintManager().FindSubControlByName(&Row(0), L"BtnCancel")->IsEnabled());
    ASSERT_TRUE(PumpUntil([&] { return List().GetCount() == 1; }));
    EXPECT_EQ(Row(0).GetInfo().id, kept);
    EXPECT_EQ(m_shares->List(true).size(), 1u);
    // The owner records each outcome as "<id> <result text>".
    EXPECT_EQ(m_owner.outcomes, (std::vector<std::string>{std::to_string(cancelled) + " success"}));
    EXPECT_EQ(m_owner.begins, 0) << "the cancel is posted without notify";
    EXPECT_FALSE(Tip()->IsVisible());

    // The service no longer knows the other share: it refuses, the row stays and the failure shows.
    m_shares->Delete(kept);
    ClickIn(Row(0), L"BtnCancel");
    // Waits until the refusal's outcome has cleared the pending state; then the row is kept, its
    // button enabled again and the failure text shown.
    ASSERT_TRUE(PumpUntil([&] { return !m_window->IsCancelPending(kept); }));
    EXPECT_EQ(List().GetCount(), 1);
    EXPECT_TRUE(m_window->GetPaintManager().FindSubControlByName(&Row(0), L"BtnCancel")->IsEnabled());
    EXPECT_TRUE(Tip()->IsVisible());
    EXPECT_EQ(Tip()->GetText(), ToWString(kTextCancelShareFailed));
    // The tip hides once the test clock passes the error tip time.
    ui.AdvanceClock(CSideWindow::kErrorTipMs);
    EXPECT_FALSE(Tip()->IsVisible());
}

TEST_F(SharedWndTest, CancellingTheLastShareShowsTheEmptyListNotice) {
    AddShare("a.txt", "2031-03-01 08:00:00");
    AddShare("b.txt", "2031-02-01 08:00:00");
    Open(2);
    // Row 0 is a.txt, the later expiry; b.txt is left.
    ClickIn(Row(0), L"BtnCancel");
    ASSERT_TRUE(PumpUntil([&] { return List().GetCount() == 1; }));
    EXPECT_FALSE(Notice()->IsVisible()) << "a share is left";

    ClickIn(Row(0), L"BtnCancel");
    ASSERT_TRUE(PumpUntil([&] { return List().GetCount() == 0; }));
    EXPECT_TRUE(Notice()->IsVisible()) << "the last row went without the notice";
}

// The cancel's confirmation arrives while a fresh listing is held at the gate; the notice must
// wait for that list, which here holds one share.
TEST_F(SharedWndTest, ACancelConfirmedWhileTheListIsFetchedShowsNoNoticeBeforeTheList) {
    const int only = AddShare("a.txt", "2031-03-01 08:00:00");
    Open(1);
    auto gate = std::make_shared<Gate>();  // shared with the route, which may outlive the test body
    Service().SetRoute("POST", "/share/list", [gate](const RecordedRequest&) {
        gate->Pass();
        return OneShareList("新分享");
    });
    ClickIn(Row(0), L"BtnCancel");
    // The replaced route only answers listings; the cancel still goes to the share routes and is
    // confirmed.
    m_window->RefreshList();
    ASSERT_TRUE(gate->WaitForArrival());
    ASSERT_TRUE(PumpUntil([&] { return !m_window->IsCancelPending(only); }));
    EXPECT_FALSE(Notice()->IsVisible()) << "the notice shows while the list is still on its way";

    gate->Open();
    ASSERT_TRUE(PumpUntil([&] { return List().GetCount() == 1; }));
    EXPECT_FALSE(Notice()->IsVisible());
}

TEST_F(SharedWndTest, CopyPutsTheLinkOnTheClipboardFromTheButtonAndTheMenu) {
    const int first = AddShare("a.txt", "2031-03-01 08:00:00");
    const int second = AddShare("b.txt", "2031-02-01 08:00:00");
    Open(2);
    // rfind at position 0 matches only a prefix, so the link must start with the fake service's
    // scheme and host.
    EXPECT_EQ(LinkOf(first).rfind("http://127.0.0.1:", 0), 0u) << LinkOf(first);

    // Seeding the clipboard makes a copy that did nothing visible.
    SetClipboardText(L"before");
    ClickIn(Row(0), L"BtnCopy");
    EXPECT_EQ(GetClipboardText(), ToWString(LinkOf(first)));

    RightClick(Row(1));
    // Menu item "1" copies; item "0" cancels, as the next test uses it.
    ChooseInMenu(L"1");
    EXPECT_EQ(GetClipboardText(), ToWString(LinkOf(second)));
    EXPECT_EQ(List().GetCount(), 2);
}

TEST_F(SharedWndTest, TheMenuActsOnTheLastRowRightClickedAndNeverOnARowThatWent) {
    const int first = AddShare("a.txt", "2031-03-01 08:00:00");
    const int second = AddShare("b.txt", "2031-02-01 08:00:00");
    Open(2);

    // A second right click while the menu is open keeps that menu and moves it to the second row.
    RightClick(Row(0));
    ASSERT_TRUE(List().IsMenuOpen());
    // Showing the menu for row 1 while it is open moves that menu, so the following choice acts on
    // row 1.
    List().ShowItemMenu(Row(1), {200, 200});
    ChooseInMenu(L"0");
    EXPECT_TRUE(m_window->IsCancelPending(second));
    EXPECT_FALSE(m_window->IsCancelPending(first));
    ASSERT_TRUE(PumpUntil([&] { return List().GetCount() == 1; }));

    // The row the menu belongs to goes (a refresh) while the menu is open: its choice does nothing.
    SetClipboardText(L"before");
    // The menu opens on the first share, which is then deleted and listed away while the menu
    // stays open.
    RightClick(Row(0));
    m_shares->Delete(first);
    m_window->RefreshList();
    ASSERT_TRUE(PumpUntil([&] { return !m_window->HasRunningJobs(); }));
    ui.PumpUntilIdle();
    ASSERT_EQ(List().GetCount(), 0);
    // The copy item of a menu whose row went leaves the clipboard untouched.
    ChooseInMenu(L"1");
    EXPECT_EQ(GetClipboardText(), L"before");

    // Closed without a choice: the next right click opens a new menu.
    AddShare("c.txt", "2031-01-01 08:00:00");
    m_window->RefreshList();
    ASSERT_TRUE(PumpUntil([&] { return List().GetCount() == 1; }));
    RightClick(Row(0));
    // Esc goes to the focused menu and closes it without a choice.
    ui.PressKey(GetFocus(), VK_ESCAPE);
    EXPECT_FALSE(List().IsMenuOpen());
    RightClick(Row(0));
    EXPECT_TRUE(List().IsMenuOpen());
}

TEST_F(SharedWndTest, ClosingOnlyHidesTheWindowAndShowingItAgainBringsItBack) {
    Open(0);
    const HWND hwnd = m_window->GetHWND();
    const struct {
        const char* how;
        std::function<void()> close;
    } ways[] = {
        {"close button",
         [&] {
             const RECT rc = m_window->GetPaintManager().FindControl(L"SysCloseBtn")->GetPos();
             ui.Click(hwnd, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
         }},
        {"Esc", [&] { ui.PressKey(hwnd, VK_ESCAPE); }},
        {"system close", [&] { m_window->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"the desktop's close request", [&] { ui.RequestClose(hwnd); }},
    };
    // The same HWND serves every way, since no way destroys the window; each round hides it and
    // ShowAgain makes it visible for the next.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        way.close();
        ui.PumpUntilIdle();
        EXPECT_TRUE(IsWindow(hwnd));
        EXPECT_FALSE(m_window->IsVisible());
        m_window->ShowAgain();
        EXPECT_TRUE(m_window->IsVisible());
    }
}

}  // namespace
