/*
 * Sets up and tears down the fixture and provides the helpers its tests use to drive real windows.
 * SetUp stands the fake service and its account routes up before any window is made, and TearDown
 * reverses this. Each waiting helper passes a condition to WaitFor, which pumps the UI loop until
 * the condition holds or the deadline passes. The conditions read pixels from X server
 * screenshots, and clicks go through xdotool at a control's centre in screen coordinates. The
 * accounts added with AddAccount live in accounts_, which the routes share.
 */
#include "tests/client_ui_gtk/ClientGtkTest.h"

#include <cstdlib>

#include "Modules/UserModule.h"
#include "client/ui/SkinFolder.h"
#include "tests/support/routes/AccountRoutes.h"

namespace client_gtk_test {

namespace {

// The caption strip's colour as 0xRRGGBB, which WaitUntilShown compares against.
constexpr std::uint32_t kCaptionBlue = 0x2F7CF6;

// The control's rectangle on the screen.
UiLib::RECT ScreenRectOf(UiLib::IWindowBase& window, UiLib::CControlUI* control) {
    // A missing control gives an empty rectangle, which WaitUntilInked treats as not placed yet.
    if (control == nullptr) {
        return {};
    }
    // GetPos is relative to the window, so the window's screen origin is added.
    const UiLib::RECT rc = control->GetPos();
    const UiLib::RECT frame = window.GetWindowRect();
    return rc.Offset(frame.left, frame.top);
}

UiLib::RECT ScreenRectOf(UiLib::IWindowBase& window, const wchar_t* name) {
    UiLib::CControlUI* control = window.GetPaintManager().FindControl(name);
    EXPECT_NE(control, nullptr) << UiLib::WideToUtf8(name);
    return ScreenRectOf(window, control);
}

}  // namespace

bool ClientGtkTest::WaitFor(const std::function<bool()>& done) {
    constexpr UINT kPollMs = 100;
    return gtk_test::PumpUntil(done, gtk_test::kDeadlineMs, kPollMs);
}

void ClientGtkTest::SetUp() {
    ServiceTestBed::SetUp();
    backend_ = UiLib::CGtkBackend::Create();
    ASSERT_NE(backend_, nullptr) << "no X display (run under xvfb-run)";
    // The empty wide literal joined with the macro's narrow literal yields a wide path.
    UiLib::CPaintManagerUI::SetInstancePath(L"" CLIENT_UI_PROGRAM_FOLDER);
    UiLib::CPaintManagerUI::SetResourcePath(GetSkinFolder());
    accounts_ = std::make_shared<FakeAccounts>();
    AddAccountRoutes(Service(), accounts_);
}

void ClientGtkTest::TearDown() {
    // The service stops before the shared user module shuts down. The module's listener is then
    // cleared, since the module outlives this fixture.
    Service().Stop();
    CUserModule::GetInstance()->Shutdown();
    CUserModule::GetInstance()->SetLoginListener(nullptr);
    ServiceTestBed::TearDown();
}

void ClientGtkTest::AddAccount(const std::string& passport, const std::string& password) {
    FakeAccount account;
    account.passport = passport;
    account.password = password;
    account.userId = 10001;
    account.nickName = passport;
    // 10 × 1024³ bytes, a 10 GiB quota.
    account.quota = 10737418240;
    account.rootDirId = "root-" + passport;
    accounts_->AddAccount(account);
}

UINT ClientGtkTest::RunModal(UiLib::CWindowWnd& window, const std::function<void()>& script) {
    const HWND hwnd = window.GetHWND();
    EXPECT_NE(hwnd, 0u);
    // The task runs inside the modal loop started below. hwnd is captured by value and checked
    // with IsWindow, because the script may already have closed the window.
    UiLib::PostTask([&window, hwnd, script] {
        script();
        if (::IsWindow(hwnd)) {
            window.Close(kLeftOpen);
        }
    });
    return window.ShowModal();
}

bool ClientGtkTest::WaitUntilShown(HWND hwnd) {
    return WaitFor([&] {
        const UiLib::RECT rc = UiLib::GetWindowRect(hwnd);
        // A single pixel 60 px left of the right edge and 4 px below the top, which lies inside
        // the caption strip.
        auto shot = gtk_test::Screenshot({rc.right - 60, rc.top + 4, rc.right - 59, rc.top + 5});
        return gtk_test::PixelOf(shot.get(), 0, 0) == kCaptionBlue;
    });
}

bool ClientGtkTest::WaitUntilInked(UiLib::IWindowBase& window, const wchar_t* name) {
    return WaitFor([&] {
        // Read the place on every poll: a control that was just shown has its place only after the next
        // layout.
        const UiLib::RECT area = ScreenRectOf(window, name);
        if (area.GetWidth() <= 0 || area.GetHeight() <= 0) {
            return false;
        }
        auto shot = gtk_test::Screenshot(area);
        for (int y = 0; y < area.GetHeight(); ++y) {
            for (int x = 0; x < area.GetWidth(); ++x) {
                const std::uint32_t pixel = gtk_test::PixelOf(shot.get(), x, y);
                // A pixel counts as dark only when all three channels are below 0x80. For example,
                // 0x333333 is dark, but the caption blue 0x2F7CF6 is not, because its blue channel
                // is 0xF6.
                if (((pixel >> 16) & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80) {
                    return true;
                }
            }
        }
        return false;
    });
}

void ClientGtkTest::ClickOn(UiLib::IWindowBase& window, const wchar_t* name) {
    ClickOn(window, window.GetPaintManager().FindControl(name));
}

void ClientGtkTest::ClickOn(UiLib::IWindowBase& window, UiLib::CControlUI* control) {
    ASSERT_NE(control, nullptr);
    const UiLib::RECT rc = ScreenRectOf(window, control);
    gtk_test::MoveMouse((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    gtk_test::Xdotool({"click", "1"});
}

bool ClientGtkTest::WaitUntilSettled(HWND hwnd) {
    constexpr std::int64_t kQuietMs = 300;
    std::string last;
    // last starts empty, so the first shot always counts as a change; the window counts as settled
    // only after 300 ms of identical shots following it.
    std::int64_t changed = UiLib::GetUiTime();
    return WaitFor([&] {
        auto shot = gtk_test::Screenshot(UiLib::GetWindowRect(hwnd));
        cairo_surface_t* surface = shot.get();
        // Compares the whole raw buffer, stride × height bytes, so any change in any pixel resets
        // the timer.
        const std::string pixels(reinterpret_cast<const char*>(cairo_image_surface_get_data(surface)),
                                 static_cast<size_t>(cairo_image_surface_get_stride(surface)) *
                                     cairo_image_surface_get_height(surface));
        if (pixels != last) {
            last = pixels;
            changed = UiLib::GetUiTime();
            return false;
        }
        return UiLib::GetUiTime() - changed >= kQuietMs;
    });
}

void ClientGtkTest::KeepScreenshot(HWND hwnd, const std::string& name) {
    const char* folder = std::getenv("ORVANE_WINDOW_SHOTS");
    // Without the variable nothing is done, not even waiting for the window to settle.
    if (folder == nullptr || *folder == '\0') {
        return;
    }
    ASSERT_TRUE(WaitUntilSettled(hwnd));
    auto shot = gtk_test::Screenshot(UiLib::GetWindowRect(hwnd));
    EXPECT_EQ(cairo_surface_write_to_png(shot.get(), (std::string(folder) + "/" + name).c_str()),
              CAIRO_STATUS_SUCCESS);
}

}  // namespace client_gtk_test
