#pragma once
// The desktop backend: every top-level toolkit window is a real GTK 3 window on the X11 display,
// painted by the toolkit through Cairo. The toolkit's message loop stays the program's loop: when it
// runs out of work it waits in GLib's main context (WaitForWork), so GTK events, window timers and
// messages posted from other threads are all handled on the one UI thread that created the backend.
#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <set>
#include <thread>

#include "uilib/core/UiBackend.h"

namespace UiLib {

class CGtkNativeWindow;
class CGtkToolTip;

class CGtkBackend : public IUiBackend {
public:
    // Opens the display and installs the backend for the calling thread, which becomes the only
    // thread that may create windows. nullptr when no display can be opened.
    static std::unique_ptr<CGtkBackend> Create();
    ~CGtkBackend() override;
    CGtkBackend(const CGtkBackend&) = delete;
    CGtkBackend& operator=(const CGtkBackend&) = delete;

    // IUiBackend
    std::unique_ptr<INativeWindow> CreateNativeWindow(HWND hwnd, const NativeWindowSpec& spec) override;
    std::unique_ptr<IWebView> CreateWebView(HWND hwnd,
                                            std::function<void(const std::wstring&)> onNavigated) override;
    std::int64_t NowMs() override;
    void WaitForWork(CWakeSignal& signal, std::int64_t dueMs) override;
    void OnIdle() override;
    SIZE GetScreenSize() override;
    bool IsKeyDown(UINT virtualKey) override;
    void ShowToolTip(HWND owner, const std::wstring& text, const RECT& screenRect, int maxWidth) override;
    void HideToolTip(HWND owner) override;
    void SetClipboardText(const std::wstring& text) override;
    std::wstring GetClipboardText() override;
    bool RegisterDropTarget(HWND topLevel, IUiDropTarget* target) override;
    void RevokeDropTarget(HWND topLevel) override;
    UINT DoDragFiles(HWND from, const UiDragSource& source) override;
    std::vector<std::string> ShowOpenFileDialog(const OpenFileDialogSpec& spec) override;
    std::string ShowFolderDialog(const FolderDialogSpec& spec) override;
    cairo_surface_t* LoadFileTypeIcon(const std::string& fileName, bool isFolder, int size) override;

    // The GTK window of a toolkit window (its top-level window for a child); nullptr when there is none.
    CGtkNativeWindow* FindNativeWindow(HWND hwnd) const;
    GtkWindow* FindGtkWindow(HWND hwnd) const;

    // Input state that the windows keep up to date from their events.
    void SetKeyDown(UINT virtualKey);
    bool TakeKeyDown(UINT virtualKey);               // true when the key was down
    void SetButtonDown(UINT virtualKey, bool down);  // VK_LBUTTON or VK_RBUTTON
    UINT MouseKeyState() const;                      // MK_ flags of the buttons and modifiers
    GdkCursor* Cursor(UiCursor cursor);
    void ForgetWindow(HWND hwnd);  // the window's GTK window is being destroyed

private:
    CGtkBackend();
    bool OnGtkThread() const { return std::this_thread::get_id() == thread_; }

    std::thread::id thread_;
    std::map<HWND, CGtkNativeWindow*> windows_;
    std::map<HWND, std::unique_ptr<CGtkToolTip>> toolTips_;
    std::set<CWakeSignal*> hookedSignals_;
    std::set<UINT> keysDown_;
    bool leftDown_ = false;
    bool rightDown_ = false;
    std::map<UiCursor, GdkCursor*> cursors_;
};

}  // namespace UiLib
