/*
 * The promotion panel's behaviour. DoInit looks up the six to-do/done control pairs and the four
 * buttons, flips the pairs whose session flags are set, and binds each button it found to its
 * click handler. The user record is read through the injected source at each use. The activity
 * states therefore reflect the moment of initialisation, while the invite link, token and id are
 * the ones current at the click. The web sign-in and shop buttons both end in
 * OpenSignedWebLoginFor. The invite box is posted to run after the click, and the close button
 * takes the panel out of its parent.
 */
#include "client/ui/guide/ActivityUI.h"

#include <string>

#include "Modules/UserModule.h"
#include "client/ui/guide/RemoveSelf.h"
#include "client/ui/msgbox/MsgWnd.h"
#include "client/ui/web/SignedWebLogin.h"
#include "common/ServiceSettings.h"

namespace {

// The offer page's path, appended as it stands to the shop site's https address.
constexpr char kShopOfferPage[] = "/page/detail.do?pid=135";

}  // namespace

stUserInfo CActivityUI::SessionUserInfo() {
    return CUserModule::GetInstance()->GetUserInfo();
}

// Plain concatenation with no separator handling: the path already begins with '/'.
std::string CActivityUI::ShopRedirect(const std::string& shopSite) {
    return HttpsAddress(shopSite) + kShopOfferPage;
}

// The default source, SessionUserInfo, asks CUserModule for a fresh copy on every call.
CActivityUI::CActivityUI(HWND mainWindow, UserInfoSource userInfo)
    : m_mainWindow(mainWindow), m_userInfo(std::move(userInfo)) {}

void* CActivityUI::GetInterface(const std::wstring& name) {
    return name == L"UIActivity" ? this : CContainerUI::GetInterface(name);
}

void CActivityUI::DoInit() {
    // The base runs first so the panel is initialised before its sub-controls are looked up;
    // states and bindings both need the pointers FindControls sets.
    CContainerUI::DoInit();
    FindControls();
    ShowActivityStates(m_userInfo());
    BindButtons();
}

void CActivityUI::FindControls() {
    for (int n = 0; n < kActivities; ++n) {
        // Activity n uses "BtnState<n+1>" for to-do and "BtnState<(n+1)*10>" for done, e.g. n = 2
        // gives BtnState3 and BtnState30. A control the skin lacks stays null and is skipped
        // later.
        m_pToDo[n] = FindSubControl(L"BtnState" + std::to_wstring(n + 1));
        m_pDone[n] = FindSubControl(L"BtnState" + std::to_wstring((n + 1) * 10));
    }
    m_pBtnLoginWeb = FindSubControl(L"BtnLoginWeb");
    m_pBtnAskFriend = FindSubControl(L"BtnAskFriend");
    m_pBtnCoin = FindSubControl(L"BtnCoin");
    m_pBtnIKown = FindSubControl(L"BtnIKown");
}

// The five flags in the session's order (upload, share, web sign-in, invite, score) belong to the
// activities 1, 2, 4, 5 and 6; a set flag shows "done" in place of "to do".
void CActivityUI::ShowActivityStates(const stUserInfo& user) {
    const struct {
        bool done;
        int activity;  // index into the pairs
    } flags[] = {{user.uploadOffer, 0},
                 {user.shareOffer, 1},
                 {user.webLoginOffer, 3},
                 {user.inviteOffer, 4},
                 {user.scoreOffer, 5}};
    for (const auto& flag : flags) {
        // An unset flag changes nothing, so both controls of that pair keep the skin's visibility.
        if (!flag.done) {
            continue;
        }
        if (UiLib::CControlUI* done = m_pDone[flag.activity]) {
            done->SetVisible(true);
        }
        if (UiLib::CControlUI* toDo = m_pToDo[flag.activity]) {
            toDo->SetVisible(false);
        }
    }
}

void CActivityUI::BindButtons() {
    const struct {
        UiLib::CControlUI* button;
        bool (CActivityUI::*handler)(UiLib::TNotifyUI&);
    } buttons[] = {{m_pBtnLoginWeb, &CActivityUI::OnBtnLoginWeb},
                   {m_pBtnAskFriend, &CActivityUI::OnBtnAskFriend},
                   {m_pBtnCoin, &CActivityUI::OnBtnCoin},
                   {m_pBtnIKown, &CActivityUI::OnBtnIKown}};
    for (const auto& entry : buttons) {
        // A button missing from the skin gets no handler; the others are still bound.
        if (entry.button != nullptr) {
            entry.button->OnNotify += UiLib::MakeDelegate(this, entry.handler, L"click");
        }
    }
}

bool CActivityUI::OnBtnLoginWeb(UiLib::TNotifyUI&) {
    // Without service settings nothing opens, yet the click is still reported handled.
    if (const auto settings = GetServiceSettings()) {
        OpenSignedWebLoginFor(HttpsAddress(settings->serviceWebSite));
    }
    return true;
}

bool CActivityUI::OnBtnAskFriend(UiLib::TNotifyUI&) {
    // The box runs a loop of its own: it runs after this click, and touches nothing of the panel.
    const std::string link = m_userInfo().inviteLink;
    const HWND parent = m_mainWindow;
    UiLib::PostTask([link, parent] {
        if (::IsWindow(parent)) {
            ShowMsgWnd(L"InviteWnd.xml", link, "", 0, parent);
        }
    });
    return true;
}

bool CActivityUI::OnBtnCoin(UiLib::TNotifyUI&) {
    if (const auto settings = GetServiceSettings()) {
        OpenSignedWebLoginFor(ShopRedirect(settings->shopSite));
    }
    return true;
}

void CActivityUI::OpenSignedWebLoginFor(const std::string& redirect) {
    // The record is read at click time, so the token and id are the current session's.
    const stUserInfo user = m_userInfo();
    OpenSignedWebLogin(redirect, user.userToken, user.userId);
}

bool CActivityUI::OnBtnIKown(UiLib::TNotifyUI&) {
    // The parent deletes the panel after this click, so only the return follows.
    RemoveFromParent(*this);
    return true;
}
