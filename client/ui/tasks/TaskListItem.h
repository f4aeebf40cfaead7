#pragma once
// One row of the task window ("TaskListItem.xml", finished rows "TaskListOverItem.xml"). A running row
// drives one engine task: it creates the task when it is started, shows the task's size, progress, speed
// and state on every poll (once a second), completes an upload at the service once the engine holds its
// content, and offers pause, resume, cancel and show-in-folder buttons. A finished row only shows what
// was transferred. Every control is optional: a skin without one simply lacks that part of the display.
// User-interface thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "Modules/Records/OperationRecords.h"
#include "client/ui/tasks/TaskFinishedInfo.h"
#include "engine/TaskTypes.h"
#include "uilib/UiLib.h"

class CTaskList;
class ITaskEngine;

class CTaskListItem : public UiLib::CListContainerElementUI {
public:
    explicit CTaskListItem(CTaskList* owner);
    ~CTaskListItem() override;

    // Fill a new row and create its engine task, before the row joins its list. The tag (download) and
    // the initialisation body (upload) carry the access token: they go to the engine and nowhere else.
    void StartDownload(const stDownloadResp& response, bool openWhenFinished);
    void StartUpload(const stUploadResp& response, std::unique_ptr<stUploadSyncReq> completion, bool silent);
    void StartCopy(const stDownloadResp& response);
    // A finished row: what it shows. It has no engine task.
    void SetFinishedInfo(const CTaskFinishedInfo& info);

    // One poll of the engine task.
    void Refresh();
    // The work of the row buttons, also done for every row by pause-all and resume-all.
    void Pause();
    void Resume();
    // Ends the engine task (the list removes the row).
    void CancelTask();

    // True for a download row of the address (blanks read as "+") or of the same folder and name: the
    // rule by which the engine refuses a second download.
    bool IsDownloadOf(const std::string& url, const std::string& folder, const std::string& name) const;
    // A later open request for the file being downloaded: it is opened once it is complete.
    void SetOpenWhenFinished() { m_bOpenWhenFinished = true; }

    CTaskFinishedInfo GetFinishedInfo() const;
    _TASKDOWNLOADSTATE GetState() const { return m_state; }
    int GetKind() const { return m_kind; }
    std::uint32_t GetTaskId() const { return m_taskId; }
    CTaskList* GetOwnerList() const { return m_pOwner; }

    std::wstring GetToolTip() const override;

private:
    bool OnInit(UiLib::CControlUI& row);
    void FindControls();
    void ShowInitialTexts();
    void BindButtons();
    bool OnBtnPause(UiLib::TNotifyUI& msg);
    bool OnBtnResume(UiLib::TNotifyUI& msg);
    bool OnBtnCancel(UiLib::TNotifyUI& msg);
    bool OnBtnOpenDir(UiLib::TNotifyUI& msg);

    void ShowFailed(const std::string& statusText);
    void ShowLost();
    void ShowStatus(std::uint32_t colour, const std::wstring& text);
    void ShowProgress();
    void Complete();
    void PostUploadCompletion();
    void ShowPauseButton(bool pauseShown);
    ITaskEngine& Engine() const;
    std::string LocalPath() const { return m_folder + m_name; }

    CTaskList* m_pOwner;
    UiLib::CControlUI* m_pLblDownload = nullptr;
    UiLib::CControlUI* m_pLblUpload = nullptr;
    UiLib::CControlUI* m_pTxtTime = nullptr;
    UiLib::CControlUI* m_pTxtFileName = nullptr;
    UiLib::CControlUI* m_pTxtFileSize = nullptr;
    UiLib::CProgressUI* m_pProgressBar = nullptr;
    UiLib::CControlUI* m_pBtnPause = nullptr;
    UiLib::CControlUI* m_pBtnResume = nullptr;
    UiLib::CControlUI* m_pBtnCancel = nullptr;
    UiLib::CControlUI* m_pBtnOpenDir = nullptr;
    int m_kind = TT_DOWNLOAD;
    bool m_bSilent = false;
    std::uint32_t m_taskId = 0;
    // A new task waits for a worker; the buttons set PAUSED or WAITING ahead of the next poll.
    _TASKDOWNLOADSTATE m_state = TDS_WAITING;
    std::uint32_t m_errorCode = 0;
    std::uint64_t m_total = 0;
    std::uint64_t m_previous = 0;
    std::uint64_t m_completed = 0;
    std::uint64_t m_speed = 0;
    bool m_bOpenWhenFinished = false;
    std::unique_ptr<stUploadSyncReq> m_completion;  // upload rows
    std::string m_tag;                              // never logged: it holds the access token
    std::string m_url;                              // download rows: the address
    std::string m_parentId;                         // upload rows: the receiving cloud folder
    std::string m_folder;
    std::string m_name;
};
