#pragma once
// The boundary between the toolkit and the system that shows its windows. Controls never see it:
// the toolkit's windows create native windows, read the clock and wait for work through it, and
// the backend feeds input back with DeliverInput and asks for pixels with PaintWindow
// (core/WindowFunctions.h). Two backends fit behind it: headless (tests) and a desktop one.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "uilib/core/Geometry.h"

namespace UiLib {

class CWakeSignal;

struct NativeWindowSpec {
    RECT bounds;  // screen coordinates; the client area fills the whole window
    UINT style = 0;
    UINT exStyle = 0;
    HWND owner = 0;
    std::wstring title;
};

class INativeWindow {
public:
    virtual ~INativeWindow() = default;  // destroys the native window
    virtual void SetBounds(const RECT& screen) = 0;
    virtual RECT GetBounds() const = 0;
    virtual void Show(bool show, bool activate) = 0;
    virtual bool IsShown() const = 0;
    virtual void SetTitle(const std::wstring& title) = 0;
    virtual void SetIcon(UINT resourceId) = 0;
    virtual void SetResizable(bool resizable) = 0;
    virtual void SetMinimized(bool minimized) = 0;
    virtual bool IsMinimized() const = 0;
    virtual void SetTopMost(bool topMost) = 0;
    virtual void Raise() = 0;                         // to the front of the desktop
    virtual void Invalidate(const RECT& client) = 0;  // PaintWindow is called for it later
    virtual void BeginMoveDrag(POINT screen) = 0;     // the user drags the window by its caption
};

// An embedded web page (CWebBrowserUI). onNavigated is called on the UI thread when a
// navigation has completed, with its address.
class IWebView {
public:
    virtual ~IWebView() = default;
    virtual void Navigate(const std::wstring& url) = 0;
    virtual void SetBounds(const RECT& client) = 0;
    virtual void SetVisible(bool visible) = 0;
};

class IUiBackend {
public:
    virtual ~IUiBackend() = default;
    virtual std::unique_ptr<INativeWindow> CreateNativeWindow(HWND hwnd, const NativeWindowSpec& spec) = 0;
    virtual std::unique_ptr<IWebView> CreateWebView(HWND hwnd,
                                                    std::function<void(const std::wstring&)> onNavigated) = 0;
    virtual std::int64_t NowMs() = 0;  // monotonic milliseconds: timers, double clicks, hover
    // Blocks the calling UI thread until its wake signal is notified, or until the clock reaches
    // dueMs (-1: no timer pending). A native backend dispatches its own events meanwhile.
    virtual void WaitForWork(CWakeSignal& signal, std::int64_t dueMs) = 0;
    // Called by a UI thread's loop when it ran out of messages: paint what is invalid.
    virtual void OnIdle() = 0;
    virtual SIZE GetScreenSize() = 0;
    virtual bool IsKeyDown(UINT virtualKey) = 0;
    // A tooltip beside the owner window; one per owner (a new text replaces the old one).
    virtual void ShowToolTip(HWND owner, const std::wstring& text, const RECT& screenRect, int maxWidth) = 0;
    virtual void HideToolTip(HWND owner) = 0;
    virtual void SetClipboardText(const std::wstring& text) = 0;
    virtual std::wstring GetClipboardText() = 0;
};

// Installs the process's backend (the caller keeps it alive); nullptr removes it.
void SetUiBackend(IUiBackend* backend);
IUiBackend& GetUiBackend();  // aborts with a message when none is installed
bool HasUiBackend();

}  // namespace UiLib
