// The main window's own behaviour against the fake service: the counted working overlay, the tips and
// the session expiry with its one re-login, the quota bar, the keys, closing with running transfers and
// the end of the window while the worker is busy.
#include <gtest/gtest.h>

#include <thread>

#include "MainFrameTestBed.h"
#include "Modules/UserCancel.h"
#include "client/ui/ClientMessages.h"
#include "client/ui/login/LoginWnd.h"
#include "client/ui/view/IconUI.h"
#include "tests/client/ManagerTestSupport.h"
#include "tests/support/routes/ServiceReplies.h"
#include "uilib/core/WindowRegistry.h"

namespace main_frame_test {
namespace {

class MainFrameWindowTest : public MainFrameTest {
protected:
    // Whether the working overlay lies in the window's root.
    bool OverlayShown() {
        auto* root = dynamic_cast<UiLib::CContainerUI*>(Frame().GetPaintManager().GetRoot());
        for (int i = 0; i < root->GetCount(); ++i) {
            if (root->GetItemAt(i)->GetClass() == L"ProcessWnd") {
                return true;
            }
        }
        return false;
    }
    static std::vector<CLoginWnd*> LoginWindows() {
        std::vector<CLoginWnd*> found;
        for (HWND hwnd : UiLib::CWindowRegistry::Instance().ThreadWindows()) {
            if (auto* login = dynamic_cast<CLoginWnd*>(UiLib::FindWindowObject(hwnd))) {
                found.push_back(login);
            }
        }
        return found;
    }
    void ClickIn(UiLib::IWindowBase& window, const wchar_t* name) {
        window.GetPaintManager().UpdateLayout();
        ClickAt(window.GetHWND(), window.GetPaintManager().FindControl(name));
    }
    void SignInBy(CLoginWnd& login) {
        ClickIn(login, L"EdtAccount");
        ui.TypeText(login.GetHWND(), L"demo");
        ClickIn(login, L"EdtPassword");
        ui.TypeText(login.GetHWND(), L"demo123456");
        ClickIn(login, L"BtnOK");
    }
    std::size_t ListingsOf(const std::string& folderId) {
        std::size_t count = 0;
        for (const RecordedRequest& request : Service().RequestsTo("/fs/dir/resources")) {
            count += request.Pair("parent_id") == folderId ? 1 : 0;
        }
        return count;
    }
    // A Backspace as the keyboard gives it: the key, then its character.
    void Backspace() {
        ui.PressKey(Window(), UiLib::VK_BACK);
        ui.TypeText(Window(), L"\b");
    }
    void OpenDocs() {
        View().OpenItem(TileNamed("Docs"));
        ASSERT_TRUE(PumpUntil([&] { return View().GetCurrentFolder()->GetName() == "Docs"; }));
    }
};

TEST_F(MainFrameWindowTest, OverlayIsCountedOverOverlappingOperations) {
    EXPECT_FALSE(OverlayShown()) << "the first root listing of a first-task user shows no overlay";
    const struct {
        const char* steps;  // B: an operation begins, E: one ends
        const char* shown;  // overlay shown after each step
    } cases[] = {
        {"BE", "10"},
        {"BBEE", "1110"},
        {"EBE", "010"},  // an end without an overlay changes nothing
        {"BEBBEE", "101110"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const char* step = c.steps; *step != '\0'; ++step) {
            if (*step == 'B') {
                ::SendMessage(Window(), WM_OPERATE_BEGIN, UIOP_LOADROOT, 0);
            } else {
                Frame().ShowProcessWnd(UIOP_LOADROOT, false);
            }
            shown += OverlayShown() ? '1' : '0';
        }
        EXPECT_EQ(shown, c.shown) << c.steps;
    }
}

TEST_F(MainFrameWindowTest, EscapeCancelsARunningFolderUploadInsteadOfLeavingTheFolder) {
    OpenDocs();
    g_bUserCancel = true;
    ::SendMessage(Window(), WM_OPERATE_BEGIN, UIOP_UPLOADDIR, 0);
    EXPECT_FALSE(g_bUserCancel) << "showing the folder upload's overlay clears the flag";
    ui.PressKey(Window(), UiLib::VK_ESCAPE);
    EXPECT_TRUE(g_bUserCancel);
    EXPECT_EQ(View().GetCurrentFolder()->GetName(), "Docs");
    Frame().ShowProcessWnd(UIOP_UPLOADDIR, false);
    g_bUserCancel = false;
    ui.PressKey(Window(), UiLib::VK_ESCAPE);
    EXPECT_FALSE(g_bUserCancel);
    EXPECT_EQ(View().GetCurrentFolder(), GetCachedRoot()) << "Esc shows the parent";
    ui.PressKey(Window(), UiLib::VK_ESCAPE);
    EXPECT_EQ(View().GetCurrentFolder(), GetCachedRoot()) << "Esc in the root does nothing";
}

TEST_F(MainFrameWindowTest, ErrorAndOkTipsShowTheirTextsAndHideOnTheirTimers) {
    const struct {
        const char* text;
        bool tip;
    } cases[] = {
        {"文件名已存在", true},
        {"20004", true},
        {"用户session已过期 ", true},  // only the exact texts mean an expired session
        {"200030", true},
    };
    for (const auto& c : cases) {
        Frame().ShowErrorTip(c.text);
        ui.PumpUntilIdle();
        EXPECT_EQ(Visible(L"LblWrongTip"), c.tip) << c.text;
        EXPECT_EQ(Text(L"LblWrongTip"), ToWString(c.text));
        EXPECT_TRUE(LoginWindows().empty());
    }
    ui.AdvanceClock(4990);
    EXPECT_TRUE(Visible(L"LblWrongTip"));
    ui.AdvanceClock(20);
    EXPECT_FALSE(Visible(L"LblWrongTip"));

    Frame().ShowOkTip("移动成功");
    EXPECT_TRUE(Visible(L"LblOKTip"));
    ui.AdvanceClock(3010);
    EXPECT_FALSE(Visible(L"LblOKTip"));
}

// "20003" and "用户session已过期" start one re-login, posted; further expiries while it runs are ignored.
// Signing in again lists the root anew and shows the window.
TEST_F(MainFrameWindowTest, SessionExpiryRunsOneReloginAndIgnoresASecondExpiry) {
    AddRunningDownload();
    std::vector<std::size_t> loginWindowsSeen;
    bool frameHiddenDuringRelogin = false;
    bool tipDuringRelogin = true;
    Frame().ShowErrorTip("20003");
    EXPECT_TRUE(LoginWindows().empty()) << "the re-login is posted, not run inside the caller";
    EXPECT_FALSE(Visible(L"LblWrongTip"));
    UiLib::PostTask([&] {
        loginWindowsSeen.push_back(LoginWindows().size());
        frameHiddenDuringRelogin = !UiLib::IsWindowVisible(Window());
        Frame().ShowErrorTip("用户session已过期");
        Frame().ShowErrorTip("20003");
        tipDuringRelogin = Visible(L"LblWrongTip");
        UiLib::PostTask([&] {
            loginWindowsSeen.push_back(LoginWindows().size());
            SignInBy(*LoginWindows().front());
        });
    });
    ASSERT_TRUE(PumpUntil([&] { return loginWindowsSeen.size() == 2 && LoginWindows().empty(); }));
    ASSERT_TRUE(
        PumpUntil([&] { return UiLib::IsWindowVisible(Window()) && View().GetCurrentFolder() != nullptr; }));
    EXPECT_EQ(loginWindowsSeen, (std::vector<std::size_t>{1, 1}));
    EXPECT_TRUE(frameHiddenDuringRelogin);
    EXPECT_FALSE(tipDuringRelogin);
    EXPECT_EQ(RunningRows(), 0) << "the re-login cancels the transfers";
    EXPECT_EQ(m_accounts->Sessions().size(), 2u) << "signed in once more";
    ui.PumpUntilIdle();
    EXPECT_TRUE(LoginWindows().empty()) << "no second re-login follows";
    EXPECT_EQ(Text(L"LblName"), L"Demo");
}

TEST_F(MainFrameWindowTest, CancellingTheReloginEndsTheProgram) {
    Frame().ShowErrorTip("用户session已过期");
    UiLib::PostTask([&] { LoginWindows().front()->Close(8); });
    ASSERT_TRUE(PumpUntil([&] { return !IsOpen(); }));
    DrainToQuit();
}

TEST_F(MainFrameWindowTest, QuotaBarShowsTheServicesValues) {
    constexpr std::int64_t kGiB = 1024LL * 1024 * 1024;
    const struct {
        std::int64_t used, quota;
        int value;
        const wchar_t* text;
    } cases[] = {
        {1024, 10 * kGiB, 0, L"1.00KB/10.00GB"},
        {5 * kGiB, 10 * kGiB, 50, L"5.00GB/10.00GB"},
        {12 * kGiB, 10 * kGiB, 100, L"12.00GB/10.00GB"},
        {512, 1024, 50, L"512B/1.00KB"},
    };
    auto* bar = static_cast<UiLib::CProgressUI*>(Control(L"ProSpace"));
    for (const auto& c : cases) {
        m_accounts->UpdateAccount("demo", [&](FakeAccount& account) {
            account.quotaUsed = c.used;
            account.quota = c.quota;
        });
        Frame().RefreshUserSpace();
        EXPECT_TRUE(PumpUntil([&] { return bar->GetText() == c.text; })) << UiLib::WideToUtf8(bar->GetText());
        EXPECT_EQ(bar->GetValue(), c.value) << UiLib::WideToUtf8(c.text);
    }
    // A quota of 0 leaves the bar as it was.
    m_accounts->UpdateAccount("demo", [](FakeAccount& account) { account.quota = 0; });
    const std::size_t before = Service().RequestsTo("/user/get").size();
    Frame().RefreshUserSpace();
    PumpUntil([&] { return Service().RequestsTo("/user/get").size() > before; });
    ui.PumpUntilIdle();
    EXPECT_EQ(bar->GetText(), L"512B/1.00KB");
}

TEST_F(MainFrameWindowTest, KeysNavigateRefreshOpenAndDelete) {
    boxAnswer = UiLib::IDNO;
    // Enter opens the selected folder.
    View().SelectItem(TileNamed("Docs"), true);
    ui.PressKey(Window(), UiLib::VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return View().GetCurrentFolder()->GetName() == "Docs"; }));
    EXPECT_TRUE(Control(L"BtnBack")->IsEnabled());

    // Delete and Backspace typed in the search box edit its text only, with a tile selected and a
    // folder to go back to.
    View().SelectItem(TileNamed("inner.txt"), true);
    Frame().GetPaintManager().UpdateLayout();
    UiLib::CControlUI* search = Control(L"EdtSearch");
    search->SetFocus();
    ASSERT_EQ(Frame().GetPaintManager().GetFocus(), search);
    ui.TypeText(Window(), L"abc");
    ui.PressKey(Window(), UiLib::VK_LEFT);
    ui.PressKey(Window(), UiLib::VK_DELETE);
    Backspace();
    ui.PumpUntilIdle();
    EXPECT_TRUE(boxes.empty()) << "Delete in the search box asks nothing";
    EXPECT_EQ(search->GetText(), L"a");
    EXPECT_EQ(View().GetCurrentFolder()->GetName(), "Docs") << "Backspace in the search box stays";

    // Backspace in the window goes back; at the first folder it does nothing.
    View().SetFocus();
    Backspace();
    EXPECT_EQ(View().GetCurrentFolder(), GetCachedRoot());
    EXPECT_FALSE(Control(L"BtnBack")->IsEnabled());
    EXPECT_TRUE(Control(L"BtnForward")->IsEnabled());
    Backspace();
    EXPECT_EQ(View().GetCurrentFolder(), GetCachedRoot()) << "nothing to go back to";

    // F5 lists the folder shown again.
    const std::size_t listed = ListingsOf(m_drive->RootId());
    ui.PressKey(Window(), UiLib::VK_F5);
    ASSERT_TRUE(
        PumpUntil([&] { return ListingsOf(m_drive->RootId()) == listed + 1 && View().GetCount() == 3; }));

    // Delete asks first: no deletes nothing, yes deletes the selection at the service and in the view.
    View().SelectItem(TileNamed("readme.txt"), true);
    ui.PressKey(Window(), UiLib::VK_DELETE);
    EXPECT_EQ(BoxSkins(), std::vector<std::wstring>{L"MWDeleteFile.xml"});
    ui.PumpUntilIdle();
    EXPECT_NE(TileNamed("readme.txt"), nullptr);
    boxAnswer = UiLib::IDYES;
    ui.PressKey(Window(), UiLib::VK_DELETE);
    ASSERT_TRUE(PumpUntil([&] { return TileNamed("readme.txt") == nullptr; }));
    EXPECT_EQ(m_drive->Children(m_drive->RootId()).size(), 2u);
}

TEST_F(MainFrameWindowTest, ClosingWithoutTransfersAsksNothing) {
    boxAnswer = UiLib::IDNO;
    Frame().Close();
    EXPECT_TRUE(boxes.empty());
    DrainToQuit();
}

TEST_F(MainFrameWindowTest, ClosingWithRunningTransfersAsksAndCancelsThemOnYes) {
    AddRunningDownload();
    boxAnswer = UiLib::IDNO;
    Frame().Close();
    ui.PumpUntilIdle();
    EXPECT_EQ(BoxSkins(), std::vector<std::wstring>{L"MWCloseAsk.xml"});
    ASSERT_TRUE(IsOpen()) << "no keeps the window";
    EXPECT_EQ(RunningRows(), 1);
    EXPECT_TRUE(engine.calls.empty());

    boxAnswer = UiLib::IDYES;
    Frame().Close();
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(engine.calls, std::vector<std::string>{"cancel:1"});
    DrainToQuit();
}

// The close question asks the engine, not the rows: a row learns that its transfer ended only at its
// next poll, one second later, and closing in that second asks nothing. The question takes no speed
// sample from the rows (a poll would).
struct CloseCase {
    _TASKDOWNLOADSTATE state;  // TDS_NONE: the engine no longer knows the task
    bool asks;
    const char* name;
};
void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.name;
}

class ClosingQuestionTest : public MainFrameWindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingQuestionTest, AsksOnlyWhileTheEngineHoldsTheTransferUnfinished) {
    const CloseCase c = GetParam();
    AddRunningDownload();
    const std::uint32_t id = engine.LastId();
    if (c.state == TDS_NONE) {
        engine.Forget(id);
    } else {
        engine.Set(id, c.state, 100, c.state == TDS_COMPLETED ? 100 : 40);
    }
    boxAnswer = UiLib::IDNO;
    Frame().Close();
    EXPECT_EQ(BoxSkins(),
              c.asks ? std::vector<std::wstring>{L"MWCloseAsk.xml"} : std::vector<std::wstring>{});
    if (c.state != TDS_NONE) {
        EXPECT_EQ(engine.Task(id).reported, 0u) << "the question took a speed sample";
    }
    EXPECT_TRUE(engine.calls.empty()) << "nothing is cancelled without a yes";
    if (c.asks) {
        ui.PumpUntilIdle();
        EXPECT_TRUE(IsOpen()) << "no keeps the window";
        EXPECT_EQ(RunningRows(), 1);
    } else {
        DrainToQuit();
    }
}

INSTANTIATE_TEST_SUITE_P(EngineStates, ClosingQuestionTest,
                         ::testing::Values(CloseCase{TDS_WAITING, true, "Waiting"},
                                           CloseCase{TDS_RUNNING, true, "Running"},
                                           CloseCase{TDS_PAUSED, true, "Paused"},
                                           CloseCase{TDS_PRESUCCESS, true, "UploadAwaitingCompletion"},
                                           CloseCase{TDS_COMPLETED, false, "Completed"},
                                           CloseCase{TDS_FAILED, false, "Failed"},
                                           CloseCase{TDS_NONE, false, "UnknownToTheEngine"}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

// The window goes while the worker runs a change the user confirmed: the change runs to its end, the
// queued listing is dropped, nothing reaches the window and every record is freed once.
TEST_F(MainFrameWindowTest, FinalMessageWaitsForTheRunningChangeAndDropsQueuedReads) {
    auto gate = std::make_shared<managertest::Gate>();
    Service().SetRoute("POST", "/fs/mkdir", [gate](const RecordedRequest&) {
        gate->Pass();
        return ServiceRefusal("文件夹已存在", "1");
    });
    auto deleted = std::make_shared<std::atomic<int>>(0);
    CUIOperation make(&Frame(), true, UIOP_MAKEDIR);
    auto* request = new Counted<stMakeDirReq>(deleted);
    request->parentId = m_drive->RootId();
    request->name = "Held";
    make.Attach(request);
    Frame().PostOperation(std::move(make));
    ASSERT_TRUE(gate->WaitForArrival());

    const std::size_t listed = Service().RequestsTo("/fs/dir/resources").size();
    CUIOperation listing(&Frame(), true, UIOP_REFRESHDIR);
    listing.Attach(new Counted<stTravelDirReq>(deleted));
    listing.RequestAs<stTravelDirReq>()->parentId = m_drive->RootId();
    Frame().PostOperation(std::move(listing));
    const std::string readme = Child(GetCachedRoot(), "readme.txt")->GetResourceId();
    CUIOperation remove(&Frame(), true, UIOP_REMOVE);
    remove.RequestAs<stRemoveResourceReq>()->resources = {Child(GetCachedRoot(), "readme.txt")};
    Frame().PostOperation(std::move(remove));

    // The gate opens once the window is gone, while its final message waits for the worker.
    const HWND hwnd = Window();
    std::thread opener([gate, hwnd] {
        while (::IsWindow(hwnd)) {
            std::this_thread::yield();
        }
        gate->Open();
    });
    Frame().Close();
    DrainToQuit();
    opener.join();
    EXPECT_EQ(*deleted, 2) << "the held change and the dropped listing are both freed";
    EXPECT_EQ(Service().RequestsTo("/fs/dir/resources").size(), listed) << "the queued listing is dropped";
    EXPECT_FALSE(m_drive->Find(readme).has_value()) << "the confirmed deletion still ran";
}

}  // namespace
}  // namespace main_frame_test
