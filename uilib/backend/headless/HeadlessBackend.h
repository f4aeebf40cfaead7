#pragma once
// The headless backend: windows without a display, a clock that only the test moves, injected
// mouse, keys and modifiers, and rendering of any window to an image or a PNG file. Creating it
// installs it as the UI backend; destroying it removes it again.
//
// The input helpers deliver the input to the window and then run what it queued (posted
// messages, tasks, paints) until the thread is idle, like a real event loop would.
#include <cairo.h>

#include <atomic>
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

    // Time and loops (UI thread).
    void AdvanceClock(std::int64_t ms);  // runs every timer that falls due on the way, in order
    void PumpUntilIdle();
    // A loop that waits this long in real time without any work coming aborts the test run
    // with a message, so that a missing wake-up fails instead of hanging.
    void SetStallTimeout(std::int64_t realMs) { stallMs_ = realMs; }

    // Input (client coordinates of the top-level window).
    void MouseMove(HWND hwnd, int x, int y);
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

private:
    class WebView;
    UINT MouseKeyState() const;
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
};

}  // namespace UiLib
