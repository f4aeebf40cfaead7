// The task window over the program's real transfer engine: downloads from the fake service and from a
// real nginx run to completion while the window polls, and an upload goes through the engine to the
// fake service's upload server, whose completion the row posts to a real cloud manager; once the main
// window's reaction ends the engine task, the row moves to the finished list and the file is in the drive.
// The window's clock is the test's; the transfers run in real time, so the tests poll until they see the
// outcome.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "Modules/CloudAPIModule.h"
#include "TasksWndTestBed.h"
#include "client/CloudManager.h"
#include "tests/Modules/UploadTestBed.h"
#include "tests/client/ManagerTestSupport.h"
#include "tests/support/NginxServer.h"
#include "tests/support/routes/ContentRoutes.h"

using namespace client_ui_test;

namespace {

std::string MakeBytes(std::size_t length) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    }
    return bytes;
}

// The backend, the cloud manager and the window, made once the service runs.
struct RealEngineSetting {
    RealEngineSetting() { UseProgramFolder(); }
    UiLib::CHeadlessBackend ui;
    RecordingTaskShell m_shell;
    RecordingTaskOwner m_owner;
    managertest::RecordingListener m_listener;
};

class RealWindow : public RealEngineSetting, public TaskWindowHost {
public:
    RealWindow() : TaskWindowHost(ui, GetProgramTaskEngine(), m_shell, m_owner) {
        m_owner.SetListener(&m_listener);
        m_wnd->SetOwnerFrame(&m_owner);
        m_manager = std::make_unique<CCloudManager>(std::make_unique<managertest::RecordingOpener>());
        g_pCloudManager = m_manager.get();
        m_manager->Start();
    }
    ~RealWindow() {
        g_pCloudManager = nullptr;
        m_manager.reset();
    }
    using TaskWindowHost::Finished;
    using TaskWindowHost::FinishedRow;
    using TaskWindowHost::Poll;
    using TaskWindowHost::Running;
    using TaskWindowHost::RunningRow;

    // Polls once a (fake) second until the condition holds; the transfers run meanwhile in real time.
    bool PollUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Poll();
        }
        return true;
    }
    bool PollUntilFinished(std::size_t rows) {
        return PollUntil([&] { return Finished().GetCount() >= static_cast<int>(rows); });
    }

    std::unique_ptr<CCloudManager> m_manager;
};

class RealEngineTasksTest : public UploadTestBed {
protected:
    void SetUp() override {
        UploadTestBed::SetUp();
        m_window = std::make_unique<RealWindow>();
    }
    void TearDown() override {
        m_window.reset();
        UploadTestBed::TearDown();
    }

    static stDownloadResp DownloadOf(const std::string& url, const std::string& folder,
                                     const std::string& name, std::size_t size) {
        stDownloadResp response;
        response.message = "success";
        response.downloadUrl = url;
        response.tag = "access_token=token-1&file_ids=42";
        response.localFolder = folder;
        response.localFileName = name;
        response.size = static_cast<std::int64_t>(size);
        response.singleFile = 1;
        return response;
    }
    std::string Downloads() {
        std::filesystem::create_directories(home_ / "downloads");
        return home_ / "downloads/";
    }

    std::unique_ptr<RealWindow> m_window;
};

TEST_F(RealEngineTasksTest, ADownloadFromTheServiceRunsToTheFinishedListAndOpens) {
    const std::string content = MakeBytes(3 * 1024 * 1024 + 17);
    FakeContentRoutes contentRoutes(Service());
    contentRoutes.AddFile("/content/film.bin", content);
    const std::string folder = Downloads();
    m_window->Running().AddDownloadTask(
        DownloadOf(Service().BaseUrl() + "/content/film.bin", folder, "film.bin", content.size()), true);

    ASSERT_TRUE(m_window->PollUntilFinished(1));
    EXPECT_EQ(m_window->Running().GetCount(), 0);
    EXPECT_EQ(m_window->FinishedRow(0).GetFinishedInfo().size, content.size());
    EXPECT_EQ(testsupport::FileContents(folder + "film.bin"), content);
    EXPECT_FALSE(std::filesystem::exists(folder + "film.bin.tmp"));
    EXPECT_EQ(m_window->m_shell.opened, std::vector<std::string>{folder + "film.bin"});
    EXPECT_EQ(testsupport::ModeOf(folder + "film.bin") & 0111, 0u) << "a download is never executable";
}

TEST_F(RealEngineTasksTest, ADownloadFromNginxRunsToTheFinishedList) {
    std::filesystem::create_directories(home_ / "www");
    std::filesystem::create_directories(home_ / "nginx");
    const std::string content = MakeBytes(5 * 1024 * 1024 + 3);
    home_.WriteFile("www/图片 包.zip", content);
    NginxServer nginx(home_ / "www", home_ / "nginx");
    std::string error;
    ASSERT_TRUE(nginx.Start(&error)) << error;
    const std::string folder = Downloads();
    m_window->Running().AddDownloadTask(
        DownloadOf(nginx.Url("/%E5%9B%BE%E7%89%87%20%E5%8C%85.zip"), folder, "图片 包.zip", content.size()),
        false);

    // While it runs, the row shows the engine's numbers.
    ASSERT_TRUE(m_window->PollUntil([&] {
        return m_window->Finished().GetCount() == 1 ||
               m_window->RunningRow(0).FindSubControl(L"TxtFileSize")->GetText() == L"5.00MB";
    }));
    ASSERT_TRUE(m_window->PollUntilFinished(1));
    EXPECT_EQ(testsupport::FileContents(folder + "图片 包.zip"), content);
    EXPECT_TRUE(m_window->m_shell.opened.empty());
    EXPECT_EQ(m_window->m_owner.runningCounts.back(), 0);
}

TEST_F(RealEngineTasksTest, ACopyOfACompleteLocalCopyRunsToTheFinishedList) {
    const std::string content = MakeBytes(300 * 1024);
    std::filesystem::create_directories(home_ / "work");
    const std::string source = home_.WriteFile("work/合同.pdf", content);
    const std::string folder = Downloads();
    stDownloadResp response = DownloadOf("", folder, "合同.pdf", content.size());
    response.localPath = source;
    m_window->Running().AddCopyTask(response);

    ASSERT_TRUE(m_window->PollUntilFinished(1));
    EXPECT_EQ(testsupport::FileContents(folder + "合同.pdf"), content);
    EXPECT_EQ(m_window->FinishedRow(0).GetFinishedInfo().size, content.size()) << "learnt from the engine";
    EXPECT_EQ(m_window->FinishedRow(0).GetFinishedInfo().kind, TT_COPY);
}

TEST_F(RealEngineTasksTest, AnUploadIsCompletedThroughTheCloudManagerAndEndsInTheFinishedList) {
    const std::string content = MakeBytes(2 * 1024 * 1024 + 500);  // three chunks
    WriteLocal("report.bin", content);
    std::unique_ptr<stUploadReq> request = FileRequest("report.bin");
    stUploadResp response;
    ASSERT_TRUE(CCloudAPIModule::UploadResource(request.get(), &response)) << response.message;
    ASSERT_EQ(response.message, "success");

    // The completion request as the main window builds it for the row.
    auto* completion = new stUploadSyncReq;
    completion->fileSize = response.fileSize;
    completion->model = 1;
    completion->name = response.fileName;
    completion->fileSid = response.fileSid;
    completion->fileUid = response.fileUid;
    completion->parentFolder = response.parentFolder;
    completion->parentId = request->parentId;
    m_window->Running().AddUploadTask(response, completion, false);
    const std::uint32_t taskId = m_window->RunningRow(0).GetTaskId();

    // The row posts the completion once the engine holds the content; the worker reports its result.
    managertest::RecordingListener& listener = m_window->m_listener;
    ASSERT_TRUE(m_window->PollUntil([&] { return listener.EndCount() > 0; }));
    CUIOperation& done = listener.Ended(0);
    ASSERT_EQ(done.GetKind(), UIOP_UPLOADSYNC);
    ASSERT_EQ(done.GetResultText(), "success");
    const auto* registered = done.ResponseAs<stUploadSyncResp>();
    ASSERT_NE(registered->createdResource, nullptr);
    EXPECT_TRUE(m_drive.Find(registered->createdResource->GetResourceId()).has_value());
    EXPECT_EQ(m_uploads->Chunks().Received(response.serialNumber), content);
    EXPECT_EQ(done.RequestAs<stUploadSyncReq>()->taskId, static_cast<int>(taskId));

    // The main window's reaction ends the engine task; the row sees it on its next poll.
    GetProgramTaskEngine().SetTaskStatus(taskId, TDS_COMPLETED, "success");
    ASSERT_TRUE(m_window->PollUntilFinished(1));
    EXPECT_EQ(m_window->FinishedRow(0).GetFinishedInfo().kind, TT_UPLOAD);
    EXPECT_EQ(listener.EndCount(), 1u) << "one completion however many polls saw the upload waiting";
}

}  // namespace
