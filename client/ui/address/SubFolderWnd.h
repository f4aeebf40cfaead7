#pragma once
// CSubFolderWnd ("SubFolderWnd", skin "SubFolderWnd.xml"): the small list of a folder's sub-folders that
// an address-bar arrow opens. Choosing one posts WM_OPEN_SUBFOLDER to the owner window and closes the
// popup; losing the focus closes it without a message; a folder without sub-folders opens none. The popup
// holds the folders as shared nodes and deletes itself when it is gone. User-interface thread only.
#include <vector>

#include "Modules/CloudFolder.h"
#include "uilib/controls/List.h"
#include "uilib/window/WindowBase.h"

class CSubFolderWnd : public UiLib::IWindowBase {
public:
    static constexpr int kWidth = 104;
    static constexpr int kRowHeight = 30;
    static constexpr int kMaxListHeight = 302;  // ten rows; more scroll
    static constexpr int kFrame = 2;

    // The popup's size for that many rows.
    static UiLib::SIZE PopupSize(int rows);

    CSubFolderWnd(HWND owner, CloudFolderPtr folder, UiLib::POINT screenPoint);

    std::wstring GetWindowClassName() const override { return L"SubFolderWnd"; }
    std::wstring GetSkinFolder() override;
    std::wstring GetSkinFile() override { return L"SubFolderWnd.xml"; }
    void Init() override;
    void Notify(UiLib::TNotifyUI& msg) override;

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    void FillList();

    HWND m_owner;
    UiLib::POINT m_point;
    UiLib::CListUI* m_pList = nullptr;
    CloudFolderPtr m_folder;
    std::vector<CloudFolderPtr> m_subFolders;
};

// Opens the popup of the folder's sub-folders at x, y (client coordinates of the owner window); answers
// the popup's window, 0 when none was made.
HWND ShowSubFolderPopup(const CloudFolderPtr& folder, int x, int y, HWND owner);
