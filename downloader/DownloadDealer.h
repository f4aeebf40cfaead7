#pragma once
// The download shell's request handler: every request (the command line's, and those that later starts
// forward) is decoded, checked and shown in the confirmation dialog over the task window, which is made
// with the first valid request. A request that arrives while a dialog is open waits and is shown after
// it; beyond a few waiting requests, more are refused with a trace.
#include <deque>
#include <string>

#include "platform/WindowTypes.h"

class INewTaskListener {
public:
    virtual ~INewTaskListener() = default;
    virtual void DealTask(std::wstring text) = 0;
};

class CDLTasksWnd;

class CDonwloadDealer : public INewTaskListener {
public:
    // Only on the user-interface thread. Returns when this request and every request that arrived
    // meanwhile have been handled (their dialogs closed).
    void DealTask(std::wstring text) override;

    // The task window while it exists; 0 before the first valid request and after it was closed.
    HWND GetTaskWindow() const;

    static constexpr std::size_t kMaxWaitingRequests = 4;

private:
    void HandleRequest(const std::wstring& text);
    CDLTasksWnd* ExistingTaskWindow() const;

    HWND m_hTaskWnd = 0;  // by handle: the window deletes itself when the user closes it
    bool m_bReady = true;
    std::deque<std::wstring> m_waiting;
};
