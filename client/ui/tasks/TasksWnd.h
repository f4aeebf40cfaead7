#pragma once
// The task window "下载管理器" ("TasksWnd.xml", 900 x 600): the running transfers and the finished ones
// in two tabs with their counts, the buttons that pause, resume or cancel every running transfer and
// clear the finished list. A window timer polls the running rows every second, also while the window
// is hidden; closing it (its close button, the system close command, Esc) only hides it.
//
// The main window owns it: it creates it when first needed, hands itself over as ITaskWindowOwner with
// SetOwnerFrame, adds rows through the running list, and deletes the object with itself (the window
// never deletes itself). User-interface thread only.
#include <cstdint>
#include <string>

#include "client/ui/tasks/TaskEngine.h"
#include "client/ui/tasks/TaskShell.h"
#include "client/ui/tasks/TaskWindowOwner.h"
#include "uilib/UiLib.h"

class CTaskList;

class CTasksWnd : public UiLib::IWindowBase {
public:
    static constexpr UiLib::UINT_PTR TIMER_REFRESH_TASKS = 1;
    static constexpr UINT kRefreshIntervalMs = 1000;

    // The program's engine and the desktop's services.
    CTasksWnd();
    CTasksWnd(ITaskEngine& engine, ITaskShell& shell);
    ~CTasksWnd() override;

    // The main window (null: none); its listener receives the running rows' upload completions.
    void SetOwnerFrame(ITaskWindowOwner* owner);
    ITaskWindowOwner* GetOwnerFrame() const { return m_pOwner; }

    // The tab captions with the row counts, the empty-list notes, and the main window's running count.
    void UpdateTabCaptions();
    // Cancels every running transfer and empties the finished list (account switch, expired sign-in).
    void CancelAllTasks();
    // A finished upload row for a file the service already held (an instant upload).
    void AddFinishedUpload(const std::string& name, const std::string& folder, std::uint64_t size);

    CTaskList* GetRunningList() const { return m_pRunningList; }
    CTaskList* GetFinishedList() const { return m_pFinishedList; }
    // The running list's rows: BtnResumeAll shown and BtnPauseAll hidden, or the reverse.
    void ShowResumeAllButton(bool resumeShown);

    std::wstring GetWindowClassName() const override { return L"TASK_WND"; }
    std::wstring GetSkinFolder() override;
    std::wstring GetSkinFile() override { return L"TasksWnd.xml"; }
    void Init() override;
    // Esc hides the window; every key counts as handled, so Enter does nothing.
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    void Notify(UiLib::TNotifyUI& msg) override;
    // "TaskList_Doing" and "TaskList_Done" (any case) become the two lists.
    UiLib::CControlUI* CreateControl(const std::wstring& pstrClass) override;

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowRunningTab();
    void ShowFinishedTab();
    void OnPauseAll();
    void OnResumeAll();
    void OnCancelAll();
    void OnClearAll();
    bool HasRunningRows() const;
    void LinkLists();

    ITaskEngine& m_engine;
    ITaskShell& m_shell;
    UiLib::CControlUI* m_pBtnDoing = nullptr;
    UiLib::CControlUI* m_pBtnDone = nullptr;
    CTaskList* m_pRunningList = nullptr;
    CTaskList* m_pFinishedList = nullptr;
    UiLib::CControlUI* m_pBtnPauseAll = nullptr;
    UiLib::CControlUI* m_pBtnResumeAll = nullptr;
    UiLib::CControlUI* m_pBtnCancelAll = nullptr;
    UiLib::CControlUI* m_pBtnClearAll = nullptr;
    UiLib::CTabLayoutUI* m_pTab = nullptr;
    UiLib::CControlUI* m_pLblRunningEmpty = nullptr;   // shown instead of an empty running list
    UiLib::CControlUI* m_pLblFinishedEmpty = nullptr;  // shown instead of an empty finished list
    bool m_bAllPaused = false;
    ITaskWindowOwner* m_pOwner = nullptr;
};
