// The program's start-up decision after the sign-in window, with its log lines, and the centring on
// the primary screen.
#include <gtest/gtest.h>

#include "ClientUiTest.h"
#include "client/ui/entry/CenterOnScreen.h"
#include "client/ui/entry/StartupDecision.h"
#include "common/Log.h"
#include "uilib/UiLib.h"

namespace {

// Result 1 counts as signed in and 8 as cancelled, both whatever the token; any other result ends
// silently without a token but opens the main window with a warning line when a token is held.
TEST(StartupDecisionTest, SignInResultDecidesAndLogs) {
    const struct {
        UINT result;
        bool hasToken;
        StartupOutcome outcome;
        const char* line;  // the log line's message, or empty for none
    } cases[] = {
        {1, false, StartupOutcome::ShowMainFrame, "Login ok, show mainframe."},
        {1, true, StartupOutcome::ShowMainFrame, "Login ok, show mainframe."},
        {8, true, StartupOutcome::End, "User cancel login."},
        {8, false, StartupOutcome::End, "User cancel login."},
        {2, false, StartupOutcome::End, ""},
        {2, true, StartupOutcome::ShowMainFrame, "[WARNING]pLoginWnd->ShowModal return undefined value:2"},
        {0, true, StartupOutcome::ShowMainFrame, "[WARNING]pLoginWnd->ShowModal return undefined value:0"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        // The capture is installed just around the call and removed right after, so only lines
        // written by JudgeSignInResult are counted.
        SetCloudLogCapture([&](const std::string& line) { lines.push_back(line); });
        EXPECT_EQ(JudgeSignInResult(c.result, c.hasToken), c.outcome) << c.result;
        SetCloudLogCapture(nullptr);
        // An empty expected message means the call must write no line at all.
        if (*c.line == '\0') {
            EXPECT_TRUE(lines.empty()) << c.result;
        } else {
            ASSERT_EQ(lines.size(), 1u) << c.result;
            // The message is searched as a substring because the captured line may carry more than
            // the message itself.
            EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        }
    }
}

class CenterOnScreenTest : public client_ui_test::ClientUiTest {};

class PlainWindow : public UiLib::CWindowWnd {
public:
    std::wstring GetWindowClassName() const override { return L"Plain"; }
};

TEST_F(CenterOnScreenTest, MovesTheWindowToTheScreensCentreKeepingItsSize) {
    PlainWindow window;
    // Odd width and height check the halving: with the 1920 by 1080 screen the expectations use,
    // left is (1920 - 301) / 2 = 809 and top is (1080 - 201) / 2 = 439 in integer division.
    window.Create(0, L"w", UiLib::WS_POPUP, 0, 5, 7, 301, 201);
    CenterOnScreen(&window);
    const UiLib::RECT rc = window.GetWindowRect();
    EXPECT_EQ(rc.left, (1920 - 301) / 2);
    EXPECT_EQ(rc.top, (1080 - 201) / 2);
    EXPECT_EQ(rc.GetWidth(), 301);
    EXPECT_EQ(rc.GetHeight(), 201);
    window.DestroyWindow();
    // After DestroyWindow, and for nullptr, CenterOnScreen must simply return; the test passes as
    // long as these calls do not fail.
    CenterOnScreen(&window);  // gone: nothing happens
    CenterOnScreen(nullptr);
}

}  // namespace
