#pragma once
// The agreement dialog's page handler: the page is kept out of sight until the agreement itself has
// loaded (the first completed navigation is the blank page that comes before it), the page host is
// asked for a plain dialog look, and the page gets no object of the program to call.
#include "uilib/controls/WebBrowser.h"

class CCustomWebEventHandler : public UiLib::CWebBrowserEventHandler {
public:
    // Host flags: DOCHOSTUIFLAG_DIALOG, DISABLE_HELP_MENU, NO3DBORDER, SCROLL_NO, THEME, NO3DOUTERBORDER.
    static constexpr UINT kHostFlags = 0x24000F;
    static constexpr UINT kHostInfoSize = 20;

    explicit CCustomWebEventHandler(UiLib::CWebBrowserUI* web) : m_pWeb(web) {}

    // Counts the completed navigations of this dialog; from the second on the page is shown.
    void NavigateComplete2(const std::wstring& url) override;
    bool GetHostInfo(UiLib::DOCHOSTUIINFO* info) override;
    // The page gets no external object: answered as not supported.
    bool GetExternal(void** external) override;

    int CompletedNavigations() const { return m_nCompleted; }

private:
    UiLib::CWebBrowserUI* m_pWeb;
    int m_nCompleted = 0;
};
