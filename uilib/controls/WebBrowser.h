#pragma once
// An embedded web page. The backend shows it (the headless backend records each navigation and
// reports it complete); the event handler hears about completed navigations.
#include <memory>

#include "uilib/controls/Control.h"

namespace UiLib {

class IWebView;

// What a page host may be asked for (kept for handlers written against it; the desktop backend
// passes the flags to its web view where they mean something).
struct DOCHOSTUIINFO {
    UINT cbSize = 0;
    UINT dwFlags = 0;
    UINT dwDoubleClick = 0;
};

class CWebBrowserEventHandler {
public:
    virtual ~CWebBrowserEventHandler() = default;
    virtual void BeforeNavigate2(const std::wstring& /*url*/) {}
    virtual void NavigateComplete2(const std::wstring& /*url*/) {}
    virtual bool GetHostInfo(DOCHOSTUIINFO* /*info*/) { return false; }
    virtual bool GetExternal(void** external) {
        if (external != nullptr) {
            *external = nullptr;
        }
        return false;
    }
};

class CWebBrowserUI : public CControlUI {
public:
    CWebBrowserUI();
    ~CWebBrowserUI() override;
    std::wstring GetClass() const override { return L"WebBrowserUI"; }
    void* GetInterface(const std::wstring& name) override;

    void SetWebBrowserEventHandler(CWebBrowserEventHandler* handler) { m_pEventHandler = handler; }
    CWebBrowserEventHandler* GetWebBrowserEventHandler() const { return m_pEventHandler; }
    void Navigate(const std::wstring& url);
    void SetHomePage(const std::wstring& url) { m_sHomePage = url; }
    std::wstring GetHomePage() const { return m_sHomePage; }
    void NavigateHomePage() { Navigate(m_sHomePage); }
    void SetAutoNavigation(bool autoNavigate) { m_bAutoNavigate = autoNavigate; }
    const DOCHOSTUIINFO& GetHostInfo() const { return m_hostInfo; }

    void DoInit() override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

private:
    IWebView* View();

    std::unique_ptr<IWebView> m_view;
    CWebBrowserEventHandler* m_pEventHandler = nullptr;
    std::wstring m_sHomePage;
    bool m_bAutoNavigate = false;
    DOCHOSTUIINFO m_hostInfo;
    std::shared_ptr<bool> m_alive;
};

}  // namespace UiLib
