// The agreement dialog: it loads the blank page and then the agreement, keeps the page hidden until the
// agreement itself has loaded (counted per dialog), takes a home page from its skin, answers its buttons,
// and asks the page host for the dialog look while offering the page no object of the program.
#include <gtest/gtest.h>

#include "LoginTestBed.h"
#include "client/ui/phone/AgreeProtoWnd.h"
#include "common/ServiceSettings.h"
#include "platform/Shell.h"

using namespace UiLib;

namespace client_ui_test {
namespace {

// Fixture over LoginTestBed whose helpers read the backend's log of navigations and build the
// expected agreement address from the service settings.
class AgreeProtoWndTest : public LoginTestBed {
protected:
    // Keeps only the navigations of one window, in the order the backend logged them, so each
    // dialog's loads are checked apart from any other window's.
    std::vector<std::wstring> NavigationsOf(HWND hwnd) {
        std::vector<std::wstring> urls;
        for (const auto& navigation : ui.Navigations()) {
            if (navigation.hwnd == hwnd) {
                urls.push_back(navigation.url);
            }
        }
        return urls;
    }
    // The default address is the settings' web drive site with "/agreement" added, widened from
    // UTF-8 so it compares with the logged navigation URLs.
    std::wstring AgreementPage() { return Utf8ToWide(GetServiceSettings()->webDriveSite + "/agreement"); }
};

TEST_F(AgreeProtoWndTest, LoadsTheBlankPageThenTheAgreementAndShowsItOnceLoaded) {
    // Two dialogs in a row: the second one too keeps its page hidden until its own agreement has loaded.
    for (int round = 0; round < 2; ++round) {
        // Tags each failure with its round, so a failure in the second dialog is told apart from
        // one in the first.
        SCOPED_TRACE(round);
        CAgreeProtoWnd dialog;
        RunDialog(dialog, [&](HWND hwnd) {
            EXPECT_FALSE(Visible(dialog, L"ie"));
            EXPECT_TRUE(NavigationsOf(hwnd).empty()) << "the pages load on the timer";
            // Ten milliseconds of clock let the dialog's timer fire; the blank page is navigated
            // first and the agreement second.
            ui.AdvanceClock(10);
            EXPECT_EQ(NavigationsOf(hwnd), (std::vector<std::wstring>{L"about:blank", AgreementPage()}));
            ui.PumpUntilIdle();  // both navigations complete
            EXPECT_TRUE(Visible(dialog, L"ie"));
            EXPECT_FALSE(Control(dialog, L"ie")->GetPos().IsEmpty()) << "the shown page has its place";
        });
    }
}

// Drives two handlers directly, with no dialog. The first completed navigation, the blank page,
// leaves the page hidden and the second shows it. The second handler's first completion does not
// count toward the first handler's.
TEST(CustomWebEventHandlerTest, PageIsShownFromTheSecondCompletedNavigationOn) {
    CWebBrowserUI first;
    CWebBrowserUI second;
    first.SetVisible(false);
    second.SetVisible(false);
    CCustomWebEventHandler firstHandler(&first);
    CCustomWebEventHandler secondHandler(&second);
    firstHandler.NavigateComplete2(L"about:blank");
    EXPECT_FALSE(first.IsVisible());
    firstHandler.NavigateComplete2(L"https://drive.example/agreement");
    EXPECT_TRUE(first.IsVisible());
    secondHandler.NavigateComplete2(L"about:blank");
    EXPECT_FALSE(second.IsVisible()) << "each dialog counts its own navigations";
}

TEST(CustomWebEventHandlerTest, AsksForTheDialogLookAndOffersNoExternalObject) {
    CWebBrowserUI web;
    CCustomWebEventHandler handler(&web);
    DOCHOSTUIINFO info;
    // Preset fields show which ones the handler overwrites: the flag bits set here must survive
    // because the handler ORs its own into dwFlags, while dwDoubleClick is reset to zero.
    info.dwFlags = 0x100;
    info.dwDoubleClick = 3;
    EXPECT_TRUE(handler.GetHostInfo(&info));
    EXPECT_EQ(info.cbSize, 20u);
    EXPECT_EQ(info.dwFlags, 0x100u | 0x24000Fu);
    EXPECT_EQ(info.dwDoubleClick, 0u);
    // Starts non-null so the check below proves that the handler writes null into the out pointer
    // rather than leaving it as it was.
    void* external = &web;
    EXPECT_FALSE(handler.GetExternal(&external)) << "not supported";
    EXPECT_EQ(external, nullptr);
}

// Each case builds a minimal skin. An empty home page falls back to the agreement address. An
// absolute http address is kept as written, whatever the case of its scheme. A bare file name
// becomes a local file address in the program folder.
TEST_F(AgreeProtoWndTest, HomePageOfTheSkinReplacesTheAgreementAddress) {
    const std::string programFolder = WideToUtf8(CPaintManagerUI::GetInstancePath());
    const struct {
        const wchar_t* homePage;
        std::wstring address;
    } cases[] = {
        {L"", AgreementPage()},
        {L"https://pages.example/terms", L"https://pages.example/terms"},
        {L"HTTP://pages.example/terms", L"HTTP://pages.example/terms"},
        {L"agreement page.html", Utf8ToWide(LocalFileAddress(programFolder + "agreement page.html"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.homePage));
        std::wstring web = L"<WebBrowser name=\"ie\" visible=\"false\" ";
        // An empty home page leaves the attribute out entirely instead of giving it an empty
        // value.
        web += *c.homePage != L'\0' ? L"homepage=\"" + std::wstring(c.homePage) + L"\" />" : L"/>";
        WithSkin<CAgreeProtoWnd> dialog(L"<Window size=\"300,200\"><VerticalLayout>" + web +
                                        L"<Button name=\"BtnOK\" height=\"30\" /></VerticalLayout></Window>");
        RunDialog(dialog, [&](HWND hwnd) {
            // The address is settled before the timer runs, and the second navigation afterwards
            // uses exactly that address.
            EXPECT_EQ(dialog.GetAgreementAddress(), c.address);
            ui.AdvanceClock(10);
            EXPECT_EQ(NavigationsOf(hwnd), (std::vector<std::wstring>{L"about:blank", c.address}));
        });
    }
}

TEST_F(AgreeProtoWndTest, ButtonsCloseWithTheirCodes) {
    const struct {
        const wchar_t* button;
        UINT code;
        bool agreed;
    } cases[] = {{L"BtnOK", IDOK, true}, {L"BtnCancel", IDCANCEL, false}, {L"SysCloseBtn", IDCLOSE, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.button));
        CAgreeProtoWnd dialog;
        EXPECT_EQ(RunDialog(dialog, [&](HWND) { Click(dialog, c.button); }), c.code);
        EXPECT_EQ(dialog.IsAgreed(), c.agreed);
    }
}

}  // namespace
}  // namespace client_ui_test
