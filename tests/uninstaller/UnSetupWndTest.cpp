// The wizard on the headless backend, with its skin from the embedded archive and the removal working
// inside a temporary install root.
#include "uninstaller/UnSetupWnd.h"

#include "InstallRoot.h"
#include "PrivateMount.h"
#include "tests/support/CloseRequestCase.h"
#include "uilib/backend/headless/HeadlessBackend.h"
#include "uilib/builder/EmbeddedSkinZip.h"

using namespace UiLib;

namespace {

using uninstaller_test::Exists;
using uninstaller_test::InstallRoot;
using uninstaller_test::UndeletableFile;

// The constructor loads the embedded skin archive before any window is made. It then writes the
// install record and shortcuts, so each test starts from an installed product. m_gate lets a test
// hold the removal thread so the running state can be observed.
class UnSetupWndTest : public ::testing::Test {
protected:
    UnSetupWndTest() {
        CPaintManagerUI::SetResourceZip(EmbeddedSkinZip(), EmbeddedSkinZipSize());
        m_root.WriteRecord(m_root.StandardValue());
        m_root.WriteShortcuts();
    }

    // Pumping until idle lets the first page lay out before any control's position or visibility
    // is read.
    HWND Open(UninstallContext context) {
        HWND hwnd = ShowUnSetupWnd(std::move(context));
        m_ui.PumpUntilIdle();
        return hwnd;
    }

    // The result is dereferenced unchecked by every helper, so hwnd must be a live wizard window.
    CUnSetupWnd* Wizard(HWND hwnd) { return dynamic_cast<CUnSetupWnd*>(FindWindowObject(hwnd)); }
    // With a page, the name is searched only inside that page, because BtnOk1 is looked up under
    // both Page3 and Page4.
    CControlUI* Find(HWND hwnd, const wchar_t* name, const wchar_t* page = nullptr) {
        CPaintManagerUI& manager = Wizard(hwnd)->GetPaintManager();
        return page == nullptr ? manager.FindControl(name)
                               : manager.FindSubControlByName(manager.FindControl(page), name);
    }
    bool Visible(HWND hwnd, const wchar_t* name) { return Find(hwnd, name)->IsVisible(); }
    int Progress(HWND hwnd) { return static_cast<CProgressUI*>(Find(hwnd, L"ProgressBar"))->GetValue(); }
    // Clicks the centre of the control: for a rect of 100..200 by 40..80 the click lands at (150,
    // 60).
    void Click(HWND hwnd, const wchar_t* name, const wchar_t* page = nullptr) {
        RECT rc = Find(hwnd, name, page)->GetPos();
        m_ui.Click(hwnd, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    // Dispatches messages until the removal thread's state has arrived.
    void WaitForRemovalEnd(HWND hwnd) {
        // A false GetMessage fails the assertion, which returns from this helper only; the test
        // itself continues.
        while (Wizard(hwnd)->GetRemovalState() == kRemovalRunning) {
            MSG msg;
            ASSERT_TRUE(GetMessage(msg));
            DispatchMessage(msg);
        }
    }
    // The window is gone and its quit message taken from the queue.
    void ExpectClosed(HWND hwnd) {
        EXPECT_FALSE(IsWindow(hwnd));
        // RunMessageLoop returns at once with 0 by taking the quit message the closing window
        // left.
        EXPECT_EQ(RunMessageLoop(), 0);
    }
    void ExpectNothingRemoved() {
        // The three program files, every shortcut and the record must remain, and the
        // final-removal counter must stay at zero.
        for (const char* program : {"Orvane_Cloud", "OrvaneDownloaderShell", "OrvaneUnLoad"}) {
            EXPECT_TRUE(Exists(m_root.Installed(program))) << program;
        }
        for (const std::string& shortcut : m_root.Shortcuts()) {
            EXPECT_TRUE(Exists(shortcut)) << shortcut;
        }
        EXPECT_TRUE(Exists(m_root.RecordPath()));
        EXPECT_EQ(m_root.finalRemovals, 0);
    }

    // Runs the removal to Page4, which must list `path`; the record stays and no final removal starts.
    void ExpectFailurePageNames(const std::string& path) {
        HWND hwnd = Open(m_root.Context());
        Click(hwnd, L"BtnYES");
        WaitForRemovalEnd(hwnd);
        EXPECT_EQ(Wizard(hwnd)->GetRemovalState(), kRemovalFailed);
        // The page switch is checked only after the headless clock has moved on by 100.
        m_ui.AdvanceClock(100);
        EXPECT_TRUE(Visible(hwnd, L"Page4"));
        EXPECT_FALSE(Visible(hwnd, L"Page3"));
        std::wstring text = Find(hwnd, L"TxtFailed")->GetText();
        // The control text is wide, so the path is widened before searching; on failure the text
        // is printed back as UTF-8.
        EXPECT_NE(text.find(Utf8ToWide(path)), std::wstring::npos) << WideToUtf8(text);
        EXPECT_TRUE(Exists(m_root.RecordPath()));
        EXPECT_EQ(m_root.finalRemovals, 0);

        Click(hwnd, L"BtnOk1", L"Page4");
        ExpectClosed(hwnd);
    }

    CHeadlessBackend m_ui;
    InstallRoot m_root;
    uninstaller_test::RemovalGate m_gate;
};

// Three ways leave Page1: the No button, the close button and the Esc key. Each opens a fresh
// window on the same fixture root, so a way that removed anything would also fail the checks of
// the ways after it.
TEST_F(UnSetupWndTest, LeavingTheFirstPageRemovesNothing) {
    for (const wchar_t* way : {L"BtnNO", L"SysCloseBtn", L"Esc"}) {
        SCOPED_TRACE(WideToUtf8(way));
        HWND hwnd = Open(m_root.Context());
        ASSERT_TRUE(Visible(hwnd, L"Page1"));
        EXPECT_FALSE(Visible(hwnd, L"Page2"));
        // Esc is a key, not a control name, so it is pressed rather than clicked.
        if (std::wstring(way) == L"Esc") {
            m_ui.PressKey(hwnd, VK_ESCAPE);
        } else {
            Click(hwnd, way);
        }
        ExpectClosed(hwnd);
        ExpectNothingRemoved();
    }
}

// The colour of the control's middle: blue, green or red, whichever channel leads.
char LeadingColour(std::uint32_t argb) {
    // Each channel leads only when it beats the other two and exceeds the red or green one by more
    // than 60; greys and mixes give '-'. Example: 0xFF2040C0 gives r=32, g=64, b=192, and 192 > 92
    // and 192 > 64 give 'b'.
    int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return b > r + 60 && b > g ? 'b' : g > r + 60 && g > b ? 'g' : r > g + 60 && r > b ? 'r' : '-';
}

TEST_F(UnSetupWndTest, TheRemovalShowsItsProgressAndThenTheFinishedPage) {
    // The gate holds the removal, so Page2 and the running state stay observable until Release.
    HWND hwnd = Open(m_gate.Hold(m_root.Context()));
    EXPECT_EQ(Wizard(hwnd)->GetWindowRect().GetWidth(), 677) << "the skin's size";
    EXPECT_EQ(LeadingColour(m_ui.PixelAt(hwnd, 400, 60)), 'b') << "the banner comes from the archive";
    Click(hwnd, L"BtnYES");
    EXPECT_EQ(Wizard(hwnd)->GetRemovalState(), kRemovalRunning);
    EXPECT_TRUE(Visible(hwnd, L"Page2"));
    EXPECT_FALSE(Visible(hwnd, L"Page1"));
    EXPECT_FALSE(Visible(hwnd, L"SysCloseBtn")) << "no closing while the removal runs";

    // The bar reaches 15 after 300 ticks of the clock and stops at 95 however long it runs; only
    // the end of the removal takes it to 100.
    m_ui.AdvanceClock(300);
    EXPECT_EQ(Progress(hwnd), 15);
    m_ui.AdvanceClock(60000);
    EXPECT_EQ(Progress(hwnd), 95) << "the bar waits short of its end";
    m_ui.PressKey(hwnd, VK_ESCAPE);
    ASSERT_TRUE(IsWindow(hwnd)) << "Esc does not close the window while the removal runs";

    // Once released, the removal thread reports its end through the message queue, which
    // WaitForRemovalEnd dispatches.
    m_gate.Release();
    WaitForRemovalEnd(hwnd);
    EXPECT_EQ(Wizard(hwnd)->GetRemovalState(), kRemovalFinished);
    m_ui.AdvanceClock(100);
    EXPECT_TRUE(Visible(hwnd, L"Page3"));
    EXPECT_FALSE(Visible(hwnd, L"Page2"));
    EXPECT_TRUE(Visible(hwnd, L"SysCloseBtn"));
    EXPECT_EQ(Progress(hwnd), 100);
    RECT sign = Find(hwnd, L"Page3")->GetPos();
    // A point inside Page3 at the sign's place must be mostly green.
    EXPECT_EQ(LeadingColour(m_ui.PixelAt(hwnd, sign.left + 60, sign.top + 180 + 36 + 20)), 'g') << "the sign";
    EXPECT_FALSE(Exists(m_root.RecordPath()));
    EXPECT_EQ(m_root.finalRemovals, 1);

    Click(hwnd, L"BtnOk1", L"Page3");
    ExpectClosed(hwnd);
}

TEST_F(UnSetupWndTest, ARemovalThatFailedShowsWhatStayed) {
    UndeletableFile stuck(m_root.Installed("data/stuck.db"));
    if (!stuck.Works()) {
        GTEST_SKIP() << "this file system cannot make a file undeletable";
    }
    ExpectFailurePageNames(m_root.Installed("data/stuck.db"));
}

// A folder bound from the same file system has the same device, so this case needs mount ids from
// the kernel; without them it is skipped.
TEST_F(UnSetupWndTest, AMountInsideStaysAndTheFailurePageNamesIt) {
    if (!uninstaller_test::KernelTellsMounts()) {
        GTEST_SKIP() << uninstaller_test::kKernelTellsNoMounts;
    }
    const std::string point = m_root.Installed("data/mnt");
    std::filesystem::create_directories(point);
    InstallRoot::WriteFile(m_root.InRoot("outside/keep.txt"), "mine");
    // The file is written before mounting, so it lies in the bound source. The mount object lives
    // until the test ends, so the check on keep.txt still reads it through the mount point.
    uninstaller_test::PrivateMount mount(m_root.InRoot("outside"), point);
    if (!mount.Works()) {
        GTEST_SKIP() << "this machine does not let the test mount: " << mount.WhyNot();
    }
    ExpectFailurePageNames(point);
    EXPECT_EQ(testsupport::FileContents(point + "/keep.txt"), "mine");
}

// The desktop's close request acts as the wizard's own close control: on the first page and on the
// finished page it closes the window as the close button does; while the removal runs it is ignored, as
// Esc is, and the finished page still shows.
class UnSetupCloseRequestTest : public UnSetupWndTest,
                                public ::testing::WithParamInterface<close_request_test::CaseAndWay> {
protected:
    // ownControl: the window's own close control at that moment.
    void CloseBy(HWND hwnd, const std::function<void()>& ownControl) {
        // The second element of the parameter picks the way. kOwnControl runs the window's own
        // control; any other value sends the desktop's close request.
        if (std::get<1>(GetParam()) == close_request_test::Way::kOwnControl) {
            ownControl();
        } else {
            m_ui.RequestClose(hwnd);
        }
        // Pumping lets the close be handled before the window's state is read.
        m_ui.PumpUntilIdle();
    }
    close_request_test::AfterClose ClosedState(HWND hwnd) {
        // When the window is gone, the quit message it left is taken here, as ExpectClosed does.
        close_request_test::AfterClose after = close_request_test::StateOf(hwnd);
        if (!after.exists) {
            EXPECT_EQ(RunMessageLoop(), 0) << "the quit message";
        }
        return after;
    }

public:
    close_request_test::AfterClose FirstPage() {
        HWND hwnd = Open(m_root.Context());
        CloseBy(hwnd, [&] { Click(hwnd, L"SysCloseBtn"); });
        ExpectNothingRemoved();
        return ClosedState(hwnd);
    }
    // The close button is hidden while the removal runs, so Esc is the own control here. If the
    // window stays, the removal is released and finished normally, so the window still closes by
    // its Page3 button.
    close_request_test::AfterClose WhileTheRemovalRuns() {
        HWND hwnd = Open(m_gate.Hold(m_root.Context()));
        Click(hwnd, L"BtnYES");
        CloseBy(hwnd, [&] { m_ui.PressKey(hwnd, VK_ESCAPE); });
        const close_request_test::AfterClose after = ClosedState(hwnd);
        if (after.exists) {
            m_gate.Release();
            WaitForRemovalEnd(hwnd);
            m_ui.AdvanceClock(100);
            EXPECT_TRUE(Visible(hwnd, L"Page3")) << "the finished page shows";
            Click(hwnd, L"BtnOk1", L"Page3");
            ExpectClosed(hwnd);
        }
        return after;
    }
    close_request_test::AfterClose FinishedPage() {
        HWND hwnd = Open(m_root.Context());
        Click(hwnd, L"BtnYES");
        WaitForRemovalEnd(hwnd);
        m_ui.AdvanceClock(100);
        EXPECT_TRUE(Visible(hwnd, L"Page3"));
        CloseBy(hwnd, [&] { Click(hwnd, L"SysCloseBtn"); });
        return ClosedState(hwnd);
    }
};

// The position of each case in this array is the first element of the test parameter; each case
// gives the member that opens and closes the wizard, and the state expected afterwards.
const close_request_test::WindowCase<UnSetupCloseRequestTest> kWizardPages[] = {
    {"FirstPageCloses", &UnSetupCloseRequestTest::FirstPage, close_request_test::kGone},
    {"RunningRemovalIgnoresIt", &UnSetupCloseRequestTest::WhileTheRemovalRuns, close_request_test::kStays},
    {"FinishedPageCloses", &UnSetupCloseRequestTest::FinishedPage, close_request_test::kGone},
};

TEST_P(UnSetupCloseRequestTest, ActsAsTheWindowsOwnCloseControl) {
    const auto& c = kWizardPages[std::get<0>(GetParam())];
    // The case's member is called through a pointer to member on this fixture.
    EXPECT_EQ((this->*c.openAndClose)(), c.expected);
}

// Every case runs both ways, and each run is named after the case and the way.
INSTANTIATE_TEST_SUITE_P(EveryPage, UnSetupCloseRequestTest,
                         close_request_test::EveryCaseBothWays(kWizardPages),
                         close_request_test::CaseAndWayName(kWizardPages));

}  // namespace
