#pragma once
// The task window's list (skin class "TaskList") and its rows (skin class "TaskListItem",
// "TaskListItem.xml"): one row per download, polled once a second from the shell's engine.
#include <cstdint>
#include <string>

#include "downloader/NewTaskWnd.h"
#include "engine/TaskTypes.h"
#include "uilib/UiLib.h"

class CDLTaskList;

class CDLTaskListItem : public UiLib::CListContainerElementUI {
public:
    explicit CDLTaskListItem(CDLTaskList* owner);

    // Adds the engine task of the confirmed request (kept temporary file, GET) and keeps its id.
    void StartDownload(const stNewTaskInfo& info);
    // One poll: sizes and state from the engine, shown in the row.
    void RefreshState();
    std::uint32_t GetTaskId() const { return m_taskId; }

    void DoInit() override;

private:
    bool OnBtnOptClick(UiLib::TNotifyUI& msg);

    CDLTaskList* m_pOwner;
    UiLib::CProgressUI* m_pProgressBar = nullptr;
    UiLib::CLabelUI* m_pTxtFileName = nullptr;
    UiLib::CLabelUI* m_pTxtProcess = nullptr;
    UiLib::CLabelUI* m_pTxtFileSize = nullptr;
    UiLib::CButtonUI* m_pBtnOpt = nullptr;
    std::string m_folder;
    std::string m_name;
    std::uint32_t m_taskId = 0;
    std::uint64_t m_total = 0;
    std::uint64_t m_completed = 0;
    std::uint64_t m_previous = 0;
    _TASKDOWNLOADSTATE m_state = TDS_NONE;
    std::uint32_t m_errCode = 0;
};

class CDLTaskList : public UiLib::CListUI, public UiLib::IDialogBuilderCallback {
public:
    // Adds the download of a confirmed request: nothing when the engine has a task for the same address
    // or the same target already.
    void AddTask(const stNewTaskInfo& info);
    // One poll of every row, in list order.
    void RefreshAll();

    UiLib::CControlUI* CreateControl(const std::wstring& className) override;
};
