#pragma once
// The download shell's task window ("TasksWnd.xml"): the list of downloads, polled every second.
// Closing it ends the program's message loop.
#include <string>

#include "downloader/DLTaskList.h"
#include "uilib/UiLib.h"

class CDLTasksWnd : public UiLib::IWindowBase {
public:
    // Creates the window (title "下载管理器", not resizable), centres and shows it.
    static CDLTasksWnd* CreateAndShow();

    CDLTaskList* GetTaskList() const { return m_pTaskList; }

    std::wstring GetWindowClassName() const override { return L"TASK_WND"; }
    std::wstring GetSkinFile() override { return L"TasksWnd.xml"; }
    void Init() override;
    UiLib::CControlUI* CreateControl(const std::wstring& className) override;

    // Id and period of the window timer that polls the rows.
    static constexpr UiLib::UINT_PTR kRefreshTimer = 1;
    static constexpr UINT kRefreshMs = 1000;

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    CDLTaskList* m_pTaskList = nullptr;
};

// Shows the confirmation dialog for one request over the task window and, on OK, adds the download to
// the window's list. Runs a modal loop; the task window may be gone when it returns.
void RunNewTaskDialog(CDLTasksWnd* tasksWnd, std::string address, std::string folder, std::string name);
