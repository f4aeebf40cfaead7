#pragma once
// The main window's skin with the panels' factory, as CMainFrame::CreateControl makes them: the guide
// and the promotion panel (which reads the given user), and plain containers for the main window's own
// controls, which are not under test here.
#include <string>
#include <utility>

#include "client/ui/SkinFolder.h"
#include "client/ui/guide/ActivityUI.h"
#include "client/ui/guide/GuideUI.h"
#include "uilib/UiLib.h"

namespace client_ui_test {

class PanelHost : public UiLib::IWindowBase {
public:
    explicit PanelHost(CActivityUI::UserInfoSource user) : m_user(std::move(user)) {}
    std::wstring GetWindowClassName() const override { return L"PanelHost"; }
    std::wstring GetSkinFolder() override { return ::GetSkinFolder(); }
    std::wstring GetSkinFile() override { return L"MainFrame.xml"; }
    UiLib::CControlUI* CreateControl(const std::wstring& cls) override {
        if (cls == L"Guide") {
            return new CGuideUI;
        }
        if (cls == L"GuideActivity") {
            return new CActivityUI(m_hWnd, m_user);
        }
        return cls == L"CURIAddress" || cls == L"IconView" ? new UiLib::CContainerUI : nullptr;
    }
    // Lays the panel of the skin over the window, as CMainFrame::ShowGuides does.
    UiLib::CControlUI* AddPanel(const std::wstring& skin) {
        UiLib::CDialogBuilder builder;
        UiLib::CControlUI* panel = builder.Create(skin, this, &m_PaintManager);
        static_cast<UiLib::CContainerUI*>(m_PaintManager.GetRoot())->Add(panel);
        return panel;
    }

private:
    CActivityUI::UserInfoSource m_user;
};

}  // namespace client_ui_test
