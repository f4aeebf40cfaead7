#pragma once
// A toolkit window. Derived classes name their class, handle messages and may delete themselves
// in OnFinalMessage. Top-level windows (owned or not) get a native window from the backend;
// windows created with WS_CHILD are areas of their parent that the toolkit paints and routes
// input to itself.
#include <cstdint>
#include <memory>
#include <string>

#include "uilib/core/Geometry.h"
#include "uilib/core/UiBackend.h"
#include "uilib/core/Win32Defs.h"

namespace UiLib {

// Takes keyboard messages of a window before the window sees them (the paint manager does this
// while an edit control has the focus, so typed keys never reach the window's key handling).
class IKeyboardSink {
public:
    virtual ~IKeyboardSink() = default;
    virtual bool TakesKeyboardMessage(UINT uMsg, WPARAM wParam) = 0;
    virtual LRESULT HandleKeyboardMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;
};

class CWindowWnd {
public:
    CWindowWnd();
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    HWND GetHWND() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // Sizes of 0 or CW_USEDEFAULT leave the size to WM_CREATE (a skin's size) or 0.
    HWND Create(HWND hwndParent, const std::wstring& name, UINT style, UINT exStyle, int x = CW_USEDEFAULT,
                int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT);
    HWND Create(HWND hwndParent, const std::wstring& name, UINT style, UINT exStyle, const RECT& rc);
    void DestroyWindow();

    void ShowWindow(bool bShow = true, bool bTakeFocus = true);
    // Runs a nested loop until the window is gone and returns the code it closed with.
    // The owner takes no input meanwhile.
    UINT ShowModal();
    // Asks the window to close with a result (posted: the window closes when the loop gets to it).
    virtual void Close(UINT nRet = IDOK);
    void CenterWindow();  // over the owner, or the screen without one
    void SetIcon(UINT nRes);
    void SetWindowResizeable(bool resizable);
    void SetWindowText(const std::wstring& text);
    std::wstring GetWindowText() const { return m_title; }
    void SetTopMost(bool topMost);
    void BringToFront();  // shows a minimised window again, raises and activates it
    void Minimize();
    void BeginMoveDrag(POINT screen);  // the user drags the window by its caption
    void Restore(bool activate = true);
    bool IsMinimized() const;
    bool IsVisible() const;
    void EnableWindow(bool enable);
    bool IsEnabled() const { return m_bEnabled; }

    RECT GetWindowRect() const;           // screen coordinates
    RECT GetClientRect() const;           // (0, 0, width, height)
    void MoveWindow(const RECT& screen);  // a child window: rectangle in its parent's client area
    void ResizeClient(int cx = -1, int cy = -1);

    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
    bool KillTimer(UINT_PTR id);
    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    bool PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);

    HWND GetParent() const { return m_hWndParent; }  // owner of a top-level window, parent of a child
    bool IsChild() const { return (m_style & WS_CHILD) != 0; }
    UINT GetStyle() const { return m_style; }
    void Invalidate(const RECT& client);
    void SetCursor(UiCursor cursor);       // shown over the top-level window this window belongs to
    void SetImeCaret(const RECT& client);  // caret of the focused text field, in this window's client area
    void SetKeyboardSink(IKeyboardSink* sink) { m_pKeyboardSink = sink; }

    // The toolkit's entry for a message to this window: keyboard sink, modal result, then
    // HandleMessage. Used by the registry, the loops and the backend paths.
    LRESULT RouteMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);

    virtual std::wstring GetWindowClassName() const = 0;
    virtual std::wstring GetSuperClassName() const { return {}; }

protected:
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Called after the window is gone (the handle is no longer a window); may delete this.
    virtual void OnFinalMessage(HWND hWnd);

    HWND m_hWnd = 0;

private:
    struct ModalFrame {
        UINT result = IDCLOSE;
    };
    HWND m_hWndParent = 0;
    UINT m_style = 0;
    UINT m_exStyle = 0;
    std::wstring m_title;
    std::unique_ptr<INativeWindow> m_native;
    RECT m_rcChild;  // child windows: rectangle in the parent's client area
    bool m_bChildVisible = false;
    bool m_bEnabled = true;
    bool m_bDestroying = false;
    ModalFrame* m_pModal = nullptr;
    IKeyboardSink* m_pKeyboardSink = nullptr;
};

}  // namespace UiLib
