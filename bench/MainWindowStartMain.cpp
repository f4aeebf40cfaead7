// Start-up of the real client on an X server (run it under xvfb-run) against the local fake service with
// the standard route set: from the program's start to the painted sign-in window, and from Enter in the
// sign-in window to the painted root listing of the main window.
//   bench_main_window [runs]      (default 10)
// Each run starts Orvane_Cloud from bin/, waits for the sign-in window's caption on the screen, types the
// demo account, presses Enter, waits until the first row of the root listing is drawn, then ends the
// program. Prints every run and the medians.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"
#include "tests/support/FakeCloudService.h"
#include "tests/support/TempFolder.h"
#include "tests/support/gtk/ProgramWindows.h"
#include "tests/support/routes/StandardRoutes.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::MsSince;

constexpr UINT kPollMs = 1;

// The rectangle of a window of that size centred on the screen, as the program places its windows.
UiLib::RECT Centred(int width, int height) {
    GdkWindow* screen = gdk_get_default_root_window();
    const int x = (gdk_window_get_width(screen) - width) / 2;
    const int y = (gdk_window_get_height(screen) - height) / 2;
    return {x, y, x + width, y + height};
}

bool WaitFor(const std::function<bool()>& done) {
    return gtk_test::PumpUntil(done, gtk_test::kDeadlineMs, kPollMs);
}

struct Run {
    double signInPainted = 0;
    double rootPainted = 0;
};

bool RunOnce(gtk_test::SkinProbe& signInSkin, gtk_test::SkinProbe& mainSkin, Run& run) {
    const gtk_test::ForeignWindow signIn{"", Centred(380, 480)};
    const gtk_test::ForeignWindow frame{"", Centred(1000, 680)};
    const Clock::time_point start = Clock::now();
    gtk_test::ChildProgram program({ORVANE_BENCH_PROGRAM});
    if (!WaitFor([&] { return gtk_test::BlueAt(signIn.rect.right - 60, signIn.rect.top + 4); })) {
        std::fprintf(stderr, "no sign-in window\n");
        return false;
    }
    run.signInPainted = MsSince(start);

    gtk_test::ClickInWindow(signIn, signInSkin.Rect(L"EdtAccount"));
    gtk_test::Xdotool({"type", "--delay", "5", "demo"});
    gtk_test::ClickInWindow(signIn, signInSkin.Rect(L"EdtPassword"));
    gtk_test::Xdotool({"type", "--delay", "5", "demo123456"});
    const UiLib::RECT password = signInSkin.Rect(L"EdtPassword").Offset(signIn.rect.left, signIn.rect.top);
    if (!WaitFor([&] { return gtk_test::Inked(password); })) {
        std::fprintf(stderr, "the password was not typed\n");
        return false;
    }
    // The first row's left part: its name, left of where the sign-in window stood.
    const UiLib::RECT body = mainSkin.Rect(L"body");
    const UiLib::RECT firstRow =
        UiLib::RECT{body.left + 10, body.top + 4, body.left + 260, body.top + 29}.Offset(frame.rect.left,
                                                                                         frame.rect.top);
    const Clock::time_point enter = Clock::now();
    gtk_test::Xdotool({"key", "Return"});
    if (!WaitFor([&] { return gtk_test::Inked(firstRow); })) {
        std::fprintf(stderr, "the root listing was not drawn\n");
        return false;
    }
    run.rootPainted = MsSince(enter);

    // The program object ends the client (SIGTERM) when it goes; the next start takes the gate anew.
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    auto backend = UiLib::CGtkBackend::Create();
    if (backend == nullptr) {
        std::fprintf(stderr, "bench_main_window: no X display (run it under xvfb-run)\n");
        return 1;
    }
    UiLib::CPaintManagerUI::SetInstancePath(UiLib::Utf8ToWide(ORVANE_BENCH_BIN_FOLDER));
    UiLib::CPaintManagerUI::SetResourcePath(GetSkinFolder());

    testsupport::TempFolder home;
    testsupport::TempFolder runtime;
    testsupport::ScopedEnvironment environment;
    FakeCloudService service;
    std::string error;
    if (!service.Start(&error)) {
        std::fprintf(stderr, "bench_main_window: %s\n", error.c_str());
        return 1;
    }
    AddStandardRoutes(service);
    const std::string settings = home / "service.ini";
    service.WriteServiceIni(settings);
    environment.Set("ORVANE_SERVICE_CONFIG", settings);
    environment.Set("ORVANE_HOME", home.Path());
    environment.Set("XDG_RUNTIME_DIR", runtime.Path());

    gtk_test::SkinProbe signInSkin(L"LoginWnd.xml");
    gtk_test::SkinProbe mainSkin(L"MainFrame.xml");
    std::vector<double> signIn, root;
    std::printf("run  start→sign-in painted (ms)  Enter→root listing painted (ms)\n");
    for (int i = 1; i <= runs; ++i) {
        Run run;
        if (!RunOnce(signInSkin, mainSkin, run)) {
            return 1;
        }
        signIn.push_back(run.signInPainted);
        root.push_back(run.rootPainted);
        std::printf("%3d  %10.1f  %10.1f\n", i, run.signInPainted, run.rootPainted);
        std::fflush(stdout);
    }
    std::printf("median  %10.1f  %10.1f\n", Median(signIn), Median(root));
    return 0;
}
