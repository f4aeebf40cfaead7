#pragma once
// A task window on the headless backend, deleted by its host as the main window deletes it. One tick of
// the fake clock is one poll. TasksWndTestBed gives it a scripted engine, a recording shell and a
// recording main window; the real-engine tests host it over the program's engine.
#include <string>

#include "ClientUiTest.h"
#include "TaskWindowDoubles.h"
#include "client/ui/tasks/TaskList.h"
#include "client/ui/tasks/TaskListItem.h"
#include "client/ui/tasks/TasksWnd.h"
#include "uilib/UiLib.h"

namespace client_ui_test {

class TaskWindowHost {
protected:
    TaskWindowHost(UiLib::CHeadlessBackend& backend, ITaskEngine& engine, ITaskShell& shell,
                   ITaskWindowOwner& owner)
        : m_ui(backend) {
        m_wnd = new CTasksWnd(engine, shell);
        m_hwnd = m_wnd->Create(0, L"下载管理器", UiLib::UI_WNDSTYLE_FRAME, 0, 0, 0, 900, 600);
        m_wnd->SetOwnerFrame(&owner);
        m_ui.PumpUntilIdle();
    }
    ~TaskWindowHost() { delete m_wnd; }

    CTaskList& Running() { return *m_wnd->GetRunningList(); }
    CTaskList& Finished() { return *m_wnd->GetFinishedList(); }
    CTaskListItem& RunningRow(int index) { return *Running().RowAt(index); }
    CTaskListItem& FinishedRow(int index) { return *Finished().RowAt(index); }

    // One tick of the window's refresh timer.
    void Poll() { m_ui.AdvanceClock(CTasksWnd::kRefreshIntervalMs); }

    // A control of the window or of a row, by name.
    UiLib::CControlUI* Control(const wchar_t* name) { return m_wnd->GetPaintManager().FindControl(name); }
    static UiLib::CControlUI* Part(CTaskListItem& row, const wchar_t* name) {
        return row.FindSubControl(name);
    }
    static UiLib::CProgressUI& Bar(CTaskListItem& row) {
        return *dynamic_cast<UiLib::CProgressUI*>(row.FindSubControl(L"ProgressBar"));
    }
    static bool Shows(UiLib::CControlUI* control) { return control != nullptr && control->IsVisible(); }
    // Clicks the middle of the control as the user would.
    void Click(UiLib::CControlUI* control) {
        ASSERT_NE(control, nullptr);
        m_ui.PumpUntilIdle();
        const UiLib::RECT rc = control->GetPos();
        ASSERT_GT(rc.GetWidth(), 0) << "not laid out: " << UiLib::WideToUtf8(control->GetName());
        m_ui.Click(m_hwnd, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }

    UiLib::CHeadlessBackend& m_ui;
    CTasksWnd* m_wnd = nullptr;
    HWND m_hwnd = 0;
};

// Made before the window and gone after it.
struct TaskWindowDoubles {
    FakeTaskEngine m_engine;
    RecordingTaskShell m_shell;
    RecordingTaskOwner m_owner;
};

class TasksWndTestBed : public ClientUiTest, protected TaskWindowDoubles, protected TaskWindowHost {
protected:
    TasksWndTestBed() : TaskWindowHost(ui, m_engine, m_shell, m_owner) {}

    // A granted download of the file into /downloads/, as the main window hands it over.
    static stDownloadResp Download(const std::string& name, std::int64_t size,
                                   const std::string& folder = "/downloads/") {
        stDownloadResp response;
        response.message = "success";
        response.downloadUrl = "https://content.example/get?f=" + name;
        response.tag = "access_token=secret-token&file_ids=" + name;
        response.localFolder = folder;
        response.localFileName = name;
        response.size = size;
        response.singleFile = 1;
        return response;
    }
    // Adds the download as the main window does (row, then the captions) and answers its engine task.
    std::uint32_t AddDownload(const std::string& name, std::int64_t size, bool openWhenFinished = false) {
        Running().AddDownloadTask(Download(name, size), openWhenFinished);
        m_wnd->UpdateTabCaptions();
        ui.PumpUntilIdle();
        return m_engine.LastId();
    }
    // An upload whose content must be sent, and its completion request as the main window builds it.
    static stUploadResp Upload(const std::string& name, std::int64_t size) {
        stUploadResp response;
        response.message = "success";
        response.uploadUrl = "https://upload.example:8443/upload/chunk";
        response.uploadToken = "upload-token";
        response.serialNumber = "SN-7";
        response.applicationText = "cloud_api";
        response.fileUid = "uid-initial";
        response.fileSid = "sid-initial";
        response.initializeBody = "access_token=secret-token&name=" + name;
        response.fileName = name;
        response.localFolder = "/home/user/";
        response.fileSize = size;
        response.serviceUserId = 4242;
        return response;
    }
    static stUploadSyncReq* CompletionOf(const stUploadResp& response, const std::string& parentId) {
        auto* completion = new stUploadSyncReq;
        completion->fileSize = response.fileSize;
        completion->name = response.fileName;
        completion->fileSid = response.fileSid;
        completion->fileUid = response.fileUid;
        completion->parentId = parentId;
        return completion;
    }
    std::uint32_t AddUpload(const std::string& name, std::int64_t size, bool silent = false,
                            const std::string& parentId = "folder-9") {
        const stUploadResp response = Upload(name, size);
        Running().AddUploadTask(response, CompletionOf(response, parentId), silent);
        m_wnd->UpdateTabCaptions();
        ui.PumpUntilIdle();
        return m_engine.LastId();
    }
};

}  // namespace client_ui_test
