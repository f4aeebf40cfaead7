#pragma once
// CLocationButton ("LocationButton", skin "LcaotionButton.xml"): one level of the address bar's path, a
// name ("BtnCurPath") that opens the level's folder and an arrow ("BtnChildPath") that opens the popup of
// its sub-folders; or, without a folder, the search button that shows the search text. The button is as
// wide as its label plus 12 pixels, at most 100 (longer names end with an ellipsis).
#include <functional>
#include <string>

#include "Modules/CloudFolder.h"
#include "uilib/controls/Button.h"
#include "uilib/layout/HorizontalLayout.h"
#include "uilib/manager/PaintManager.h"

class CURIAddress;

// Measures a label's width in pixels; an empty function measures with the name button's font.
using LabelMeasurer = std::function<int(const std::wstring& label)>;

class CLocationButton : public UiLib::CHorizontalLayoutUI {
public:
    static constexpr int kLabelMargin = 12;
    static constexpr int kMaxWidth = 100;

    // A button for one level, attached to the manager and as wide as its label needs.
    static CLocationButton* CreateFolderButton(UiLib::CPaintManagerUI* manager, const CloudFolderPtr& folder,
                                               CURIAddress* owner, const LabelMeasurer& measure);
    // The search button: "搜索", a blank and the text in double quotes; it reacts to no click.
    static CLocationButton* CreateSearchButton(UiLib::CPaintManagerUI* manager, const std::wstring& text,
                                               const LabelMeasurer& measure);

    std::wstring GetClass() const override { return L"LocationButton"; }
    void* GetInterface(const std::wstring& name) override;
    void DoInit() override;

    int GetButtonWidth() const { return m_width; }
    std::wstring GetLabel() const;
    const CloudFolderPtr& GetFolder() const { return m_folder; }

private:
    static CLocationButton* Build(UiLib::CPaintManagerUI* manager);
    void Attach(UiLib::CPaintManagerUI* manager);
    void SetLabel();
    int Measure(const std::wstring& label) const;
    bool OnCurPathClick(UiLib::TNotifyUI& msg);
    bool OnChildPathClick(UiLib::TNotifyUI& msg);

    int m_width = 0;
    std::wstring m_label;
    UiLib::CButtonUI* m_pName = nullptr;
    UiLib::CButtonUI* m_pArrow = nullptr;
    CURIAddress* m_pOwner = nullptr;
    CloudFolderPtr m_folder;
    LabelMeasurer m_measure;
    bool m_bInitialised = false;
};

// The dialog builder's callback of "LcaotionButton.xml": "LocationButton" gives a new button.
class CLocationButtonFactory : public UiLib::IDialogBuilderCallback {
public:
    UiLib::CControlUI* CreateControl(const std::wstring& className) override;
};
