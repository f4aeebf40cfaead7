// The header's top menu (web drive, recycle bin, switch account, log out) and the web pages that open
// signed in: the addresses carry the user's token, so they are only handed to the browser opener, which
// never logs them and starts the browser with the address as one argument.
#include "Modules/UserModule.h"
#include "client/ui/login/RememberedLogin.h"
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/mainframe/MainFrameControls.h"
#include "client/ui/web/SignedWebLogin.h"
#include "common/IniFile.h"
#include "common/ServiceSettings.h"

namespace {

constexpr wchar_t kTopMenuSkin[] = L"TopMenu.xml";
constexpr int kTopMenuDrop = 24;  // the menu opens this far below the menu button's top edge
constexpr char kRecycleBinRedirect[] = "/?redirect=%23recycle%2findex";
constexpr char kFreeQuotaRedirect[] = "/?redirect=%23free-quota%2Findex";
constexpr char kSecurityPage[] = "/new/v2/security/show.do";

}  // namespace

void CMainFrame::OnMenuClick() {
    if (m_pTopMenu != nullptr || m_controls->menu == nullptr) {
        return;
    }
    const UiLib::RECT& button = m_controls->menu->GetPos();
    UiLib::POINT point{button.left, button.top + kTopMenuDrop};
    UiLib::ClientToScreen(GetHWND(), point);
    m_pTopMenu = UiLib::CMenuWnd::CreateDuiMenu(GetHWND(), this);
    // A menu that cannot be built closes at once (its "menuclose" forgets it).
    if (!m_pTopMenu->Init(GetSkinFolder() + kTopMenuSkin, point)) {
        m_pTopMenu = nullptr;
    }
}

void CMainFrame::OnTopMenuCommand(const std::wstring& item) {
    const auto settings = GetServiceSettings();
    if (item == L"0" && settings != nullptr) {
        OpenSignedWebPage(settings->webDriveSite);
    } else if (item == L"1" && settings != nullptr) {
        OpenSignedWebPage(settings->webDriveSite + kRecycleBinRedirect);
    } else if (item == L"2") {
        Relogin();
    } else if (item == L"3") {
        LogOut();
    }
}

void CMainFrame::OpenSignedWebPage(const std::string& redirect) {
    const stUserInfo user = CUserModule::GetInstance()->GetUserInfo();
    OpenSignedWebLogin(redirect, user.userToken, user.userId);
}

void CMainFrame::OnActivityClick() {
    if (const auto settings = GetServiceSettings()) {
        OpenSignedWebPage(HttpsAddress(settings->serviceWebSite) + kFreeQuotaRedirect);
    }
}

void CMainFrame::OnNameAuthClick() {
    if (const auto settings = GetServiceSettings()) {
        OpenSignedWebPage(settings->accountSite + kSecurityPage);
    }
}

void CMainFrame::LogOut() {
    // Only a close that goes ahead forgets the sign-in; "no" to the close question changes nothing.
    if (!ConfirmClose()) {
        return;
    }
    ForgetSignInChoices(GetSettingsFilePath());
    IWindowBase::Close(UiLib::IDOK);
}
