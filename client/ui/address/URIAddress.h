#pragma once
// CURIAddress (skin class "CURIAddress", class name "URIAddress"): the address bar above the file view.
// It shows the path of the folder shown as location buttons from the root on the left to the folder on
// the right, the deepest levels first when they do not all fit into the row "HLAddress"; in search mode
// the row ends with the search button. "BtnHome" shows the root. The bar never talks to the service: it
// asks its owner to show a folder, and the arrows open the sub-folder popup, which asks the owner window
// with WM_OPEN_SUBFOLDER. Folders are held as shared nodes. User-interface thread only.
#include <string>

#include "Modules/CloudFolder.h"
#include "client/ui/address/LocationButton.h"
#include "client/ui/view/FileViewOwner.h"
#include "uilib/controls/Button.h"
#include "uilib/layout/HorizontalLayout.h"

class CURIAddress : public UiLib::CHorizontalLayoutUI {
public:
    std::wstring GetClass() const override { return L"URIAddress"; }
    void* GetInterface(const std::wstring& name) override;
    void DoInit() override;

    void SetOwner(IFileViewOwner* owner) { m_pOwner = owner; }
    IFileViewOwner* GetOwner() const { return m_pOwner; }
    // How labels are measured (tests give a fixed width per character).
    void SetLabelMeasurer(LabelMeasurer measure) { m_measure = std::move(measure); }

    // The path of the folder; nothing without a folder, or for the folder already shown outside search.
    void ShowPath(const CloudFolderPtr& folder);
    // The path of the folder searched in, followed by the search button.
    void ShowSearchPath(const CloudFolderPtr& folder, const std::wstring& text);

    bool IsSearchMode() const { return m_bSearchMode; }
    UiLib::CContainerUI* GetButtonRow() const { return m_pRow; }

private:
    void FillRow(const CloudFolderPtr& folder);
    bool OnHomeClick(UiLib::TNotifyUI& msg);

    UiLib::CContainerUI* m_pRow = nullptr;
    UiLib::CButtonUI* m_pHome = nullptr;
    CloudFolderPtr m_folder;
    IFileViewOwner* m_pOwner = nullptr;
    int m_usedWidth = 0;
    bool m_bSearchMode = false;
    LabelMeasurer m_measure;
};
