#pragma once
// The headless backend: windows without a display, a clock that only the test moves, injected
// mouse, keys and modifiers, and rendering of any window to an image or a PNG file. Creating it
// installs it as the UI backend; destroying it removes it again.
//
// The input helpers deliver the input to the window and then run what it queued (posted
// messages, tasks, paints) until the thread is idle, like a real event loop would.
#include <cairo.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "uilib/backend/headless/HeadlessWindow.h"
#include "uilib/core/UiBackend.h"

namespace UiLib {

struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;

class CHeadlessBackend : public IUiBackend {
public:
    CHeadlessBackend();
    ~CHeadlessBackend() override;

    // IUiBackend
    std::unique_ptr<INativeWindow> CreateNativeWindow(HWND hwnd, const NativeWindowSpec& spec) override;
    std::unique_ptr<IWebView> CreateWebView(HWND hwnd,
                                            std::function<void(const std::wstring&)> onNavigated) override;
    std::int64_t NowMs() override { return now_.load(); }
    void WaitForWork(CWakeSignal& signal, std::int64_t dueMs) override;
    void OnIdle() override;
    SIZE GetScreenSize() override { return {1920, 1080}; }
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
    // A plain square whose colour follows the extension (folders have their own), so pictures of the
    // same type compare equal.
    cairo_surface_t* LoadFileTypeIcon(const std::string& fileName, bool isFolder, int size) override;

    // Time and loops (UI thread).
    void AdvanceClock(std::int64_t ms);  // runs every timer that falls due on the way, in order
    void PumpUntilIdle();
    // A loop that waits this long in real time without any work coming aborts the test run
    // with a message, so that a missing wake-up fails instead of hanging.
    void SetStallTimeout(std::int64_t realMs) { stallMs_ = realMs; }

    // Input (client coordinates of the top-level window).
    void MouseMove(HWND hwnd, int x, int y);
    void MouseLeave(HWND hwnd);  // the pointer left the window
    void MouseDown(HWND hwnd, int x, int y);
    void MouseUp(HWND hwnd, int x, int y);
    void Click(HWND hwnd, int x, int y);
    void DoubleClick(HWND hwnd, int x, int y);
    void RightClick(HWND hwnd, int x, int y);
    void Wheel(HWND hwnd, int x, int y, int notches);  // positive: away from the user (up)
    void KeyDown(HWND hwnd, UINT virtualKey);
    void KeyUp(HWND hwnd, UINT virtualKey);
    void PressKey(HWND hwnd, UINT virtualKey);  // down and up
    void TypeText(HWND hwnd, const std::wstring& text);
    void SetModifier(UINT virtualKey, bool down);  // VK_CONTROL, VK_SHIFT, VK_MENU held or not
    void Activate(HWND hwnd);                      // keyboard focus to the window
    void RequestClose(HWND hwnd);                  // the desktop's close request (title bar, Alt+F4)

    // What the windows show and did.
    const CHeadlessWindow* Window(HWND hwnd) const;
    SurfacePtr Render(HWND hwnd);  // lays out and paints the whole window into a new image
    bool RenderToPng(HWND hwnd, const std::string& path);
    std::uint32_t PixelAt(HWND hwnd, int x, int y);  // ARGB of a freshly rendered image
    struct ToolTip {
        std::wstring text;
        RECT rect;
        int maxWidth = 0;
        bool visible = false;
    };
    ToolTip GetToolTip(HWND owner);
    struct Navigation {
        HWND hwnd;
        std::wstring url;
    };
    std::vector<Navigation> Navigations();

    // Drags onto a window with a registered drop target (client coordinates), as the desktop would
    // report them; the modifiers set with SetModifier are held. Each answers the target's effect
    // (DROPEFFECT_NONE without a target).
    UINT DragEnter(HWND hwnd, int x, int y, UINT allowedEffects, bool offersFiles = true);
    UINT DragOver(HWND hwnd, int x, int y, UINT allowedEffects, bool offersFiles = true);
    void DragLeave(HWND hwnd);
    void Drop(HWND hwnd, int x, int y, UINT allowedEffects, const std::vector<std::string>& paths);
    // Enter, over and drop at one point; answers the effect of the last over.
    UINT DropFiles(HWND hwnd, int x, int y, const std::vector<std::string>& paths,
                   UINT allowedEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    bool HasDropTarget(HWND hwnd);

    // Drags out of windows: each is recorded (the image's size stands for the image) and answered by
    // the handler, which may act as the place the files were dropped on (default: DROPEFFECT_NONE).
    struct DragRecord {
        HWND from;
        std::vector<std::string> paths;
        UINT allowedEffects;
        SIZE imageSize;
        POINT hotSpot;
    };
    void SetDragHandler(std::function<UINT(const DragRecord&)> handler);
    std::vector<DragRecord> Drags();

    // File dialogs: each request is recorded and answered by its handler (default: cancelled).
    void SetOpenFileDialogHandler(std::function<std::vector<std::string>(const OpenFileDialogSpec&)> handler);
    void SetFolderDialogHandler(std::function<std::string(const FolderDialogSpec&)> handler);
    std::vector<OpenFileDialogSpec> OpenFileDialogs();
    std::vector<FolderDialogSpec> FolderDialogs();

private:
    class WebView;
    UINT MouseKeyState() const;
    IUiDropTarget* DropTargetOf(HWND hwnd);
    UiDragInfo MakeDragInfo(int x, int y, UINT allowedEffects, bool offersFiles) const;
    void Deliver(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    std::atomic<std::int64_t> now_{1000000};
    std::int64_t stallMs_ = 60000;
    mutable std::mutex mutex_;
    std::map<HWND, CHeadlessWindow*> windows_;
    std::set<UINT> keysDown_;
    bool leftDown_ = false;
    bool rightDown_ = false;
    std::map<HWND, ToolTip> toolTips_;
    std::wstring clipboard_;
    std::vector<Navigation> navigations_;
    std::map<HWND, IUiDropTarget*> dropTargets_;
    std::function<UINT(const DragRecord&)> dragHandler_;
    std::vector<DragRecord> drags_;
    std::function<std::vector<std::string>(const OpenFileDialogSpec&)> openFileHandler_;
    std::function<std::string(const FolderDialogSpec&)> folderHandler_;
    std::vector<OpenFileDialogSpec> openFileDialogs_;
    std::vector<FolderDialogSpec> folderDialogs_;
};

}  // namespace UiLib
