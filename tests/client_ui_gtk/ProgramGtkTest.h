#pragma once
// A fixture for tests of the real program, Orvane_Cloud, on the X server: the fake service with the
// standard route set (the one the standalone service serves; the demo account demo / demo123456), a
// private runtime folder, the program started from bin/ and signed in by typing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/ui/SkinFolder.h"
#include "tests/support/FakeCloudService.h"
#include "tests/support/ServiceTestBed.h"
#include "tests/support/gtk/ProgramWindows.h"
#include "tests/support/routes/StandardRoutes.h"
#include "uilib/UiLib.h"

namespace client_gtk_test {

inline constexpr char kRootId[] = "root0";  // the standard drive's root

class ProgramGtkTest : public ServiceTestBed {
protected:
    void SetUp() override {
        ServiceTestBed::SetUp();
        backend_ = UiLib::CGtkBackend::Create();
        ASSERT_NE(backend_, nullptr) << "no X display (run under xvfb-run)";
        UiLib::CPaintManagerUI::SetInstancePath(L"" CLIENT_UI_PROGRAM_FOLDER);
        UiLib::CPaintManagerUI::SetResourcePath(GetSkinFolder());
        AddStandardRoutes(Service());
        environment_.Set("XDG_RUNTIME_DIR", runtime_.Path());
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
    static bool ExitedWithZero(gtk_test::ChildProgram& program) {
        return program.WaitForExit() && WIFEXITED(program.ExitStatus()) &&
               WEXITSTATUS(program.ExitStatus()) == 0;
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

    // Listings of the folder that reached the service.
    std::size_t ListingsOf(const std::string& folderId) {
        std::size_t count = 0;
        for (const RecordedRequest& request : Service().RequestsTo("/fs/dir/resources")) {
            count += request.Pair("parent_id") == folderId ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<UiLib::CGtkBackend> backend_;
    testsupport::TempFolder runtime_;
};

}  // namespace client_gtk_test
