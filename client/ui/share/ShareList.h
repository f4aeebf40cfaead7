#pragma once
// The share manager's list: one CSharedItem row per share link, built from "SharedItem.xml", and the rows'
// context menu ("ShareMenu.xml": item "0" cancels the share, "1" copies its link). Only one menu is open at
// a time; the row it acts on is the row last right-clicked, remembered by its share id, so a row that a
// refresh or a cancel took away meanwhile is never touched.
#include <string>

#include "Modules/Records/SessionRecords.h"
#include "uilib/UiLib.h"

class CSharedItem;
class CSharedWnd;

class CShareList : public UiLib::CListUI, public UiLib::IDialogBuilderCallback, public UiLib::INotifyUI {
public:
    explicit CShareList(CSharedWnd& window);
    ~CShareList() override;

    // "ShareListItem" builds a row of this list, "MyTextUI" a text whose tooltip is its text.
    UiLib::CControlUI* CreateControl(const std::wstring& pstrClass) override;
    // "menuclose" of the list's own menu.
    void Notify(UiLib::TNotifyUI& msg) override;

    // Builds a row for the entry and appends it; nothing when the skin gives no row.
    void AddItem(const SharedInfo& entry);
    // The row of the share, or null.
    CSharedItem* FindRow(int shareId) const;

    // Opens the menu at the point (the window's client coordinates) unless one is open; either way the
    // menu's choice applies to this row.
    void ShowItemMenu(const CSharedItem& row, UiLib::POINT point);
    // What the rows ask of the window.
    void CancelShare(int shareId);
    bool IsMenuOpen() const { return m_pMenu != nullptr; }

private:
    void OnMenuItem(const std::wstring& item);

    CSharedWnd& m_window;
    UiLib::CMenuWnd* m_pMenu = nullptr;  // the open menu; it tells its close before it goes
    int m_menuShareId = 0;               // the row the menu acts on
    bool m_hasMenuRow = false;
};
