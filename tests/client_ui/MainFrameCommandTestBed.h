#pragma once
// The main window against the fake service: the drive, the demo account signed in, shares and uploads,
// a running cloud manager, and the main window itself on the headless backend with a scripted transfer
// engine. Message boxes are recorded and answered by the test, the desktop's file dialogs answered by
// handlers, and web pages recorded instead of opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
#include "client/ui/web/WebPage.h"
#include "platform/WindowMessages.h"
#include "tests/client/SignedInManagerTest.h"
#include "tests/support/FakeDrive.h"
#include "tests/support/routes/AccountModel.h"
#include "tests/support/routes/AccountRoutes.h"
#include "tests/support/routes/DriveRoutes.h"
#include "tests/support/routes/ShareRoutes.h"
#include "tests/support/routes/UploadRoutes.h"
#include "uilib/UiLib.h"

namespace main_frame_command_test {

class MainFrameCommandTest : public client_ui_test::ClientUiServiceTest {
protected:
    void SetUp() override {
        ClientUiServiceTest::SetUp();
        m_docs = m_drive->AddFolder(m_drive->RootId(), "Docs");
        m_drive->AddFolder(m_drive->RootId(), "Pictures");
        AddDriveRoutes(Service(), m_drive);
        m_accounts = AddDemoAccountRoutes(Service(), m_drive->RootId());
        m_shares = std::make_shared<FakeShares>(DriveNameLookup(m_drive));
        AddShareRoutes(Service(), m_shares);
        m_uploads = std::make_shared<FakeUploads>(Service(), m_drive);
        AddUploadRoutes(Service(), m_uploads);
        AddUploadLookupRoute(Service(), m_uploads, Service());
        ReplaceCachedRoot(nullptr);
        GetFolderHistory()->Clear();
        m_previousBoxes = SetMsgWndRunner([this](const MsgWndRequest& box) {
            boxes.push_back(box);
            return boxAnswer;
        });
        m_previousOpener = SetWebPageOpener([this](const std::string& address) {
            webPages.push_back(address);
            return true;
        });
        m_local = home_ / "local";
        std::filesystem::create_directories(m_local);
        SetTempWorkFolder(home_ / "work");
    }

    void TearDown() override {
        if (IsOpen()) {
            boxAnswer = UiLib::IDYES;  // a question about running transfers lets the window go
            m_frame->Close();
            EXPECT_TRUE(PumpUntil([&] { return !IsOpen(); }));
        }
        if (m_window != 0 && !IsOpen()) {
            // The window's final message posted the quit message to this thread's queue: take it, or
            // every later pump on this thread would stop at it.
            UiLib::RunMessageLoop();
        }
        delete g_pCloudManager;
        g_pCloudManager = nullptr;
        ui.SetOpenFileDialogHandler(nullptr);
        ui.SetFolderDialogHandler(nullptr);
        SetWebPageOpener(m_previousOpener);
        SetMsgWndRunner(m_previousBoxes);
        CUserModule::GetInstance()->Shutdown();
        CUserModule::GetInstance()->SetLoginListener(nullptr);
        SetTempWorkFolder("");
        ReplaceCachedRoot(nullptr);
        GetFolderHistory()->Clear();
        ClientUiServiceTest::TearDown();
    }

    // Signs the demo user in, starts the cloud manager and opens the main window on the root.
    void Open() {
        CUserModule::GetInstance()->SetLoginListener(&m_signIn);
        CUserModule::GetInstance()->Login("demo", "demo123456");
        ASSERT_TRUE(m_signIn.SignedIn());
        g_pCloudManager = new CCloudManager(std::make_unique<managertest::RecordingOpener>());
        m_frame = new CMainFrame(engine, shell);  // frees itself at its final message
        m_window = m_frame->Create(0, L"DerizIvareWnd", 0x10CF0000, 0);
        ASSERT_TRUE(PumpUntil([&] { return View().GetCurrentFolder() != nullptr; }));
    }

    // False once the window closed (it freed itself then).
    bool IsOpen() const { return m_window != 0 && ::IsWindow(m_window); }
    CMainFrame& Frame() { return *m_frame; }
    HWND Window() { return m_frame->GetHWND(); }
    CIconViewUI& View() { return *m_frame->GetFileView(); }
    UiLib::CControlUI* Control(const wchar_t* name) { return m_frame->GetPaintManager().FindControl(name); }
    void ClickControl(const wchar_t* name) {
        ui.Render(Window());  // lays the window out: a control just shown or hidden moves the others
        UiLib::CControlUI* control = Control(name);
        ASSERT_NE(control, nullptr) << name;
        const UiLib::RECT& rc = control->GetPos();
        ui.Click(Window(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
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
    // The requests that reached the path, in order.
    std::vector<RecordedRequest> RequestsTo(const std::string& path) {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : Service().Requests()) {
            if (request.path == path) {
                found.push_back(request);
            }
        }
        return found;
    }
    // The names of the drive folder's children.
    std::vector<std::string> DriveNames(const std::string& folderId) {
        std::vector<std::string> names;
        for (const DriveEntry& entry : m_drive->Children(folderId)) {
            names.push_back(entry.name);
        }
        return names;
    }
    std::string WriteLocalFile(const std::string& name, const std::string& content) {
        const std::string path = (std::filesystem::path(m_local) / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    client_ui_test::FakeTaskEngine engine;
    client_ui_test::RecordingTaskShell shell;
    std::vector<MsgWndRequest> boxes;
    int boxAnswer = UiLib::IDYES;
    std::vector<std::string> webPages;

    std::shared_ptr<FakeDrive> m_drive = std::make_shared<FakeDrive>();
    std::shared_ptr<FakeAccounts> m_accounts;
    std::shared_ptr<FakeShares> m_shares;
    std::shared_ptr<FakeUploads> m_uploads;
    std::string m_docs;
    std::string m_local;

private:
    managertest::SignInWaiter m_signIn;
    CMainFrame* m_frame = nullptr;
    HWND m_window = 0;
    MsgWndRunner m_previousBoxes;
    WebPageOpener m_previousOpener;
};

}  // namespace main_frame_command_test
