#pragma once
// The fixture of the tests that run the real program, Orvane_Cloud, on the X server against the fake
// service with the standard route set (the one the standalone service serves; the demo account demo /
// demo123456): a private ORVANE_HOME and XDG_RUNTIME_DIR, the program started beside the test, its windows
// found with xdotool and driven with real input, screenshots kept in $ORVANE_WINDOW_SHOTS. A step waits for
// what the program shows or logs (its standard output), never for the fake service's state alone: the
// service changes before the program has its answer.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Modules/UIOperation.h"
#include "client/ui/SkinFolder.h"
#include "tests/support/FakeCloudService.h"
#include "tests/support/ServiceTestBed.h"
#include "tests/support/gtk/ProgramWindows.h"
#include "tests/support/routes/StandardRoutes.h"
#include "uilib/UiLib.h"

namespace client_gtk_test {

inline constexpr char kStandardRootId[] = "root0";  // the standard drive's root

class ProgramGtkTest : public ServiceTestBed {
protected:
    void SetUp() override {
        ServiceTestBed::SetUp();
        backend_ = UiLib::CGtkBackend::Create();
        ASSERT_NE(backend_, nullptr) << "no X display (run under xvfb-run)";
        UiLib::CPaintManagerUI::SetInstancePath(L"" CLIENT_UI_PROGRAM_FOLDER);
        UiLib::CPaintManagerUI::SetResourcePath(GetSkinFolder());
        models_ = AddStandardRoutes(Service());
        environment_.Set("XDG_RUNTIME_DIR", runtime_.Path());
        gtk_test::SkinProbe mainSkin(L"MainFrame.xml");
        viewBody_ = mainSkin.Rect(L"body");
        uploadButton_ = mainSkin.Rect(L"BtnUpload");
    }
    void TearDown() override {
        Service().Stop();
        ServiceTestBed::TearDown();
    }

    static std::unique_ptr<gtk_test::ChildProgram> StartProgram() {
        return std::make_unique<gtk_test::ChildProgram>(std::vector<std::string>{CLIENT_PROGRAM});
    }
    static bool WaitFor(const std::function<bool()>& done) {
        return gtk_test::PumpUntil(done, gtk_test::kDeadlineMs, 100);
    }
    // The visible program window of that size, once there is one.
    static bool FindWindow(int width, int height, gtk_test::ForeignWindow& found) {
        return WaitFor([&] { return gtk_test::FindForeignWindow("Pellar", width, height, found); });
    }
    // A visible window of that size whatever its title (the program's boxes and dialogs), once there is one.
    static bool FindWindowOfSize(int width, int height, gtk_test::ForeignWindow& found) {
        return WaitFor([&] { return gtk_test::FindForeignWindow("^", width, height, found); });
    }
    // Finds the sign-in window (into `signIn`), types the demo account into it once it is painted and
    // presses Return; `beforeReturn` runs just before.
    static void TypeDemoSignIn(gtk_test::ForeignWindow& signIn,
                               const std::function<void()>& beforeReturn = {}) {
        gtk_test::SkinProbe skin(L"LoginWnd.xml");
        ASSERT_TRUE(FindWindow(380, 480, signIn)) << "no sign-in window";
        ASSERT_TRUE(WaitFor([&] { return gtk_test::BlueAt(signIn.rect.right - 60, signIn.rect.top + 4); }))
            << "not painted";
        gtk_test::ClickInWindow(signIn, skin.Rect(L"EdtAccount"));
        gtk_test::Xdotool({"type", "--delay", "20", "demo"});
        gtk_test::ClickInWindow(signIn, skin.Rect(L"EdtPassword"));
        gtk_test::Xdotool({"type", "--delay", "20", "demo123456"});
        const UiLib::RECT password = skin.Rect(L"EdtPassword");
        ASSERT_TRUE(
            WaitFor([&] { return gtk_test::Inked(password.Offset(signIn.rect.left, signIn.rect.top)); }));
        if (beforeReturn) {
            beforeReturn();
        }
        gtk_test::Xdotool({"key", "Return"});
    }
    // Signs the demo user in and finds the main window once it has applied the root listing and shows
    // its tool bar free. Keeps "main-signin.png" when asked.
    void SignIn(gtk_test::ChildProgram& program, gtk_test::ForeignWindow& frame, bool keepScreenshot = true) {
        gtk_test::ForeignWindow signIn;
        TypeDemoSignIn(signIn, [&] {
            if (keepScreenshot) {
                KeepScreenshot(signIn, "main-signin.png");
            }
        });
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(FindWindow(1000, 680, frame)) << "no main window after signing in";
        ASSERT_TRUE(WaitForResult(program, frame, UIOP_LOADROOT, 0)) << "the root listing";
    }

    // The result texts of the operations of the kind that the program applied so far, in order: its log
    // lines "NewTask:<kind>  Res:<text>".
    static std::vector<std::string> ResultsLogged(gtk_test::ChildProgram& program, int kind) {
        const std::string mark = "NewTask:" + std::to_string(kind) + "  Res:";
        std::vector<std::string> results;
        for (const std::string& line : program.Lines()) {
            const std::size_t at = line.find(mark);
            if (at != std::string::npos) {
                results.push_back(line.substr(at + mark.size()));
            }
        }
        return results;
    }
    // Waits until the program has applied one more result of the kind than the `before` it had
    // (ResultsLogged's count), that result is `expected`, and the window shows its tool bar without the
    // working overlay, so that the next click reaches the controls.
    ::testing::AssertionResult WaitForResult(gtk_test::ChildProgram& program,
                                             const gtk_test::ForeignWindow& frame, int kind,
                                             std::size_t before,
                                             const std::string& expected = "success") const {
        std::vector<std::string> results;
        if (!WaitFor([&] { return (results = ResultsLogged(program, kind)).size() > before; })) {
            return ::testing::AssertionFailure() << "the program logged no result of operation " << kind;
        }
        if (results[before] != expected) {
            return ::testing::AssertionFailure() << "operation " << kind << " ended with " << results[before];
        }
        if (!WaitFor([&] { return ToolBarUncovered(frame); })) {
            return ::testing::AssertionFailure() << "the working overlay stayed after operation " << kind;
        }
        return ::testing::AssertionSuccess();
    }
    // Whether the window shows its tool bar without the working overlay's veil: the upload button in its
    // own blue, plain or under the pointer.
    bool ToolBarUncovered(const gtk_test::ForeignWindow& frame) const {
        constexpr std::uint32_t kUploadHotBlue = 0x5394F8;
        const std::uint32_t colour =
            gtk_test::ColorAt(frame.rect.left + uploadButton_.right - 8,
                              frame.rect.top + (uploadButton_.top + uploadButton_.bottom) / 2);
        return colour == gtk_test::kCaptionBlue || colour == kUploadHotBlue;
    }
    // Writes what the screen shows of the window, once it stopped changing, to $ORVANE_WINDOW_SHOTS.
    static void KeepScreenshot(const gtk_test::ForeignWindow& window, const std::string& name) {
        const char* folder = std::getenv("ORVANE_WINDOW_SHOTS");
        if (folder == nullptr || *folder == '\0') {
            return;
        }
        std::string last;
        std::int64_t changed = UiLib::GetUiTime();
        ASSERT_TRUE(WaitFor([&] {
            auto shot = gtk_test::Screenshot(window.rect);
            const std::string pixels(reinterpret_cast<const char*>(cairo_image_surface_get_data(shot.get())),
                                     static_cast<size_t>(cairo_image_surface_get_stride(shot.get())) *
                                         cairo_image_surface_get_height(shot.get()));
            if (pixels != last) {
                last = pixels;
                changed = UiLib::GetUiTime();
                return false;
            }
            return UiLib::GetUiTime() - changed >= 300;
        }));
        auto shot = gtk_test::Screenshot(window.rect);
        EXPECT_EQ(cairo_surface_write_to_png(shot.get(), (std::string(folder) + "/" + name).c_str()),
                  CAIRO_STATUS_SUCCESS);
    }
    // Listings of the folder that reached the service.
    std::size_t ListingsOf(const std::string& folderId) {
        std::size_t count = 0;
        for (const RecordedRequest& request : Service().RequestsTo("/fs/dir/resources")) {
            count += request.Pair("parent_id") == folderId ? 1 : 0;
        }
        return count;
    }
    // A list row of the main window's file view (client coordinates): 25-pixel rows below the view's
    // 4-pixel inset.
    UiLib::RECT Row(int index) const {
        const int top = viewBody_.top + 4 + 25 * index;
        return {viewBody_.left + 10, top, viewBody_.left + 500, top + 25};
    }
    static bool ExitedWithZero(gtk_test::ChildProgram& program) {
        return program.WaitForExit() && WIFEXITED(program.ExitStatus()) &&
               WEXITSTATUS(program.ExitStatus()) == 0;
    }

    std::unique_ptr<UiLib::CGtkBackend> backend_;
    StandardModels models_;
    testsupport::TempFolder runtime_;
    UiLib::RECT viewBody_;      // the main window's file view, from its skin
    UiLib::RECT uploadButton_;  // and its upload button, which the working overlay veils
};

}  // namespace client_gtk_test
