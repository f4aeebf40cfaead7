#pragma once
// Window-system functions of the toolkit (in the Win32 manner) and the entry points a backend
// calls: DeliverInput for input, PaintWindow for pixels.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

#include "uilib/core/Geometry.h"
#include "uilib/core/MessageQueue.h"

namespace UiLib {

class CWindowWnd;

CWindowWnd* FindWindowObject(HWND hwnd);  // the window object, on its own thread
HWND GetDesktopWindow();                  // 0: the screen
bool IsWindowEnabled(HWND hwnd);
bool IsWindowVisible(HWND hwnd);
RECT GetWindowRect(HWND hwnd);  // screen coordinates (the screen for 0)
void ClientToScreen(HWND hwnd, POINT& pt);
void ScreenToClient(HWND hwnd, POINT& pt);
HWND GetTopLevel(HWND hwnd);  // the window itself unless it is a child window
int GetSystemMetrics(int index);
short GetKeyState(int virtualKey);  // high bit set while the key is down
std::int64_t GetUiTime();           // the toolkit's clock in milliseconds

// The system clipboard's text (the programs' narrow text goes through their converters first).
void SetClipboardText(const std::wstring& text);
std::wstring GetClipboardText();

// Keyboard focus of the calling thread: the window (top-level or child) that gets the keys.
// Moving it sends WM_KILLFOCUS (wParam = the new focus) and WM_SETFOCUS (wParam = the old one).
HWND GetFocus();
void SetFocus(HWND hwnd);

// Message loops of the calling thread.
void PostQuitMessage(int exitCode);
void PostTask(std::function<void()> task);  // runs on the calling thread's loop
bool GetMessage(MSG& msg);
void DispatchMessage(const MSG& msg);
int RunMessageLoop();        // until WM_QUIT; returns its exit code
bool PumpPendingMessages();  // runs what is queued and due now without waiting; false on WM_QUIT (re-posted)

// Backend entry points (UI thread). Input goes to the window, to the child window under the
// mouse or with the focus; a disabled window (the owner of a modal window) drops it.
bool DeliverInput(HWND topLevel, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The desktop's close request for a top-level window (its title bar's close button, Alt+F4, a task
// bar's "close"). It arrives as WM_SYSCOMMAND with SC_CLOSE, as the system menu's "close" does, so each
// window answers it as its own close control; a window that is disabled (the owner of an open modal
// window) ignores it, as it ignores all other input. False when nothing took it.
bool DeliverCloseRequest(HWND topLevel);
void PaintWindow(HWND topLevel, cairo_t* cr, const RECT& rcPaint);

}  // namespace UiLib
