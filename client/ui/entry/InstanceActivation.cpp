/*
 * Keeps the two raisable window handles in file globals, plus a hidden 1x1 popup whose only added
 * message is WM_RAISE_RUNNING_WINDOW. The gate's receiver only posts that message to the hidden
 * window. RaiseRunningWindow and Raise therefore run on the window thread, which owns every handle
 * they touch. Disconnect releases the gate before destroying the hidden window, so no post can
 * target a handle that is gone.
 */
#include "client/ui/entry/InstanceActivation.h"

#include <memory>

#include "platform/SingleInstance.h"
#include "platform/WindowMessages.h"
#include "uilib/UiLib.h"

namespace {

// A private message number above WM_USER, handled only by CActivationWindow.
constexpr UINT WM_RAISE_RUNNING_WINDOW = WM_USER + 2031;

HWND g_mainFrame = 0;
HWND g_signIn = 0;

class CActivationWindow : public UiLib::CWindowWnd {
public:
    std::wstring GetWindowClassName() const override { return L"OrvaneInstanceWnd"; }

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == WM_RAISE_RUNNING_WINDOW) {
            RaiseRunningWindow();
            return 0;
        }
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
};

std::unique_ptr<CActivationWindow> g_activationWindow;

void Raise(HWND hwnd) {
    UiLib::CWindowWnd* window = UiLib::FindWindowObject(hwnd);
    if (window == nullptr) {
        return;
    }
    if (window->IsMinimized()) {
        // Restored first, so a minimized window comes back at its normal size before it is shown.
        window->Restore(false);
    }
    window->ShowWindow(true, true);
    // Setting and then clearing top-most lifts the window above all others without leaving it
    // pinned on top.
    window->SetTopMost(true);
    window->SetTopMost(false);
    window->BringToFront();
}

}  // namespace

void SetActivationWindows(HWND mainFrame, HWND signIn) {
    UI_THREAD_ONLY();
    g_mainFrame = mainFrame;
    g_signIn = signIn;
}

bool RaiseRunningWindow() {
    UI_THREAD_ONLY();
    const bool mainShown = ::IsWindow(g_mainFrame) && UiLib::IsWindowVisible(g_mainFrame);
    // Example: during a re-login the main frame exists but is hidden and the sign-in window
    // exists, so the sign-in window is raised.
    HWND target = mainShown ? g_mainFrame : ::IsWindow(g_signIn) ? g_signIn : g_mainFrame;
    if (!::IsWindow(target)) {
        return false;
    }
    Raise(target);
    return true;
}

void ConnectInstanceActivation(CSingleInstance& gate) {
    UI_THREAD_ONLY();
    g_activationWindow = std::make_unique<CActivationWindow>();
    const HWND hwnd = g_activationWindow->Create(0, L"OrvaneInstance", UiLib::WS_POPUP, 0, 0, 0, 1, 1);
    // The handle is copied into the lambda; the text the later start sends is ignored.
    gate.SetReceiver([hwnd](std::string) { PostMessage(hwnd, WM_RAISE_RUNNING_WINDOW, 0, 0); });
}

void DisconnectInstanceActivation(CSingleInstance& gate) {
    UI_THREAD_ONLY();
    gate.Release();  // no receiver call runs or follows
    if (g_activationWindow != nullptr) {
        g_activationWindow->DestroyWindow();
        g_activationWindow.reset();
    }
}
