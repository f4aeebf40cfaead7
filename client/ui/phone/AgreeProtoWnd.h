#pragma once
// The agreement dialog of a held-back sign-in: shows the user agreement of the web drive site in an
// embedded page and asks for consent. Modal results: 1 agreed (IsAgreed()), 2 refused, 8 closed. The
// owner keeps the object, reads IsAgreed() after the modal run and then sends the agreement.
#include <memory>
#include <string>

#include "client/ui/phone/CustomWebEventHandler.h"
#include "uilib/UiLib.h"

class CAgreeProtoWnd : public UiLib::IWindowBase {
public:
    static constexpr UiLib::UINT_PTR TIMER_LOAD_PAGE = 1008;  // 10 ms after "windowinit"

    CAgreeProtoWnd();
    ~CAgreeProtoWnd() override;

    bool IsAgreed() const { return m_bAgreed; }
    // The page the dialog loads: the web drive site's "/agreement", or the skin's home page.
    const std::wstring& GetAgreementAddress() const { return m_strAgreementUrl; }

    std::wstring GetWindowClassName() const override { return L"CAgreeProtoWnd"; }
    std::wstring GetSkinFolder() override;
    std::wstring GetSkinFile() override { return L"AgreeRegisterProtoWnd.xml"; }
    void Notify(UiLib::TNotifyUI& msg) override;

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    void OnWindowInit();
    void TakeHomePage();
    void LoadPage();
    void ForgetPage();

    UiLib::CWebBrowserUI* m_pWebBrowser = nullptr;  // "ie"
    std::unique_ptr<CCustomWebEventHandler> m_pEventHandler;
    bool m_bAgreed = false;
    std::wstring m_strAgreementUrl;
};

// True when the home page names a web address ("http" at its start, in any case).
bool IsWebAddress(const std::wstring& homePage);
