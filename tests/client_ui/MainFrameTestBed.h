#pragma once
// The main window as the program runs it, on the headless backend: the fake service with a drive and the
// demo account, the real session signed in, a cloud manager whose worker the window starts, the real
// task window and file view, and a scripted transfer engine. The window lists the root at "windowinit";
// SetUp waits until the root is shown.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "ClientUiTest.h"
#include "Modules/CloudFolder.h"
#include "Modules/CloudTree.h"
#include "Modules/FolderHistory.h"
#include "Modules/Records/OperationRecords.h"
#include "Modules/UserModule.h"
#include "TaskWindowDoubles.h"
#include "client/CloudManager.h"
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/msgbox/MsgWnd.h"
#include "client/ui/tasks/TaskList.h"
#include "client/ui/tasks/TasksWnd.h"
#include "client/ui/view/IconViewUI.h"
#include "common/TextConvert.h"
#include "tests/client/SignedInManagerTest.h"
#include "tests/support/FakeDrive.h"
#include "tests/support/routes/AccountRoutes.h"
#include "tests/support/routes/DriveRoutes.h"
#include "uilib/UiLib.h"

namespace main_frame_test {

// A request record of the kind's type that counts its deletion (the operation's records are freed once,
// on every path).
template <typename Request>
struct Counted : Request {
    explicit Counted(std::shared_ptr<std::atomic<int>> deleted) : m_deleted(std::move(deleted)) {}
    ~Counted() override { ++*m_deleted; }
    std::shared_ptr<std::atomic<int>> m_deleted;
};

class NoFileOpener : public IFileOpener {
public:
    bool OpenWithDefaultApplication(const std::string&) override { return false; }
};

// The message boxes the window asks while a test runs, answered with a fixed code.
class AnsweredBoxes {
public:
    explicit AnsweredBoxes(int answer)
        : m_previous(SetMsgWndRunner([this](const MsgWndRequest& request) {
              asked.push_back(request);
              return m_answer;
          })),
          m_answer(answer) {}
    ~AnsweredBoxes() { SetMsgWndRunner(m_previous); }
    void Answer(int answer) { m_answer = answer; }
    std::vector<std::wstring> Skins() const {
        std::vector<std::wstring> skins;
        for (const MsgWndRequest& request : asked) {
            skins.push_back(request.skinFile);
        }
        return skins;
    }

    std::vector<MsgWndRequest> asked;

private:
    MsgWndRunner m_previous;
    int m_answer;
};

class MainFrameTest : public client_ui_test::ClientUiServiceTest {
protected:
    void SetUp() override {
        ClientUiServiceTest::SetUp();
        m_drive = std::make_shared<FakeDrive>();
        AddDriveRoutes(Service(), m_drive);
        m_accounts = AddDemoAccountRoutes(Service(), m_drive->RootId());
        m_docs = m_drive->AddFolder(m_drive->RootId(), "Docs");
        m_drive->AddFile(m_docs, "inner.txt", "inner");
        m_drive->AddFolder(m_drive->RootId(), "Photos");
        m_drive->AddFile(m_drive->RootId(), "readme.txt", "hello");
        ResetTree();
        CUserModule::GetInstance()->SetLoginListener(&m_signIn);
        CUserModule::GetInstance()->Login("demo", "demo123456");
        ASSERT_TRUE(m_signIn.SignedIn());
        CUserModule::GetInstance()->SetLoginListener(nullptr);
        g_pCloudManager = new CCloudManager(std::make_unique<NoFileOpener>());
        OpenFrame();
    }
    void TearDown() override {
        CloseFrame();
        delete g_pCloudManager;
        g_pCloudManager = nullptr;
        CUserModule::GetInstance()->Shutdown();
        ResetTree();
        ClientUiServiceTest::TearDown();
    }

    // Creates the window as the program does and waits until it shows the root.
    void OpenFrame() {
        m_frame = new CMainFrame(m_engine, m_shell);  // frees itself at its final message
        m_hwnd = m_frame->Create(0, L"DerizIvareWnd", 0x10CF0000, 0);
        ASSERT_TRUE(PumpUntil([&] {
            return View().GetCurrentFolder() != nullptr && View().GetCurrentFolder() == GetCachedRoot();
        })) << "the root listing was not shown";
    }
    // Closes the window, answering yes to its question, and runs the loop to the quit it posts.
    void CloseFrame() {
        if (!FrameAlive()) {
            return;
        }
        AnsweredBoxes yes(UiLib::IDYES);
        m_frame->Close();
        DrainToQuit();
    }
    // Once the window closed (a close is posted), its final message posts the quit: the loop runs to it,
    // then what is left is handed out (records for the window that went are freed by their releasers).
    void DrainToQuit() {
        ASSERT_TRUE(PumpUntil([&] { return !FrameAlive(); })) << "the window did not close";
        UiLib::RunMessageLoop();
        UiLib::PumpPendingMessages();
        m_frame = nullptr;
    }
    // Waits until everything queued for the worker so far has been applied by the window (results may
    // queue follow-ups, such as the refresh after a deletion): a marker of no kind goes through the
    // worker behind them and is freed once the window applied it.
    void Settle() {
        auto freed = std::make_shared<std::atomic<int>>(0);
        CUIOperation marker(m_frame, false, 0);
        marker.Attach(new Counted<stTravelDirReq>(freed));
        marker.SetResultText("success");
        m_frame->PostOperation(std::move(marker));
        ASSERT_TRUE(PumpUntil([&] { return *freed == 1; }));
    }
    bool FrameAlive() const { return m_frame != nullptr && ::IsWindow(m_hwnd); }

    static void ResetTree() {
        ReplaceCachedRoot(nullptr);
        GetFolderHistory()->Clear();
    }

    CIconViewUI& View() { return *m_frame->GetFileView(); }
    UiLib::CControlUI* Control(const wchar_t* name) { return m_frame->GetPaintManager().FindControl(name); }
    std::wstring Text(const wchar_t* name) { return Control(name)->GetText(); }
    bool Visible(const wchar_t* name) { return Control(name)->IsVisible(); }
    CTaskList* Running() {
        CTasksWnd* tasks = m_frame->GetTasksWnd();
        return tasks != nullptr ? tasks->GetRunningList() : nullptr;
    }
    int RunningRows() {
        CTaskList* running = Running();
        return running != nullptr ? running->GetCount() : 0;
    }
    static CloudResourcePtr Child(const CloudFolderPtr& folder, const std::string& name) {
        return managertest::ChildNamed(folder, name);
    }
    static CloudFolderPtr ChildFolder(const CloudFolderPtr& folder, const std::string& name) {
        return managertest::ChildFolderNamed(folder, name);
    }
    // The names of the tiles in view order.
    std::vector<std::string> TileNames() {
        std::vector<std::string> names;
        for (int i = 0; i < View().GetCount(); ++i) {
            names.push_back(View().GetTile(i)->GetResource()->GetName());
        }
        return names;
    }

    std::shared_ptr<FakeDrive> m_drive;
    std::shared_ptr<FakeAccounts> m_accounts;
    std::string m_docs;
    managertest::SignInWaiter m_signIn;
    client_ui_test::FakeTaskEngine m_engine;
    client_ui_test::RecordingTaskShell m_shell;
    CMainFrame* m_frame = nullptr;
    HWND m_hwnd = 0;
};

}  // namespace main_frame_test
