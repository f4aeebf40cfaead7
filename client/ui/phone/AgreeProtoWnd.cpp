/*
 * Loads the agreement page into the embedded browser shortly after the window is built and records
 * consent: BtnOK sets the agreed flag and closes with IDOK, and BtnCancel closes with IDCANCEL.
 * The event handler is owned here and detached from the browser before it is freed.
 */
#include "client/ui/phone/AgreeProtoWnd.h"

#include <cwctype>

#include "client/ui/ControlAccess.h"
#include "client/ui/SkinFolder.h"
#include "client/ui/web/WebPage.h"
#include "common/TextConvert.h"
#include "platform/Shell.h"

namespace {

constexpr char kAgreementPath[] = "/agreement";
constexpr UINT kLoadPageDelayMs = 10;
constexpr wchar_t kBlankPage[] = L"about:blank";

}  // namespace

bool IsWebAddress(const std::wstring& homePage) {
    static constexpr wchar_t kScheme[] = L"http";
    if (homePage.size() < 4) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (std::towlower(homePage[i]) != static_cast<wint_t>(kScheme[i])) {
            return false;
        }
    }
    return true;
}

// Starts from the site's "/agreement" address; a home page in the skin may replace it at
// "windowinit".
CAgreeProtoWnd::CAgreeProtoWnd() : m_strAgreementUrl(ToWString(WebDriveSitePage(kAgreementPath))) {}

CAgreeProtoWnd::~CAgreeProtoWnd() {
    ForgetPage();
}

std::wstring CAgreeProtoWnd::GetSkinFolder() {
    return ::GetSkinFolder();
}

void CAgreeProtoWnd::Notify(UiLib::TNotifyUI& msg) {
    IWindowBase::Notify(msg);
    if (msg.sType == L"windowinit") {
        OnWindowInit();
    } else if (msg.sType == L"click" && msg.pSender != nullptr) {
        const std::wstring name = msg.pSender->GetName();
        if (name == L"BtnOK") {
            // The flag is set before Close so that the owner can read it after the modal run.
            m_bAgreed = true;
            Close(UiLib::IDOK);
        } else if (name == L"BtnCancel") {
            Close(UiLib::IDCANCEL);
        }
    }
}

void CAgreeProtoWnd::OnWindowInit() {
    m_pWebBrowser = FindControlAs<UiLib::CWebBrowserUI>(m_PaintManager, L"ie");
    if (m_pWebBrowser != nullptr) {
        m_pEventHandler = std::make_unique<CCustomWebEventHandler>(m_pWebBrowser);
        m_pWebBrowser->SetWebBrowserEventHandler(m_pEventHandler.get());
        TakeHomePage();
    }
    // The timer is set even without a browser; LoadPage stops it on its first tick, so the page
    // loads once.
    SetTimer(TIMER_LOAD_PAGE, kLoadPageDelayMs);
    BringToFront();
}

void CAgreeProtoWnd::TakeHomePage() {
    const std::wstring homePage = m_pWebBrowser->GetHomePage();
    if (homePage.empty()) {
        return;
    }
    if (IsWebAddress(homePage)) {
        m_strAgreementUrl = homePage;
    } else {
        // A page shipped with the program: its name is taken relative to the program's folder.
        const std::wstring path = UiLib::CPaintManagerUI::GetInstancePath() + homePage;
        m_strAgreementUrl = ToWString(LocalFileAddress(WStringToString(path)));
    }
}

void CAgreeProtoWnd::LoadPage() {
    KillTimer(TIMER_LOAD_PAGE);
    if (m_pWebBrowser == nullptr) {
        return;
    }
    m_pWebBrowser->Navigate(kBlankPage);
    m_pWebBrowser->Navigate(m_strAgreementUrl);
}

LRESULT CAgreeProtoWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The load timer is consumed here and not passed to the base.
    if (uMsg == UiLib::WM_TIMER && wParam == TIMER_LOAD_PAGE) {
        LoadPage();
        return 0;
    }
    if (uMsg == UiLib::WM_DPICHANGED) {
        CenterWindow();
    }
    return IWindowBase::HandleMessage(uMsg, wParam, lParam);
}

void CAgreeProtoWnd::ForgetPage() {
    // Detaching before the reset leaves the browser no pointer to the freed handler. A second call
    // finds both cleared and does nothing.
    if (m_pWebBrowser != nullptr) {
        m_pWebBrowser->SetWebBrowserEventHandler(nullptr);
        m_pWebBrowser = nullptr;
    }
    m_pEventHandler.reset();
}

void CAgreeProtoWnd::OnFinalMessage(HWND hWnd) {
    ForgetPage();
    IWindowBase::OnFinalMessage(hWnd);
}
