#pragma once
// A pop-up menu built from a menu skin (see controls/MenuElement.h), opened at a screen point
// over an owner window. It closes when an item is chosen, on Esc, when the focus goes to a window
// outside the menu and its sub-menus, or with its owner; on every close the notifier hears
// "menuclose" once, with msg.pMenu = the menu and msg.sItemName = the chosen item's name (empty
// when none was chosen). The menu deletes itself afterwards.
#include <map>
#include <string>

#include "uilib/controls/MenuElement.h"
#include "uilib/core/WindowWnd.h"
#include "uilib/manager/PaintManager.h"

namespace UiLib {

class CMenuWnd : public CWindowWnd, public IMenuHost {
public:
    static CMenuWnd* CreateDuiMenu(HWND owner, INotifyUI* notifier = nullptr);

    void SetNotifier(INotifyUI* notifier) { m_pNotifier = notifier; }
    // Items by name; may be called before or after Init.
    void EnableMenuItem(const std::wstring& name, bool enable);
    // Builds the skin and shows the menu at the point (screen coordinates); false when the skin
    // cannot be built (the menu then closes at once, with its "menuclose").
    bool Init(const std::wstring& xml, POINT screenPoint);
    CPaintManagerUI& GetPaintManager() { return m_PaintManager; }
    CMenuWnd* GetSubMenu() const { return m_pSubMenu; }
    std::wstring GetWindowClassName() const override { return L"MenuWnd"; }

    void OnItemHot(CMenuElementUI* item) override;
    void OnItemChosen(CMenuElementUI* item) override;

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    CMenuWnd(HWND owner, INotifyUI* notifier, CMenuWnd* parentMenu);
    bool Show(CControlUI* menuRoot, POINT screenPoint);
    void ApplyEnabledStates();
    void OpenSubMenu(CMenuElementUI* item);
    void CloseSubMenu();
    void CloseAll(const std::wstring& chosen);
    bool IsInChain(HWND hwnd) const;

    CPaintManagerUI m_PaintManager;
    HWND m_hOwner;
    INotifyUI* m_pNotifier;
    CMenuWnd* m_pParentMenu;  // nullptr for the top menu
    CMenuWnd* m_pRoot;        // the top menu
    CMenuWnd* m_pSubMenu = nullptr;
    CMenuElementUI* m_pSubSource = nullptr;
    std::wstring m_sChosen;
    bool m_bClosing = false;
    std::map<std::wstring, bool> m_enabled;
};

}  // namespace UiLib
