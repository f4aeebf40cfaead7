// The upload hand-shake of a running row: once the engine holds an upload's content, the row posts one
// completion (UIOP_UPLOADSYNC) to the process's cloud manager, however long the engine stays there, with
// what the engine learnt about the upload. The cloud manager is a real one whose service calls fail at
// once (its service settings are incomplete); its listener records what the worker reports.
#include <gtest/gtest.h>

#include "TasksWndTestBed.h"
#include "client/ui/tasks/TaskRowTexts.h"
#include "common/ServiceSettings.h"
#include "tests/client/ManagerTestSupport.h"
#include "tests/support/TempFolder.h"

using namespace client_ui_test;

namespace {

class CloudManagerAround {
protected:
    CloudManagerAround() {
        m_environment.Set(kServiceSettingsEnvironment, m_folder.WriteFile("service.ini", "[service]\n"));
        ResetServiceSettings();
    }
    testsupport::TempFolder m_folder;
    testsupport::ScopedEnvironment m_environment;
    managertest::RecordingListener m_listener;
};

class UploadHandshakeTest : protected CloudManagerAround, public TasksWndTestBed {
protected:
    UploadHandshakeTest() {
        m_owner.SetListener(&m_listener);
        m_wnd->SetOwnerFrame(&m_owner);
        m_manager = std::make_unique<CCloudManager>(std::make_unique<managertest::RecordingOpener>());
        g_pCloudManager = m_manager.get();
        m_manager->Start();
    }
    ~UploadHandshakeTest() override {
        g_pCloudManager = nullptr;
        m_manager.reset();  // runs what was posted, then joins
        ResetServiceSettings();
    }
    // Completions that reached the listener (waits for the worker to drain what was posted).
    std::vector<stUploadSyncReq> Completions() {
        m_manager->Stop();
        m_manager->Join();
        std::vector<stUploadSyncReq> requests;
        for (std::size_t n = 0; n < m_listener.EndCount(); ++n) {
            CUIOperation& done = m_listener.Ended(n);
            EXPECT_EQ(done.GetKind(), UIOP_UPLOADSYNC);
            requests.push_back(*done.RequestAs<stUploadSyncReq>());
        }
        return requests;
    }

    std::unique_ptr<CCloudManager> m_manager;
};

TEST_F(UploadHandshakeTest, PreSuccessPostsOneCompletionWithTheEnginesFileIdentifiers) {
    const std::uint32_t renewed = AddUpload("renewed.bin", 4096);
    const std::uint32_t kept = AddUpload("kept.bin", 10, /*silent*/ true);
    m_engine.Task(renewed).fileSid = "sid-after-refresh";
    m_engine.Task(renewed).fileUid = "uid-after-refresh";
    m_engine.Task(renewed).finishedFlag = "flag-1";
    m_engine.Task(kept).finishedFlag = "flag-2";
    m_engine.Set(renewed, TDS_PRESUCCESS, 4096, 4096);
    m_engine.Set(kept, TDS_PRESUCCESS, 10, 10);
    for (int i = 0; i < 4; ++i) {
        Poll();
    }
    EXPECT_EQ(Bar(RunningRow(0)).GetText(), kTextAwaitingServer);
    EXPECT_EQ(Running().GetCount(), 2) << "rows wait for the main window to end their tasks";

    const std::vector<stUploadSyncReq> posted = Completions();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].taskId, static_cast<int>(renewed));
    EXPECT_EQ(posted[0].fileSid, "sid-after-refresh");
    EXPECT_EQ(posted[0].fileUid, "uid-after-refresh");
    EXPECT_EQ(posted[0].serverCode, "flag-1");
    EXPECT_EQ(posted[0].name, "renewed.bin");
    EXPECT_EQ(posted[0].parentId, "folder-9");
    EXPECT_EQ(posted[0].fileSize, 4096);
    EXPECT_EQ(posted[1].taskId, static_cast<int>(kept));
    EXPECT_EQ(posted[1].fileSid, "sid-initial") << "no token refresh: the initialisation's identifiers";
    EXPECT_EQ(posted[1].fileUid, "uid-initial");
    EXPECT_EQ(posted[1].serverCode, "flag-2");
    // A silent row (a file of a folder upload) posts without notify: no working overlay begins for it.
    EXPECT_EQ(m_listener.Events(), (std::vector<std::string>{"begin:12", "end:12", "end:12"}));
}

TEST_F(UploadHandshakeTest, AFailedCompletionResumedReachesPreSuccessAgainAndPostsAgain) {
    const std::uint32_t id = AddUpload("again.bin", 100);
    m_engine.Set(id, TDS_PRESUCCESS, 100, 100);
    Poll();
    m_engine.SetTaskStatus(id, TDS_FAILED, "文件同步失败");  // as the main window's reaction does
    Poll();
    EXPECT_EQ(Bar(RunningRow(0)).GetText(), L"文件同步失败");
    Click(Part(RunningRow(0), L"BtnResume"));
    m_engine.Set(id, TDS_PRESUCCESS, 100, 100);
    Poll();
    Poll();
    EXPECT_EQ(Completions().size(), 2u);
}

}  // namespace
