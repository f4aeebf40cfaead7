// The guide and the promotion panel, laid over the main window's skin as the main window builds them:
// the activity states, the signed web-login address, the invite box, the guide's pages, and both panels
// removing themselves from inside their own click.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ClientUiTest.h"
#include "PanelHost.h"
#include "client/ui/guide/ActivityUI.h"
#include "client/ui/guide/GuideUI.h"
#include "client/ui/msgbox/MsgWnd.h"
#include "client/ui/web/SignedWebLogin.h"
#include "client/ui/web/WebPage.h"
#include "common/ServiceSettings.h"
#include "common/UrlEncode.h"

using namespace UiLib;

namespace {

// The token holds a slash, a plus, a space and a non-ASCII character, so the expected address
// shows each encoding: '/' as %2F, '+' as %2B, the space as '+', and the character as its three
// UTF-8 bytes. The parameters follow in a fixed order, with sign last.
TEST(SignedWebLoginTest, TheAddressSignsTheRawValuesAndEncodesThem) {
    WebLoginValues values;
    values.userToken = "tok/en+ 值";
    values.userId = 10001;
    values.now = 1700000000;
    values.signingKey = "0123456789abcdef";
    // The first argument is the sign-on prefix, already ending in '?', and the parameters are
    // appended straight after it.
    EXPECT_EQ(BuildSignedWebLoginAddress("https://account.example.com/new/agent/login.do?",
                                         "https://www.example.com", values),
              "https://account.example.com/new/agent/login.do?app_id=orvane_api"
              "&redirect_url=https%3A%2F%2Fwww.example.com&timestamp=1700000000"
              "&token=tok%2Fen%2B+%E5%80%BC&uid=10001&sign=2f5c989d0776d2d884fa24e8e52eb3ba");
    values.now += 1;  // the time is signed: the next second signs differently
    // An empty prefix still yields the parameters, so find() looks for the new sign anywhere in
    // the address instead of comparing the whole string.
    EXPECT_NE(BuildSignedWebLoginAddress("", "https://www.example.com", values)
                  .find("sign=01e837e26d0f179da7df9e73779a76a5"),
              std::string::npos);
}

// Worked numbers: 0x80000000 read as a signed 32-bit value is -2147483648, and 0x100000005 keeps
// only its low 32 bits, giving 5.
TEST(SignedWebLoginTest, TheTimestampIsTheLow32BitsSigned) {
    EXPECT_EQ(WebLoginTimestamp(1700000000), "1700000000");
    EXPECT_EQ(WebLoginTimestamp(0x80000000LL), "-2147483648");
    EXPECT_EQ(WebLoginTimestamp(0x100000005LL), "5");
    // HttpsAddress turns an http scheme into https and leaves an https address as it is.
    EXPECT_EQ(HttpsAddress("http://www.example.com"), "https://www.example.com");
    EXPECT_EQ(HttpsAddress("https://shop.example.com"), "https://shop.example.com");
}

// The page number is swapped only where it stands right before the file name's dot. A dot inside a
// folder name such as v1.0 is skipped, and the whole number is compared, so guide10 is not taken
// for page 0. A name without a number, or an empty string, comes back unchanged.
TEST(GuideBackgroundTest, OnlyThePageNumberBeforeTheFileNamesDotChanges) {
    const struct {
        const wchar_t* before;
        int from, to;
        const wchar_t* after;
    } cases[] = {
        {L"res/guide0.png", 0, 1, L"res/guide1.png"},
        {L"file='res/guide1.png' dest='0,0,998,622'", 1, 2, L"file='res/guide2.png' dest='0,0,998,622'"},
        {L"file='res/v1.0/guide1.png' fade='200'", 1, 2, L"file='res/v1.0/guide2.png' fade='200'"},
        {L"res/guide10.png", 0, 1, L"res/guide10.png"},  // page 10 is no page 0
        {L"res/guide.png", 0, 1, L"res/guide.png"},
        {L"", 0, 1, L""},
    };
    // The failure message names the input string, converted to UTF-8 for gtest's output.
    for (const auto& c : cases) {
        EXPECT_EQ(NextGuideBackground(c.before, c.from, c.to), c.after) << WideToUtf8(c.before);
    }
}

using client_ui_test::PanelHost;

class GuidePanelsTest : public client_ui_test::ClientUiServiceTest {
protected:
    // The host asks the lambda for the user each time, so it reads m_user as it stands then. The
    // queue is pumped until idle so the window exists before any panel is added.
    void Open(const stUserInfo& user = {}) {
        m_user = user;
        m_host = std::make_unique<PanelHost>([this] { return m_user; });
        m_host->Create(0, L"main", UI_WNDSTYLE_FRAME, 0);
        ui.PumpUntilIdle();
    }
    // The host and its window go before the base fixture's own teardown runs.
    void TearDown() override {
        m_host.reset();
        ClientUiServiceTest::TearDown();
    }
    // Pumping after adding lets the layout run, so the controls have their positions before
    // ClickOn reads them.
    CControlUI* AddPanel(const wchar_t* skin) {
        CControlUI* panel = m_host->AddPanel(skin);
        ui.PumpUntilIdle();  // laid out
        return panel;
    }
    CControlUI* Find(const wchar_t* name) { return m_host->GetPaintManager().FindControl(name); }
    // The click lands at the integer midpoint of the control's rectangle. The ASSERT ends only
    // this helper, not the calling test.
    void ClickOn(const wchar_t* name) {
        CControlUI* control = Find(name);
        ASSERT_NE(control, nullptr) << WideToUtf8(name);
        const RECT rc = control->GetPos();
        ui.Click(m_host->GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    // The addresses opened while `act` runs.
    std::vector<std::string> Opened(const std::function<void()>& act) {
        // The opener is swapped for one that records each address and reports success. The
        // previous opener is put back afterwards, so later tests get it again.
        std::vector<std::string> opened;
        WebPageOpener previous = SetWebPageOpener([&](const std::string& address) {
            opened.push_back(address);
            return true;
        });
        act();
        SetWebPageOpener(previous);
        return opened;
    }

    stUserInfo m_user;
    std::unique_ptr<PanelHost> m_host;
};

// The five flags map to the activity numbers 1, 2, 4, 5 and 6; no flag maps to 3. For a done
// activity n, BtnState n is hidden and BtnState n*10 is shown. For example, "upload and invite"
// hides BtnState1 and BtnState5 and shows BtnState10 and BtnState50.
TEST_F(GuidePanelsTest, EachDoneActivityShowsDoneInPlaceOfToDo) {
    const struct {
        const char* name;
        bool upload, share, webLogin, invite, score;
        std::vector<int> done;
    } cases[] = {
        {"none", false, false, false, false, false, {}},
        {"all five", true, true, true, true, true, {1, 2, 4, 5, 6}},
        {"upload and invite", true, false, false, true, false, {1, 5}},
        {"score only", false, false, false, false, true, {6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stUserInfo user;
        user.uploadOffer = c.upload;
        user.shareOffer = c.share;
        user.webLoginOffer = c.webLogin;
        user.inviteOffer = c.invite;
        user.scoreOffer = c.score;
        Open(user);
        AddPanel(L"GuideActivity.xml");
        for (int n = 1; n <= 6; ++n) {
            const bool done = std::find(c.done.begin(), c.done.end(), n) != c.done.end();
            EXPECT_EQ(Find((L"BtnState" + std::to_wstring(n)).c_str())->IsVisible(), !done) << n;
            EXPECT_EQ(Find((L"BtnState" + std::to_wstring(n * 10)).c_str())->IsVisible(), done) << n;
        }
        // The host is dropped at the end of each case, so the next Open builds a fresh window for
        // the next user.
        m_host.reset();
    }
}

TEST_F(GuidePanelsTest, TheWebButtonsOpenTheSignedSignOnPageWithTheirRedirects) {
    stUserInfo user;
    user.userToken = "demo token/1";
    user.userId = 10001;
    Open(user);
    AddPanel(L"GuideActivity.xml");
    const auto settings = GetServiceSettings();
    ASSERT_NE(settings, nullptr);
    // The expected prefix is the account site's sign-on path, and the redirect follows in encoded
    // form.
    const std::string signOn = settings->accountSite + "/new/agent/login.do?app_id=orvane_api&redirect_url=";
    const struct {
        const wchar_t* button;
        std::string redirect;
    } cases[] = {{L"BtnLoginWeb", HttpsAddress(settings->serviceWebSite)},
                 {L"BtnCoin", settings->shopSite + "/page/detail.do?pid=135"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.button));
        const auto opened = Opened([&] { ClickOn(c.button); });
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].rfind(signOn + UrlEncode(c.redirect) + "&timestamp=", 0), 0u) << opened[0];
        EXPECT_NE(opened[0].find("&token=demo+token%2F1&uid=10001&sign="), std::string::npos) << opened[0];
    }
    EXPECT_EQ(HttpsAddress(settings->serviceWebSite).rfind("https://127.0.0.1:", 0), 0u);
}

TEST_F(GuidePanelsTest, InviteShowsTheLinkOverTheMainWindowAndIKnowRemovesThePanel) {
    stUserInfo user;
    user.inviteLink = "http://127.0.0.1/site/invite/demo";
    Open(user);
    AddPanel(L"GuideActivity.xml");
    std::vector<MsgWndRequest> boxes;
    // The runner records the message box request and answers IDCLOSE at once, so no modal loop
    // waits for a user.
    MsgWndRunner previous = SetMsgWndRunner([&](const MsgWndRequest& request) {
        boxes.push_back(request);
        return IDCLOSE;
    });
    ClickOn(L"BtnAskFriend");
    ui.PumpUntilIdle();
    SetMsgWndRunner(previous);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].skinFile, L"InviteWnd.xml");
    EXPECT_EQ(boxes[0].firstText, user.inviteLink);
    // The invite box is parented to the main window host, not to the panel.
    EXPECT_EQ(boxes[0].parent, m_host->GetHWND());

    // The button name is spelled as the skin spells it.
    ClickOn(L"BtnIKown");
    ui.PumpUntilIdle();  // AddressSanitizer: the panel went from inside its own click
    EXPECT_EQ(Find(L"GuideActivity"), nullptr);
    EXPECT_EQ(Find(L"BtnIKown"), nullptr);
}

TEST_F(GuidePanelsTest, TheGuideTurnsItsPagesAndTheLastClickRemovesIt) {
    Open();
    auto* guide = dynamic_cast<CGuideUI*>(AddPanel(L"Guides.xml"));
    ASSERT_NE(guide, nullptr);
    // The guide opens on page 0, with the background that has no page number swapped yet.
    EXPECT_EQ(guide->GetBkImage(), L"res/guide0.png");

    const struct {
        int page;
        RECT button;  // relative to the guide
        const wchar_t* background;
    } pages[] = {{1, {450, 290, 530, 325}, L"res/guide1.png"}, {2, {715, 540, 795, 575}, L"res/guide2.png"}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.page);
        ClickOn(L"BtnNext");
        ui.PumpUntilIdle();
        EXPECT_EQ(guide->GetPage(), page.page);
        EXPECT_EQ(guide->GetBkImage(), page.background);
        const RECT origin = guide->GetPos();
        EXPECT_EQ(Find(L"BtnNext")->GetPos(), page.button.Offset(origin.left, origin.top));
    }
    ClickOn(L"BtnNext");
    ui.PumpUntilIdle();  // AddressSanitizer: the guide went from inside its own click
    EXPECT_EQ(Find(L"Guide"), nullptr);
    EXPECT_EQ(Find(L"BtnNext"), nullptr);
    // Past the last page there is no place for the button: an empty rectangle.
    EXPECT_EQ(CGuideUI::NextButtonPlace(3), RECT{});
}

}  // namespace
