#pragma once
// The promotion panel (skin class "GuideActivity", skin "GuideActivity.xml"), built by the main window's
// control factory and laid over the main window. It shows which of the service's five promotion
// activities the user has done ("BtnState1".."BtnState6" to do, "BtnState10".."BtnState60" done; the third
// pair has no flag and keeps the skin's state) and offers to sign in on the web ("BtnLoginWeb"), to
// invite friends ("BtnAskFriend"), to open the shop ("BtnCoin") and to close the panel ("BtnIKown").
#include <functional>

#include "Modules/UserInfo.h"
#include "uilib/UiLib.h"

class CActivityUI : public UiLib::CContainerUI {
public:
    // What the panel reads of the signed-in user: by default the session's copy (CUserModule).
    using UserInfoSource = std::function<stUserInfo()>;
    static stUserInfo SessionUserInfo();

    // mainWindow: the parent of the invite box.
    explicit CActivityUI(HWND mainWindow, UserInfoSource userInfo = &SessionUserInfo);

    std::wstring GetClass() const override { return L"UIActivity"; }
    void* GetInterface(const std::wstring& name) override;
    // The base's initialisation, then the controls, the activity states and the buttons.
    void DoInit() override;

    // The redirect of the coin button: the shop's page of the offer.
    static std::string ShopRedirect(const std::string& shopSite);

private:
    void FindControls();
    void ShowActivityStates(const stUserInfo& user);
    void BindButtons();
    bool OnBtnLoginWeb(UiLib::TNotifyUI& msg);
    bool OnBtnAskFriend(UiLib::TNotifyUI& msg);
    bool OnBtnCoin(UiLib::TNotifyUI& msg);
    bool OnBtnIKown(UiLib::TNotifyUI& msg);
    void OpenSignedWebLoginFor(const std::string& redirect);

    static constexpr int kActivities = 6;
    UiLib::CControlUI* m_pToDo[kActivities] = {};  // BtnState1..BtnState6
    UiLib::CControlUI* m_pDone[kActivities] = {};  // BtnState10..BtnState60
    UiLib::CControlUI* m_pBtnLoginWeb = nullptr;
    UiLib::CControlUI* m_pBtnAskFriend = nullptr;
    UiLib::CControlUI* m_pBtnCoin = nullptr;
    UiLib::CControlUI* m_pBtnIKown = nullptr;
    HWND m_mainWindow;
    UserInfoSource m_userInfo;
};
