// What a later start of the client raises in the running one: its main window while it is shown, else
// its sign-in window, else the main window hidden for a re-login; nothing without either. The request
// arrives through the real single-instance gate on its listener thread and is raised on the window thread.
#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "ClientUiTest.h"
#include "client/ui/entry/InstanceActivation.h"
#include "platform/SingleInstance.h"
#include "tests/support/TempFolder.h"
#include "uilib/UiLib.h"
#include "uilib/backend/headless/HeadlessWindow.h"

namespace {

class PlainWindow : public UiLib::CWindowWnd {
public:
    std::wstring GetWindowClassName() const override { return L"Plain"; }
};

class InstanceActivationTest : public client_ui_test::ClientUiTest {
protected:
    InstanceActivationTest() {
        m_environment.Set("XDG_RUNTIME_DIR", m_runtime.Path());
        m_main.Create(0, L"main", UiLib::WS_POPUP, 0, 0, 0, 300, 200);
        m_signIn.Create(0, L"sign-in", UiLib::WS_POPUP, 0, 0, 0, 200, 100);
    }
    ~InstanceActivationTest() override {
        SetActivationWindows(0, 0);
        m_main.DestroyWindow();
        m_signIn.DestroyWindow();
    }
    int Raised(PlainWindow& window) { return ui.Window(window.GetHWND())->raiseCount(); }

    testsupport::TempFolder m_runtime;
    testsupport::ScopedEnvironment m_environment;
    PlainWindow m_main;
    PlainWindow m_signIn;
};

TEST_F(InstanceActivationTest, RaisesTheShownMainWindowElseTheSignInWindow) {
    const struct {
        const char* name;
        bool mainExists, mainShown, mainMinimized, signInExists;
        const char* raised;  // "main", "sign-in" or "" for none
    } cases[] = {
        {"main window shown", true, true, false, false, "main"},
        {"main window shown beside a sign-in window", true, true, false, true, "main"},
        {"main window minimised", true, true, true, false, "main"},
        {"only the sign-in window", false, false, false, true, "sign-in"},
        {"main window hidden for a re-login", true, false, false, true, "sign-in"},
        {"main window hidden, no sign-in window", true, false, false, false, "main"},
        {"no window", false, false, false, false, ""},
    };
    for (const auto& c : cases) {
        m_main.ShowWindow(c.mainShown, false);
        if (c.mainMinimized) {
            m_main.Minimize();
        }
        m_signIn.ShowWindow(false, false);
        SetActivationWindows(c.mainExists ? m_main.GetHWND() : 0, c.signInExists ? m_signIn.GetHWND() : 0);
        const int mainBefore = Raised(m_main);
        const int signInBefore = Raised(m_signIn);
        EXPECT_EQ(RaiseRunningWindow(), *c.raised != '\0') << c.name;
        const std::string raised = Raised(m_main) > mainBefore       ? "main"
                                   : Raised(m_signIn) > signInBefore ? "sign-in"
                                                                     : "";
        EXPECT_EQ(raised, c.raised) << c.name;
        if (!raised.empty()) {
            PlainWindow& window = raised == "main" ? m_main : m_signIn;
            EXPECT_TRUE(UiLib::IsWindowVisible(window.GetHWND())) << c.name;
            EXPECT_FALSE(window.IsMinimized()) << c.name;
        }
        m_main.Restore(false);
    }
}

// A second start hands "activate" through the gate and ends; the running client raises its window.
TEST_F(InstanceActivationTest, ALaterStartThroughTheGateRaisesTheRunningWindow) {
    SingleInstanceOptions options;
    options.programKey = "OrvaneActivationTest";
    CSingleInstance running(options);
    ASSERT_EQ(running.Claim("activate"), InstanceClaim::kRunning) << running.LastError();
    ConnectInstanceActivation(running);
    m_main.ShowWindow(true, false);
    SetActivationWindows(m_main.GetHWND(), 0);

    for (int start = 1; start <= 2; ++start) {
        const int before = Raised(m_main);
        auto later = std::async(std::launch::async, [options] {
            CSingleInstance second(options);
            return second.Claim("activate");
        });
        EXPECT_TRUE(PumpUntil([&] { return Raised(m_main) > before; })) << "start " << start;
        EXPECT_EQ(later.get(), InstanceClaim::kForwarded) << "the later start ends";
    }
    // With no window left the request is taken and nothing is raised.
    SetActivationWindows(0, 0);
    const int before = Raised(m_main);
    auto later =
        std::async(std::launch::async, [options] { return CSingleInstance(options).Claim("activate"); });
    EXPECT_TRUE(
        PumpUntil([&] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(later.get(), InstanceClaim::kForwarded);
    ui.PumpUntilIdle();
    EXPECT_EQ(Raised(m_main), before);
    DisconnectInstanceActivation(running);
    EXPECT_FALSE(running.IsRunning()) << "the gate is released for the next start";
}

}  // namespace
