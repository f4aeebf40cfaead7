#include "downloader/DLTasksWnd.h"

#include <strings.h>

#include <memory>

#include "uilib/core/WindowFunctions.h"

CDLTasksWnd* CDLTasksWnd::CreateAndShow() {
    auto* window = new CDLTasksWnd;
    if (window->Create(0, L"下载管理器", UiLib::WS_OVERLAPPEDWINDOW, 0, 0, 0, 900, 600) == 0) {
        return nullptr;  // a window that failed to be made has deleted itself
    }
    window->SetWindowResizeable(false);
    window->CenterWindow();
    window->ShowWindow(true, true);
    return window;
}

void CDLTasksWnd::Init() {
    SetIcon(101);
    SetTimer(kRefreshTimer, kRefreshMs);
}

UiLib::CControlUI* CDLTasksWnd::CreateControl(const std::wstring& className) {
    if (strcasecmp(UiLib::WideToUtf8(className).c_str(), "TaskList") == 0) {
        m_pTaskList = new CDLTaskList;
        return m_pTaskList;
    }
    return nullptr;
}

LRESULT CDLTasksWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == UiLib::WM_TIMER && wParam == kRefreshTimer && m_pTaskList != nullptr) {
        m_pTaskList->RefreshAll();
    }
    return IWindowBase::HandleMessage(uMsg, wParam, lParam);
}

void CDLTasksWnd::OnFinalMessage(HWND hWnd) {
    IWindowBase::OnFinalMessage(hWnd);
    UiLib::PostQuitMessage(0);
    delete this;
}

void RunNewTaskDialog(CDLTasksWnd* tasksWnd, std::string address, std::string folder, std::string name) {
    UI_THREAD_ONLY();
    const HWND owner = tasksWnd->GetHWND();
    auto dialog = std::make_unique<CNewTaskWnd>();
    dialog->SetTaskInfo(std::move(address), std::move(folder), std::move(name));
    // Shown by the modal loop once it is centred, so it never flashes at the screen's corner first.
    if (dialog->Create(owner, L"", UiLib::UI_WNDSTYLE_DIALOG & ~UiLib::WS_VISIBLE, 0) == 0) {
        return;
    }
    dialog->CenterWindow();
    const UINT result = dialog->ShowModal();
    // The task window may have gone while the dialog ran: look it up by its handle again.
    auto* window = dynamic_cast<CDLTasksWnd*>(UiLib::FindWindowObject(owner));
    if (result == UiLib::IDOK && window != nullptr && window->GetTaskList() != nullptr) {
        window->GetTaskList()->AddTask(dialog->GetTaskInfo());
    }
}
