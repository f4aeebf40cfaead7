// The main window's top menu and header links: the menu opens under its button, its web pages open
// signed in without the address reaching the log, and log out forgets the sign-in only when the window
// really closes.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "MainFrameCommandTestBed.h"
#include "client/ui/web/SignedWebLogin.h"
#include "common/IniFile.h"
#include "common/Log.h"
#include "common/ServiceSettings.h"
#include "common/UrlEncode.h"
#include "uilib/window/MenuWnd.h"

namespace {

using main_frame_command_test::MainFrameCommandTest;

// Opens the top menu through its button and picks its entries by clicking inside the menu window.
class MainFrameTopMenuTest : public MainFrameCommandTest {
protected:
    // The menu takes the focus when it opens, so the focused window is taken as the menu; the
    // result is null if that window is not a CMenuWnd.
    UiLib::CMenuWnd* OpenTopMenu() {
        ClickControl(L"BtnMenu");
        return dynamic_cast<UiLib::CMenuWnd*>(UiLib::FindWindowObject(UiLib::GetFocus()));
    }
    void Choose(UiLib::CMenuWnd* menu, int item) {
        // Clicks at x 40 and y 4 + 28 * item + 14, the middle of a 28-pixel row below a 4-pixel
        // offset; item 3 gives y 102.
        ui.Click(menu->GetHWND(), 40, 4 + 28 * item + 14);
        ui.PumpUntilIdle();
    }
};

// Every log line of every thread, kept where the threads can still reach it after the test.
struct LogLines {
    // Guards the lines, since the capture can be called from any thread.
    std::mutex lock;
    std::vector<std::string> lines;
};

TEST_F(MainFrameTopMenuTest, TheMenuOpensUnderItsButtonAndItsPagesOpenSignedInWithoutBeingLogged) {
    Open();
    auto log = std::make_shared<LogLines>();
    SetCloudLogCapture([log](const std::string& line) {
        std::lock_guard<std::mutex> guard(log->lock);
        log->lines.push_back(line);
    });
    const auto settings = GetServiceSettings();
    ASSERT_NE(settings, nullptr);
    const stUserInfo user = CUserModule::GetInstance()->GetUserInfo();
    ASSERT_FALSE(user.userToken.empty());
    // Every opened page must start with this sign-on address, followed by its encoded redirect.
    const std::string signOn = settings->accountSite + "/new/agent/login.do?app_id=orvane_api&redirect_url=";

    UiLib::CMenuWnd* menu = OpenTopMenu();
    ASSERT_NE(menu, nullptr);
    const UiLib::RECT button = Control(L"BtnMenu")->GetPos();
    const UiLib::RECT frame = UiLib::GetWindowRect(Window());
    const UiLib::RECT placed = UiLib::GetWindowRect(menu->GetHWND());
    // The menu's screen position is the frame's corner plus the button's position, 24 pixels
    // lower.
    EXPECT_EQ(placed.left, frame.left + button.left);
    EXPECT_EQ(placed.top, frame.top + button.top + 24);
    Choose(menu, 0);
    Choose(OpenTopMenu(), 1);
    // Both links are shown first so they can be clicked; the four clicks produce the pages in the
    // order of redirects.
    Control(L"LblActivity")->SetVisible(true);
    Control(L"nameauth")->SetVisible(true);
    ui.PumpUntilIdle();
    ClickControl(L"LblActivity");
    ClickControl(L"nameauth");

    const std::string redirects[] = {
        settings->webDriveSite,
        settings->webDriveSite + "/?redirect=%23recycle%2findex",
        HttpsAddress(settings->serviceWebSite) + "/?redirect=%23free-quota%2Findex",
        settings->accountSite + "/new/v2/security/show.do",
    };
    ASSERT_EQ(webPages.size(), std::size(redirects));
    for (std::size_t n = 0; n < webPages.size(); ++n) {
        // rfind from position 0 returns 0 only if the page starts with the prefix.
        EXPECT_EQ(webPages[n].rfind(signOn + UrlEncode(redirects[n]) + "&timestamp=", 0), 0u) << webPages[n];
        EXPECT_NE(webPages[n].find("&token=" + user.userToken + "&uid=10001&sign="), std::string::npos);
    }
    std::lock_guard<std::mutex> guard(log->lock);
    // The token appears in the page addresses but must appear in no log line.
    for (const std::string& line : log->lines) {
        EXPECT_EQ(line.find(user.userToken), std::string::npos) << line;
    }
}

TEST_F(MainFrameTopMenuTest, LogOutAnsweredNoKeepsTheWindowAndTheRememberedSignIn) {
    m_drive->AddFile(m_drive->RootId(), "big.bin", "content");
    const std::string settingsFile = GetSettingsFilePath();
    {
        CIniFile ini(settingsFile);
        ASSERT_TRUE(ini.Load());
        ini.SetInt("setting", "savelogin", 1);
        ini.SetInt("setting", "autologin", 1);
        ASSERT_TRUE(ini.Save());
    }
    // Reloads the file on each call, so it reads what the window last saved.
    const auto choice = [&](const char* key) {
        CIniFile ini(settingsFile);
        EXPECT_TRUE(ini.Load());
        return ini.GetInt("setting", key);
    };
    Open();
    // A running transfer, so closing asks first.
    ui.SetFolderDialogHandler([&](const UiLib::FolderDialogSpec&) { return m_local; });
    // Downloading the selection starts a transfer; the wait ends once the engine holds its task.
    Select({"big.bin"});
    Frame().OnDownloadClick();
    ASSERT_TRUE(PumpUntil([&] { return !engine.tasks.empty(); }));

    boxAnswer = UiLib::IDNO;
    // Item 3 is log out; with a transfer running it asks the close question first.
    Choose(OpenTopMenu(), 3);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].skinFile, L"MWCloseAsk.xml");
    ui.PumpUntilIdle();
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(choice("savelogin"), 1);
    EXPECT_EQ(choice("autologin"), 1);

    boxAnswer = UiLib::IDYES;
    // Answering yes closes the window, and only then are both sign-in choices cleared.
    Choose(OpenTopMenu(), 3);
    ASSERT_TRUE(PumpUntil([&] { return !IsOpen(); }));
    EXPECT_EQ(choice("savelogin"), 0);
    EXPECT_EQ(choice("autologin"), 0);
}

}  // namespace
