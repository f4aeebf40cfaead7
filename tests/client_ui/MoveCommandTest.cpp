// The main window's move command against the fake service: the folder chooser runs over the main window
// on the cached root without the selected folders, and after OK the selection moves into the chosen
// folder; a dismissed chooser moves nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ClientUiTest.h"
#include "Modules/CloudTree.h"
#include "Modules/FolderHistory.h"
#include "Modules/UserModule.h"
#include "SideWindowOwnerDouble.h"
#include "TaskWindowDoubles.h"
#include "client/LocalPaths.h"
#include "client/ui/filemove/FileMoveWnd.h"
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/view/IconViewUI.h"
#include "common/TextConvert.h"
#include "tests/client/SignedInManagerTest.h"
#include "tests/support/FakeDrive.h"
#include "tests/support/routes/AccountRoutes.h"
#include "tests/support/routes/DriveRoutes.h"

using namespace UiLib;

namespace {

class MoveCommandTest : public client_ui_test::ClientUiServiceTest {
protected:
    void SetUp() override {
        ClientUiServiceTest::SetUp();
        environment_.Set("XDG_CACHE_HOME", home_ / "cache");
        AddDriveRoutes(Service(), m_drive);
        AddDemoAccountRoutes(Service(), m_drive->RootId());
        ReplaceCachedRoot(nullptr);
        m_target = m_drive->AddFolder(m_drive->RootId(), "目标");
        m_folder = m_drive->AddFolder(m_drive->RootId(), "要移动的文件夹");
        m_file = m_drive->AddFile(m_drive->RootId(), "报告.pdf", "pdf");
        CUserModule::GetInstance()->SetLoginListener(&m_signIn);
        CUserModule::GetInstance()->Login("demo", "demo123456");
        ASSERT_TRUE(m_signIn.SignedIn());

        m_frame = new CMainFrame(m_engine, m_shell);  // deletes itself after its final message
        m_frame->Create(0, L"Pellar云盘", UI_WNDSTYLE_FRAME, 0);
        m_frame->ShowWindow(true);
        ASSERT_TRUE(PumpUntil([&] { return m_frame->GetFileView()->GetCount() == 3; }));
    }
    void TearDown() override {
        if (m_frame != nullptr) {
            m_frame->DestroyWindow();
        }
        m_manager.reset();
        CUserModule::GetInstance()->Shutdown();
        CUserModule::GetInstance()->SetLoginListener(nullptr);
        SetTempWorkFolder("");
        ReplaceCachedRoot(nullptr);
        GetFolderHistory()->Clear();
        ClientUiServiceTest::TearDown();
    }

    void Select(const std::string& id) {
        CIconViewUI& view = *m_frame->GetFileView();
        for (int i = 0; i < view.GetCount(); ++i) {
            if (view.GetTile(i)->GetResource()->GetResourceId() == id) {
                view.SelectItem(view.GetTile(i), true);
                return;
            }
        }
        ADD_FAILURE() << "no tile " << id;
    }
    // Runs the move command; act gets the chooser inside its loop.
    void Move(const std::function<void(CFileMoveWnd&)>& act) {
        PostTask([this, act] {
            ui.PumpUntilIdle();
            auto* chooser = dynamic_cast<CFileMoveWnd*>(FindWindowObject(GetTopLevel(GetFocus())));
            ASSERT_NE(chooser, nullptr) << "no chooser has the focus";
            act(*chooser);
        });
        m_frame->OnMoveClick();
    }
    void ClickIn(CFileMoveWnd& chooser, CControlUI* control, int dx = 0) {
        ASSERT_NE(control, nullptr);
        const RECT rc = control->GetPos();
        ui.Click(chooser.GetHWND(), (rc.left + rc.right) / 2 + dx, (rc.top + rc.bottom) / 2);
        ui.PumpUntilIdle();
    }
    static std::vector<std::wstring> NodeTexts(CFileMoveWnd& chooser) {
        std::vector<std::wstring> texts;
        for (int i = 0; i < chooser.GetTree()->GetCount(); ++i) {
            texts.push_back(static_cast<CTreeNodeUI*>(chooser.GetTree()->GetItemAt(i))->GetItemText());
        }
        return texts;
    }
    std::string ParentOf(const std::string& id) { return m_drive->Find(id)->parentId; }

    std::shared_ptr<FakeDrive> m_drive = std::make_shared<FakeDrive>();
    managertest::SignInWaiter m_signIn;
    std::unique_ptr<client_ui_test::ScopedCloudManager> m_manager =
        std::make_unique<client_ui_test::ScopedCloudManager>();
    client_ui_test::FakeTaskEngine m_engine;
    client_ui_test::RecordingTaskShell m_shell;
    CMainFrame* m_frame = nullptr;
    std::string m_target, m_folder, m_file;
};

TEST_F(MoveCommandTest, TheSelectionMovesIntoTheChosenFolder) {
    Select(m_file);
    Move([&](CFileMoveWnd& chooser) {
        ASSERT_EQ(NodeTexts(chooser), (std::vector<std::wstring>{L"我的云盘", L"要移动的文件夹", L"目标"}));
        ClickIn(chooser, chooser.GetTree()->GetItemAt(2), 60);
        ClickIn(chooser, chooser.GetPaintManager().FindControl(L"BtnOK"));
    });
    ASSERT_TRUE(PumpUntil([&] { return ParentOf(m_file) == m_target; }));
    ASSERT_TRUE(PumpUntil([&] { return m_frame->GetFileView()->GetCount() == 2; }));
}

TEST_F(MoveCommandTest, TheSelectedFolderIsNotOfferedAndADismissedChooserMovesNothing) {
    Select(m_folder);
    Move([&](CFileMoveWnd& chooser) {
        EXPECT_EQ(NodeTexts(chooser), (std::vector<std::wstring>{L"我的云盘", L"目标"}));
        ClickIn(chooser, chooser.GetPaintManager().FindControl(L"BtnAbort"));
    });
    ui.PumpUntilIdle();
    EXPECT_TRUE(Service().RequestsTo("/fs/remove").empty());
    EXPECT_EQ(ParentOf(m_folder), m_drive->RootId());
}

}  // namespace
