#pragma once
// A list of the task window: the running list, whose rows drive engine tasks and are polled, or the
// finished list, whose rows stay until they are cleared. The main window's operation results add rows
// to the running list; a row that completes moves to the linked finished list. User-interface thread
// only.
#include <cstdint>
#include <memory>
#include <string>

#include "Modules/Records/OperationRecords.h"
#include "Modules/UIOperation.h"
#include "client/ui/tasks/TaskFinishedInfo.h"
#include "uilib/UiLib.h"

class CTasksWnd;
class CTaskListItem;
class ITaskEngine;
class ITaskShell;

class CTaskList : public UiLib::CListUI, public UiLib::IDialogBuilderCallback {
public:
    // window: the task window that holds the list (null for a list on its own).
    CTaskList(CTasksWnd* window, ITaskEngine& engine, ITaskShell& shell);
    ~CTaskList() override;

    // The running list: where its upload rows send their completions, and where completed rows go.
    void SetOperateListener(IOperateListener* listener) { m_pListener = listener; }
    IOperateListener* GetOperateListener() const { return m_pListener; }
    void SetFinishedList(CTaskList* finished) { m_pFinishedList = finished; }

    // A download row, unless the engine already downloads that address or into that file (then a request
    // to open the file marks the row that downloads it).
    void AddDownloadTask(const stDownloadResp& response, bool openWhenFinished);
    // An upload row, which owns the completion request; silent for the files of a folder upload (their
    // completion runs without the working overlay). Without a completion request nothing is added.
    void AddUploadTask(const stUploadResp& response, stUploadSyncReq* completion, bool silent);
    // A copy row, for a download answered from a complete copy in the temporary work folder.
    void AddCopyTask(const stDownloadResp& response);
    // A finished row in the linked finished list, then the window's tab captions.
    void AddFinishedItem(const CTaskFinishedInfo& info);

    // Polls every row once, in order; completed rows move to the finished list. The rows left.
    int RefreshTasks();
    void PauseAll();
    void ResumeAll();
    // Ends every row's engine task and removes every row.
    void CancelAll();
    // The rows whose engine task is not done yet (waiting, running, paused, or an upload waiting for its
    // completion at the service), asked of the engine now: a row learns of an end only at its next poll.
    // Takes no speed sample, unlike a poll.
    int CountUnfinishedTasks() const;
    // BtnPauseAll shown when every row waits or runs (or there is none), BtnResumeAll when every row is
    // paused; otherwise both stay as they are.
    void UpdateAllButtons();
    // A row's cancel button: the row leaves the list (it is destroyed after the current message).
    void RemoveRow(CTaskListItem* row);

    CTaskListItem* RowAt(int index) const;
    CTasksWnd* GetWindow() const { return m_pWindow; }
    ITaskEngine& Engine() const { return m_engine; }
    ITaskShell& Shell() const { return m_shell; }

    // Builder callback for the rows: "TaskListItem" and "MyTextUI" (exact names).
    UiLib::CControlUI* CreateControl(const std::wstring& pstrClass) override;

private:
    // A new row of the skin with this list as its owner; null when the skin builds no row.
    CTaskListItem* BuildRow(const std::wstring& skinFile);
    CTaskListItem* FindDownloadRow(const std::string& url, const std::string& folder,
                                   const std::string& name) const;
    void AppendFinishedRow(const CTaskFinishedInfo& info);

    CTasksWnd* m_pWindow;
    ITaskEngine& m_engine;
    ITaskShell& m_shell;
    IOperateListener* m_pListener = nullptr;
    CTaskList* m_pFinishedList = nullptr;
    std::unique_ptr<UiLib::CDialogBuilder> m_rowBuilder;  // keeps the parsed row skin for the next row
    std::wstring m_rowSkin;
};
