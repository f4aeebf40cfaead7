#pragma once
// The boundary between the toolkit and the system that shows its windows. Controls never see it:
// the toolkit's windows create native windows, read the clock and wait for work through it, and
// the backend feeds input back with DeliverInput and asks for pixels with PaintWindow
// (core/WindowFunctions.h). Two backends fit behind it: headless (tests) and a desktop one.
#include <cairo.h>

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uilib/core/DragDrop.h"
#include "uilib/core/FileDialogs.h"
#include "uilib/core/Geometry.h"

namespace UiLib {

class CWakeSignal;

// Mouse cursor shapes a window can show.
enum class UiCursor { Arrow, Hand, IBeam, Wait, SizeWE, SizeNS, SizeNWSE, SizeNESW, SizeAll, No };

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
    virtual void SetCursor(UiCursor cursor) = 0;      // shown while the mouse is over the window
    // Where the caret of the focused text field is (client coordinates): input methods place their
    // candidate window beside it.
    virtual void SetImeCaret(const RECT& client) = 0;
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
    // dueMs (-1: no timer pending). A native backend dispatches its own events meanwhile and may return
    // after any of them: the caller looks at its queue again and waits again when it is still empty.
    virtual void WaitForWork(CWakeSignal& signal, std::int64_t dueMs) = 0;
    // Called by a UI thread's loop when it ran out of messages: paint what is invalid.
    virtual void OnIdle() = 0;
    virtual SIZE GetScreenSize() = 0;
    virtual bool IsKeyDown(UINT virtualKey) = 0;
    // A tooltip beside the owner window; one per owner (a new text replaces the old one). screenRect is
    // the whole tooltip, sized by ToolTipLook::Size for the text and maxWidth.
    virtual void ShowToolTip(HWND owner, const std::wstring& text, const RECT& screenRect, int maxWidth) = 0;
    virtual void HideToolTip(HWND owner) = 0;
    virtual void SetClipboardText(const std::wstring& text) = 0;
    virtual std::wstring GetClipboardText() = 0;

    // Drops onto a top-level window: the target hears of every drag over the window until it is
    // revoked or the window is gone. False when the window is not a top-level window of the backend.
    virtual bool RegisterDropTarget(HWND topLevel, IUiDropTarget* target) = 0;
    virtual void RevokeDropTarget(HWND topLevel) = 0;
    // Drags local files out of a window (called while a mouse button is down over it). Runs a modal
    // loop until the drag ends and returns the effect the drop target reported (DROPEFFECT_NONE when
    // cancelled or refused). The source never deletes the files itself.
    virtual UINT DoDragFiles(HWND from, const UiDragSource& source) = 0;

    // Modal file dialogs (nested loops; the owner takes no input meanwhile). Empty when cancelled.
    virtual std::vector<std::string> ShowOpenFileDialog(const OpenFileDialogSpec& spec) = 0;
    virtual std::string ShowFolderDialog(const FolderDialogSpec& spec) = 0;

    // The picture of a file type (by the file's name, or a folder) from the desktop's icon theme, at
    // size x size pixels; a new image that the caller destroys, or nullptr when there is none.
    virtual cairo_surface_t* LoadFileTypeIcon(const std::string& fileName, bool isFolder, int size) = 0;
};

// Installs the process's backend (the caller keeps it alive); nullptr removes it.
void SetUiBackend(IUiBackend* backend);
IUiBackend& GetUiBackend();  // aborts with a message when none is installed
bool HasUiBackend();

// True on the thread that installed the backend, the one that runs the windows. Code that may run
// only there says so with UI_THREAD_ONLY(), a debug assert.
bool IsUserInterfaceThread();

}  // namespace UiLib

#define UI_THREAD_ONLY() assert(::UiLib::IsUserInterfaceThread())

namespace UiLib {}  // namespace UiLib
