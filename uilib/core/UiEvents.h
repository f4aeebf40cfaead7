#pragma once
// Control events (delivered to CControlUI::DoEvent), notifications (delivered to INotifyUI and
// to a control's OnNotify delegates) and the interfaces windows implement to receive them.
#include <cstdint>
#include <string>

#include "uilib/core/Geometry.h"

namespace UiLib {

class CControlUI;
class CMenuWnd;

// Event types. The numbers are part of the toolkit's contract: controls compare them and the
// file view forwards a press as UIEVENT_CUSTOM.
enum EVENTTYPE_UI {
    UIEVENT__FIRST = 1,
    UIEVENT__KEYBEGIN = 2,
    UIEVENT_KEYDOWN = 3,
    UIEVENT_KEYUP = 4,
    UIEVENT_CHAR = 5,
    UIEVENT_SYSKEY = 6,
    UIEVENT__KEYEND = 7,
    UIEVENT__MOUSEBEGIN = 8,
    UIEVENT_MOUSEMOVE = 9,
    UIEVENT_MOUSELEAVE = 10,
    UIEVENT_MOUSEENTER = 11,
    UIEVENT_MOUSEHOVER = 12,
    UIEVENT_BUTTONDOWN = 13,
    UIEVENT_BUTTONUP = 14,
    UIEVENT_RBUTTONDOWN = 15,
    UIEVENT_RBUTTONUP = 16,
    UIEVENT_DBLCLICK = 17,
    UIEVENT_CONTEXTMENU = 18,
    UIEVENT_SCROLLWHEEL = 19,
    UIEVENT__MOUSEEND = 20,
    UIEVENT_KILLFOCUS = 21,
    UIEVENT_SETFOCUS = 22,
    UIEVENT_WINDOWSIZE = 23,
    UIEVENT_SETCURSOR = 24,
    UIEVENT_TIMER = 26,
    UIEVENT_CUSTOM = 35,  // free for a control to forward an event of its own to another control
    UIEVENT__LAST = 36,
};

inline bool IsMouseEvent(int type) {
    return type > UIEVENT__MOUSEBEGIN && type < UIEVENT__MOUSEEND;
}

struct TEventUI {
    int Type = 0;
    CControlUI* pSender = nullptr;
    std::int64_t dwTimestamp = 0;  // toolkit clock, milliseconds
    POINT ptMouse;                 // client coordinates of the window
    wchar_t chKey = 0;             // key code (key events) or character (UIEVENT_CHAR)
    UINT wKeyState = 0;            // MK_ flags
    WPARAM wParam = 0;             // timer id, scroll request, ...
    LPARAM lParam = 0;
};

struct TNotifyUI {
    std::wstring sType;  // "click", "selectchanged", "itemselect", "textchanged", "editreturn", ...
    CControlUI* pSender = nullptr;
    std::int64_t dwTimestamp = 0;
    POINT ptMouse;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // "menuclose" only: the menu that closed (valid during the call) and the chosen item's name,
    // empty when the menu closed without a choice.
    CMenuWnd* pMenu = nullptr;
    std::wstring sItemName;
};

class INotifyUI {
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(TNotifyUI& msg) = 0;
};

// A window message filter: sees the window's messages before the paint manager does.
class IMessageFilterUI {
public:
    virtual ~IMessageFilterUI() = default;
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
};

// Creates the controls of class names the toolkit does not know (skins name custom classes).
class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    virtual CControlUI* CreateControl(const std::wstring& pstrClass) = 0;
};

}  // namespace UiLib
