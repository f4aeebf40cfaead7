#pragma once
// The paint manager of one window: owns the window's control tree, lays it out and paints it,
// turns the window's mouse and key messages into control events (hit-testing, hover, capture,
// focus, tooltips), sends notifications to the window's notifiers, runs control timers, and
// keeps the skin's fonts, images, default attributes and styles.
#include <cairo.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "uilib/controls/Control.h"
#include "uilib/core/WindowWnd.h"
#include "uilib/render/UiFont.h"
#include "uilib/render/UiImage.h"
#include "uilib/window/ToolTipWnd.h"

namespace UiLib {

struct TImageInfo {
    UiImage image;
    int cx = 0;
    int cy = 0;
    bool alpha = true;
};

class CPaintManagerUI : public IKeyboardSink {
public:
    CPaintManagerUI();
    ~CPaintManagerUI() override;
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    static bool IsAlive(const CPaintManagerUI* manager);  // false for nullptr and destroyed managers

    // Process-wide: the program's folder and where skins are read (see builder/SkinResources.h).
    static void SetInstance(void* instance = nullptr);  // takes the folder of the running program
    static std::wstring GetInstancePath();              // ends with "/"
    static void SetInstancePath(const std::wstring& path);
    static void SetResourcePath(const std::wstring& path);
    static std::wstring GetResourcePath();
    static bool SetResourceZip(const void* data, std::size_t size);  // skins from a zip in memory
    static int MessageLoop();                                        // until WM_QUIT

    void Init(HWND hwnd);
    HWND GetPaintWindow() const { return m_hWndPaint; }
    CControlUI* GetRoot() const { return m_pRoot; }
    bool AttachDialog(CControlUI* root);  // the manager owns the tree from then on
    bool InitControls(CControlUI* control, CControlUI* parent = nullptr);

    CControlUI* FindControl(const std::wstring& name) const;
    CControlUI* FindControl(POINT pt) const;
    CControlUI* FindSubControlByName(CControlUI* parent, const std::wstring& name) const;
    CControlUI* GetFocus() const { return m_pFocus; }
    void SetFocus(CControlUI* control);
    bool SetNextTabControl(bool forward = true);
    POINT GetMousePos() const { return m_ptLastMouse; }
    // The cursor shown over the window. The manager asks the control under the mouse for it with
    // UIEVENT_SETCURSOR on every move; a control that wants a shape other than the arrow calls this.
    void SetCursor(UiCursor cursor);

    void Invalidate(const RECT& rc);
    void NeedUpdate() { m_bUpdateNeeded = true; }
    void UpdateLayout();  // lays out what needs it now (painting and input do it themselves)
    void Paint(cairo_t* cr, const RECT& rcPaint);

    void AddNotifier(INotifyUI* notifier);
    void RemoveNotifier(INotifyUI* notifier);
    // False when the window (and this manager) went away while the notification was heard: the
    // sender must then touch neither the manager nor itself again.
    bool SendNotify(CControlUI* control, const std::wstring& type, WPARAM wParam = 0, LPARAM lParam = 0);
    bool SendNotify(TNotifyUI& msg);
    // Expires when this manager is destroyed (with its window), for code that raises several
    // notifications in a row.
    std::weak_ptr<bool> GetAliveFlag() const { return m_alive; }
    void AddPreMessageFilter(IMessageFilterUI* filter);
    void RemovePreMessageFilter(IMessageFilterUI* filter);
    void AddMessageFilter(IMessageFilterUI* filter);
    void RemoveMessageFilter(IMessageFilterUI* filter);

    bool SetTimer(CControlUI* control, UINT timerId, UINT elapseMs);
    bool KillTimer(CControlUI* control, UINT timerId);
    void KillTimer(CControlUI* control);

    // A control that leaves the tree: nothing refers to it any more (focus, hover, timers).
    void ReapObjects(CControlUI* control);
    // Destroys the control after the event being handled (from the loop).
    void AddDelayedCleanup(CControlUI* control);
    void AddOptionGroup(const std::wstring& group, CControlUI* control);
    std::vector<CControlUI*> GetOptionGroup(const std::wstring& group) const;
    void RemoveOptionGroup(const std::wstring& group, CControlUI* control);

    // Fonts: a skin's <Font id=... />; index -1 or an unknown index gives the default font.
    void AddFont(int id, const std::wstring& family, int size, bool bold, bool underline, bool italic,
                 bool isDefault = false);
    const UiFont& GetFont(int index) const;
    const UiFont& GetDefaultFont() const;
    // Images by file name (relative to the skin folder) or registered from memory.
    const TImageInfo* GetImage(const std::wstring& name);
    const TImageInfo* GetImageEx(const std::wstring& name) { return GetImage(name); }
    const TImageInfo* AddImage(const std::wstring& name, const UiImage& image, int cx = -1, int cy = -1,
                               bool alpha = true);
    bool RemoveImage(const std::wstring& name);
    void AddDefaultAttributeList(const std::wstring& className, const std::wstring& list);
    std::wstring GetDefaultAttributeList(const std::wstring& className) const;
    void AddStyle(const std::wstring& name, const std::wstring& list);
    std::wstring GetStyle(const std::wstring& name) const;

    // Window attributes from the skin.
    SIZE GetInitSize() const { return m_szInitWindowSize; }
    void SetInitSize(int cx, int cy) { m_szInitWindowSize = {cx, cy}; }
    RECT GetCaptionRect() const { return m_rcCaption; }
    void SetCaptionRect(const RECT& rc) { m_rcCaption = rc; }
    SIZE GetMinInfo() const { return m_szMinWindow; }
    void SetMinInfo(int cx, int cy) { m_szMinWindow = {cx, cy}; }
    // Every attribute of the skin's <Window> element, by name ("escclose", ...).
    void SetWindowAttribute(const std::wstring& name, const std::wstring& value) {
        m_windowAttributes[name] = value;
    }
    std::wstring GetWindowAttribute(const std::wstring& name) const {
        auto it = m_windowAttributes.find(name);
        return it == m_windowAttributes.end() ? std::wstring{} : it->second;
    }

    // Window messages: the filters first, then the manager's own handling.
    bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

    // IKeyboardSink: while an edit has the focus its keys skip the window's own handling.
    bool TakesKeyboardMessage(UINT uMsg, WPARAM wParam) override;
    LRESULT HandleKeyboardMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    void SendEvent(CControlUI* control, int type, POINT pt, WPARAM wParam = 0, LPARAM lParam = 0,
                   wchar_t key = 0);
    UINT CurrentKeyState() const;
    void OnMouseMove(POINT pt);
    void OnMouseLeave();
    void UpdateCursor(POINT pt);
    void OnButtonDown(POINT pt, int type);
    bool IsCaptionPoint(POINT pt, CControlUI* hit) const;
    void OnButtonUp(POINT pt);
    void OnRightButtonDown(POINT pt);
    void OnRightButtonUp(POINT pt);
    void OnMouseWheel(POINT pt, WPARAM wParam);
    void OnKey(UINT uMsg, WPARAM wParam);
    void OnTimer(UINT_PTR id);
    void OnHover();
    void ShowToolTip();
    void HideToolTip();
    void RestartHoverTimer();
    void FlushDelayedCleanups();
    void PostWindowInit();

    HWND m_hWndPaint = 0;
    CControlUI* m_pRoot = nullptr;
    CControlUI* m_pFocus = nullptr;
    CControlUI* m_pEventHover = nullptr;
    CControlUI* m_pEventClick = nullptr;
    CControlUI* m_pEventRClick = nullptr;
    POINT m_ptLastMouse;
    bool m_bUpdateNeeded = true;
    bool m_bInitPosted = false;
    bool m_bCursorSet = false;  // a control chose the cursor during UIEVENT_SETCURSOR
    CTrackingToolTip m_toolTip;
    RECT m_rcLastLayout;
    std::vector<INotifyUI*> m_notifiers;
    std::vector<IMessageFilterUI*> m_preMessageFilters;
    std::vector<IMessageFilterUI*> m_messageFilters;
    struct ControlTimer {
        CControlUI* control;
        UINT id;
    };
    std::map<UINT_PTR, ControlTimer> m_timers;  // window timer id -> control timer
    UINT_PTR m_nextTimerId;
    std::vector<CControlUI*> m_delayedCleanup;
    bool m_bCleanupPosted = false;
    std::shared_ptr<bool> m_alive;
    std::map<std::wstring, std::vector<CControlUI*>> m_optionGroups;
    std::map<int, std::unique_ptr<UiFont>> m_fonts;
    int m_defaultFont = -1;
    std::map<std::wstring, TImageInfo> m_images;
    std::map<std::wstring, std::wstring> m_defaultAttributes;
    std::map<std::wstring, std::wstring> m_styles;
    SIZE m_szInitWindowSize;
    SIZE m_szMinWindow;
    RECT m_rcCaption;
    std::map<std::wstring, std::wstring> m_windowAttributes;
};

}  // namespace UiLib
