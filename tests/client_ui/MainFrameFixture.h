#pragma once
// The main window as the program runs it, on the headless backend against the fake service: the drive
// and the demo account, the real session signed in, a cloud manager whose worker the window starts at
// "windowinit", the real task window and file view, and a scripted transfer engine and shell. The drive
// starts empty: a subclass fills it before Open(). Message boxes are recorded and answered with boxAnswer.
// The window closes as the program's does: its question answered yes, then the loop runs to the quit its
// final message posts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClientUiTest.h"
#include "Modules/CloudTree.h"
#include "Modules/FolderHistory.h"
#include "Modules/UserModule.h"
#include "TaskWindowDoubles.h"
#include "client/CloudManager.h"
#include "client/LocalPaths.h"
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/msgbox/MsgWnd.h"
#include "client/ui/view/IconUI.h"
#include "client/ui/view/IconViewUI.h"
#include "tests/client/SignedInManagerTest.h"
#include "tests/support/FakeDrive.h"
#include "tests/support/routes/AccountRoutes.h"
#include "tests/support/routes/DriveRoutes.h"
#include "uilib/UiLib.h"

namespace client_ui_test {

class MainFrameFixture : public ClientUiServiceTest {
protected:
    void SetUp() override {
        ClientUiServiceTest::SetUp();
        // The window's work folder (local copies, the drag-out marker) lies below the test's home.
        environment_.Set("XDG_CACHE_HOME", home_ / "cache");
        AddDriveRoutes(Service(), m_drive);
        m_accounts = AddDemoAccountRoutes(Service(), m_drive->RootId());
        ResetTree();
        m_previousBoxes = SetMsgWndRunner([this](const MsgWndRequest& box) {
            boxes.push_back(box);
            return boxAnswer;
        });
    }
    void TearDown() override {
        CloseFrame();
        delete g_pCloudManager;
        g_pCloudManager = nullptr;
        ui.SetOpenFileDialogHandler(nullptr);
        ui.SetFolderDialogHandler(nullptr);
        SetMsgWndRunner(m_previousBoxes);
        CUserModule::GetInstance()->Shutdown();
        CUserModule::GetInstance()->SetLoginListener(nullptr);
        SetTempWorkFolder("");
        ResetTree();
        ClientUiServiceTest::TearDown();
    }

    // Signs the demo user in, makes the cloud manager and opens the window as the program does; returns
    // once the window shows the root.
    void Open() {
        CUserModule::GetInstance()->SetLoginListener(&m_signIn);
        CUserModule::GetInstance()->Login("demo", "demo123456");
        ASSERT_TRUE(m_signIn.SignedIn());
        // Later sign-ins (a re-login) report to their own windows.
        CUserModule::GetInstance()->SetLoginListener(nullptr);
        g_pCloudManager = new CCloudManager(std::make_unique<managertest::RecordingOpener>());
        m_frame = new CMainFrame(engine, shell);  // frees itself at its final message
        m_window = m_frame->Create(0, L"DerizIvareWnd", UiLib::UI_WNDSTYLE_FRAME, 0);
        ASSERT_TRUE(PumpUntil([&] {
            return View().GetCurrentFolder() != nullptr && View().GetCurrentFolder() == GetCachedRoot();
        })) << "the root listing was not shown";
    }
    // Closes the window if it is still open, answering yes to its question about running transfers, and
    // runs the loop to the quit it posts.
    void CloseFrame() {
        if (m_frame == nullptr || m_window == 0) {
            return;  // never opened, or closed and drained already
        }
        if (IsOpen()) {
            boxAnswer = UiLib::IDYES;
            m_frame->Close();
        }
        DrainToQuit();
    }
    // Once the window is closing, its final message posts the quit: the loop runs to it (or every later
    // pump on this thread would stop there), then what is left is handed out (records for the window that
    // went are freed by their releasers).
    void DrainToQuit() {
        ASSERT_TRUE(PumpUntil([&] { return !IsOpen(); })) << "the window did not close";
        UiLib::RunMessageLoop();
        UiLib::PumpPendingMessages();
        m_frame = nullptr;
    }
    // False once the window closed (it freed itself then).
    bool IsOpen() const { return m_window != 0 && ::IsWindow(m_window); }

    static void ResetTree() {
        ReplaceCachedRoot(nullptr);
        GetFolderHistory()->Clear();
    }

    CMainFrame& Frame() { return *m_frame; }
    // The window's handle; it stays comparable after the window went.
    HWND Window() const { return m_window; }
    CIconViewUI& View() { return *m_frame->GetFileView(); }
    UiLib::CControlUI* Control(const wchar_t* name) { return m_frame->GetPaintManager().FindControl(name); }
    // Clicks the middle of the control (moved right by dx) in the window; the control's place is the one
    // of its last layout.
    void ClickAt(HWND window, UiLib::CControlUI* control, int dx = 0) {
        ASSERT_NE(control, nullptr);
        const UiLib::RECT rc = control->GetPos();
        ui.Click(window, (rc.left + rc.right) / 2 + dx, (rc.top + rc.bottom) / 2);
    }
    // Clicks the main window's control and runs what the click started.
    void ClickControl(const wchar_t* name) {
        ui.Render(Window());  // lays the window out: a control just shown or hidden moves the others
        UiLib::CControlUI* control = Control(name);
        ASSERT_NE(control, nullptr) << name;
        ClickAt(Window(), control);
        ui.PumpUntilIdle();
    }

    CIconUI* TileNamed(const std::string& name) {
        for (int index = 0; index < View().GetCount(); ++index) {
            CIconUI* tile = View().GetTile(index);
            if (tile->GetResource() != nullptr && tile->GetResource()->GetName() == name) {
                return tile;
            }
        }
        return nullptr;
    }
    // Selects the tiles of these names (each must be shown).
    void Select(const std::vector<std::string>& names) {
        bool first = true;
        for (const std::string& name : names) {
            CIconUI* tile = TileNamed(name);
            ASSERT_NE(tile, nullptr) << name;
            View().SelectItem(tile, first);
            first = false;
        }
    }

    // The skins of the message boxes asked, in order.
    std::vector<std::wstring> BoxSkins() const {
        std::vector<std::wstring> skins;
        for (const MsgWndRequest& box : boxes) {
            skins.push_back(box.skinFile);
        }
        return skins;
    }

    std::shared_ptr<FakeDrive> m_drive = std::make_shared<FakeDrive>();
    std::shared_ptr<FakeAccounts> m_accounts;
    FakeTaskEngine engine;
    RecordingTaskShell shell;
    // The message boxes asked, in order, each answered with boxAnswer.
    std::vector<MsgWndRequest> boxes;
    int boxAnswer = UiLib::IDYES;

private:
    managertest::SignInWaiter m_signIn;
    CMainFrame* m_frame = nullptr;
    HWND m_window = 0;
    MsgWndRunner m_previousBoxes;
};

}  // namespace client_ui_test
