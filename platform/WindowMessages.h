#pragma once
// Posting and sending messages to windows from any thread.
//
// Code below the toolkit (the user session, the cloud manager's listeners) answers a window
// through these functions without knowing the toolkit. The toolkit installs the dispatcher that
// delivers the messages; tests install one of their own.
#include "platform/WindowTypes.h"

class IMessageDispatcher {
public:
    virtual ~IMessageDispatcher() = default;
    // Queues the message for the window's thread; false when the window is gone.
    virtual bool Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // Delivers the message and returns the window's answer. From another thread it blocks until the
    // window's thread has handled it; for a window that is gone (or goes meanwhile) it returns 0 at once.
    virtual LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // True while the window exists; safe from any thread.
    virtual bool IsWindow(HWND hwnd) = 0;
};

// Installs the process's dispatcher (nullptr removes it). Without a dispatcher every window is gone.
void SetMessageDispatcher(IMessageDispatcher* dispatcher);

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
bool IsWindow(HWND hwnd);
