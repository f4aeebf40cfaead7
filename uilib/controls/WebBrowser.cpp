/*
 * Embeds a backend web view that is created only when first needed, once the control's manager has
 * a paint window, and keeps the view's bounds and visibility in step with the control. Navigate
 * calls the handler's BeforeNavigate2 first, and the view's completion callback later reaches
 * NavigateComplete2. A shared flag that the destructor clears stops that callback from using the
 * control after it is gone.
 */
#include "uilib/controls/WebBrowser.h"

#include "uilib/core/UiBackend.h"
#include "uilib/core/UiString.h"
#include "uilib/manager/PaintManager.h"

namespace UiLib {

CWebBrowserUI::CWebBrowserUI() : m_alive(std::make_shared<bool>(true)) {}

CWebBrowserUI::~CWebBrowserUI() {
    *m_alive = false;
    m_view.reset();
}

void* CWebBrowserUI::GetInterface(const std::wstring& name) {
    return name == L"WebBrowser" ? this : CControlUI::GetInterface(name);
}

IWebView* CWebBrowserUI::View() {
    // With no manager or paint window there is no view yet, and callers get nullptr.
    if (!m_view && m_pManager != nullptr && m_pManager->GetPaintWindow() != 0) {
        // The callback holds only a weak reference, so it sees the flag go false or disappear once
        // the control is gone.
        std::weak_ptr<bool> alive = m_alive;
        m_view = GetUiBackend().CreateWebView(m_pManager->GetPaintWindow(),
                                              [this, alive](const std::wstring& url) {
                                                  auto flag = alive.lock();
                                                  if (flag && *flag && m_pEventHandler != nullptr) {
                                                      m_pEventHandler->NavigateComplete2(url);
                                                  }
                                              });
        // cbSize is set before the handler is given the struct to fill.
        m_hostInfo.cbSize = sizeof(DOCHOSTUIINFO);
        if (m_pEventHandler != nullptr) {
            m_pEventHandler->GetHostInfo(&m_hostInfo);
        }
        // SetPos and SetVisible may have run before the view existed, so the current bounds and
        // visibility are pushed to it now.
        m_view->SetBounds(m_rcItem);
        m_view->SetVisible(IsVisible());
    }
    return m_view.get();
}

void CWebBrowserUI::Navigate(const std::wstring& url) {
    // Empty URLs are ignored without telling the handler.
    if (url.empty()) {
        return;
    }
    if (m_pEventHandler != nullptr) {
        // The handler hears about the navigation even when no view can be created yet.
        m_pEventHandler->BeforeNavigate2(url);
    }
    if (IWebView* view = View()) {
        view->Navigate(url);
    }
}

void CWebBrowserUI::DoInit() {
    // Auto-navigation happens only here, so setting "autonavi" after initialisation does not
    // navigate.
    if (m_bAutoNavigate && !m_sHomePage.empty()) {
        NavigateHomePage();
    }
}

void CWebBrowserUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    if (m_view) {
        m_view->SetBounds(rc);
    }
}

void CWebBrowserUI::SetVisible(bool visible) {
    CControlUI::SetVisible(visible);
    if (m_view) {
        // The view follows whatever IsVisible() reports once the base has applied the change.
        m_view->SetVisible(IsVisible());
    }
}

void CWebBrowserUI::SetInternVisible(bool visible) {
    CControlUI::SetInternVisible(visible);
    if (m_view) {
        m_view->SetVisible(IsVisible());
    }
}

void CWebBrowserUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"homepage") {
        SetHomePage(value);
    } else if (name == L"autonavi") {
        SetAutoNavigation(ParseBool(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

}  // namespace UiLib
