// The toolkit's sample skin as a real window: it looks as the offscreen rendering of the same skin
// does (same size, the texts at the same places), and real clicks and typing reach its controls, with
// the cursor of each control.
#include <cstdlib>
#include <map>

#include "GtkTestSupport.h"
#include "tests/uilib/SkinWindow.h"
#include "uilib/UiLib.h"
#include "uilib/backend/gtk/GtkNativeWindow.h"

using namespace UiLib;

namespace {

constexpr POINT kOrigin{120, 90};  // where the test puts the window on the screen

// The sample window, counting its paints.
class SampleWindow : public uilib_test::SkinWindow {
public:
    SampleWindow() : SkinWindow(L"sample.xml") {}
    int paints = 0;

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        paints += uMsg == WM_PAINT ? 1 : 0;
        return SkinWindow::HandleMessage(uMsg, wParam, lParam);
    }
};

class GtkSampleSkinTest : public gtk_test::GtkTest {
protected:
    void SetUp() override {
        gtk_test::GtkTest::SetUp();
        CPaintManagerUI::SetResourcePath(Utf8ToWide(UILIB_TEST_SKINS));
    }
    // Opens the sample on the screen and waits until it is laid out and painted.
    void Open(SampleWindow& window) {
        HWND hwnd = window.Open();
        RECT rc = GetWindowRect(hwnd);
        window.MoveWindow(rc.Offset(kOrigin.x - rc.left, kOrigin.y - rc.top));
        auto initialised = [&] {
            for (auto& entry : window.notifications) {
                if (entry.rfind(L"windowinit:", 0) == 0) {
                    return true;
                }
            }
            return false;
        };
        ASSERT_TRUE(gtk_test::PumpUntil([&] { return initialised() && window.paints > 0; }));
        window.paints = 0;
        window.Invalidate(window.GetClientRect());
        ASSERT_TRUE(gtk_test::PumpUntil([&] { return window.paints > 0; }));
    }
    POINT ScreenCenter(SampleWindow& window, const wchar_t* control) {
        POINT pt = window.Center(control);
        return {kOrigin.x + pt.x, kOrigin.y + pt.y};
    }
    // Waits until the X window shows the cursor of the shape.
    bool ShowsCursor(SampleWindow& window, UiCursor shape) {
        GdkCursor* expected = backend_->Cursor(shape);
        EXPECT_NE(expected, nullptr) << "the cursor theme lacks a shape";
        GtkWidget* canvas = backend_->FindNativeWindow(window.GetHWND())->canvas();
        return gtk_test::PumpUntil(
            [&] { return gdk_window_get_cursor(gtk_widget_get_window(canvas)) == expected; });
    }
};

// The colour that most pixels of the rectangle have: the control's background.
std::uint32_t Ground(cairo_surface_t* image, const RECT& rc) {
    std::map<std::uint32_t, int> counts;
    for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left; x < rc.right; ++x) {
            ++counts[gtk_test::PixelOf(image, x, y)];
        }
    }
    auto best = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        best = it->second > best->second ? it : best;
    }
    return best->first;
}

int Distance(std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (int shift : {0, 8, 16}) {
        sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    }
    return sum;
}

// The box of the pixels that stand out from the rectangle's background: where its text is drawn.
RECT InkBox(cairo_surface_t* image, const RECT& rc) {
    std::uint32_t ground = Ground(image, rc);
    RECT box{rc.right, rc.bottom, rc.left, rc.top};
    for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left; x < rc.right; ++x) {
            if (Distance(gtk_test::PixelOf(image, x, y), ground) > 160) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
            }
        }
    }
    return box;
}

TEST_F(GtkSampleSkinTest, RealWindowLooksAsTheOffscreenRendering) {
    // The same skin rendered offscreen first, on the headless backend.
    UiLib::SurfacePtr offscreen;
    {
        CHeadlessBackend headless;
        SampleWindow window;
        HWND hwnd = window.Open();
        headless.PumpUntilIdle();
        offscreen = headless.Render(hwnd);
        window.DestroyWindow();
    }
    SetUiBackend(backend_.get());

    SampleWindow window;
    Open(window);
    RECT rc = window.GetWindowRect();
    auto shot = gtk_test::Screenshot(rc);
    if (const char* keep = std::getenv("ORVANE_GTK_SCREENSHOT")) {
        cairo_surface_write_to_png(shot.get(), keep);
    }
    ASSERT_EQ(rc.GetWidth(), cairo_image_surface_get_width(offscreen.get()));
    ASSERT_EQ(rc.GetHeight(), cairo_image_surface_get_height(offscreen.get()));

    // Every text of the sample sits where the offscreen rendering put it, give or take a pixel of
    // font hinting.
    for (const wchar_t* name :
         {L"title", L"lbl", L"txt", L"edt", L"opt0", L"opt1", L"chk", L"prg", L"btn", L"hdr"}) {
        RECT control = window.Find(name)->GetPos();
        RECT real = InkBox(shot.get(), control);
        RECT expected = InkBox(offscreen.get(), control);
        ASSERT_FALSE(expected.IsEmpty()) << WideToUtf8(name);
        EXPECT_NEAR(real.left, expected.left, 2) << WideToUtf8(name);
        EXPECT_NEAR(real.top, expected.top, 2) << WideToUtf8(name);
        EXPECT_NEAR(real.right, expected.right, 2) << WideToUtf8(name);
        EXPECT_NEAR(real.bottom, expected.bottom, 2) << WideToUtf8(name);
    }
    // And the rest is the same picture: only antialiased edges may differ (the animation and the web
    // page, which the offscreen rendering does not load, are left out).
    RECT gif = window.Find(L"gif")->GetPos();
    RECT web = window.Find(L"web")->GetPos();
    int differing = 0;
    for (int y = 0; y < rc.GetHeight(); ++y) {
        for (int x = 0; x < rc.GetWidth(); ++x) {
            if (!gif.Contains({x, y}) && !web.Contains({x, y}) &&
                Distance(gtk_test::PixelOf(shot.get(), x, y), gtk_test::PixelOf(offscreen.get(), x, y)) >
                    96) {
                ++differing;
            }
        }
    }
    EXPECT_LT(differing, rc.GetWidth() * rc.GetHeight() / 100);
    window.DestroyWindow();
}

TEST_F(GtkSampleSkinTest, RealClicksAndTypingReachTheControls) {
    SampleWindow window;
    Open(window);
    POINT button = ScreenCenter(window, L"btn");
    gtk_test::MoveMouse(button.x, button.y);
    EXPECT_TRUE(ShowsCursor(window, UiCursor::Hand)) << "the pointing hand over a button";
    gtk_test::Xdotool({"click", "1"});
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return window.Count(L"click:btn") == 1; }));

    POINT edit = ScreenCenter(window, L"edt");
    gtk_test::MoveMouse(edit.x, edit.y);
    EXPECT_TRUE(ShowsCursor(window, UiCursor::IBeam)) << "the text cursor over an edit";
    gtk_test::Xdotool({"click", "1"});
    gtk_test::Xdotool({"key", "ctrl+a"});
    gtk_test::Xdotool({"type", "--delay", "30", "Hi "});
    gtk_test::Xdotool({"key", "--delay", "30", "ctrl+shift+u", "4", "e", "2", "d", "space", "Return"});
    auto* field = window.Find<CEditUI>(L"edt");
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return window.Count(L"editreturn:edt") == 1; }));
    EXPECT_EQ(field->GetText(), L"Hi 中");
    EXPECT_GE(window.Count(L"textchanged:edt"), 4);
    EXPECT_EQ(window.Count(L"click:btn"), 1) << "typing in the edit reached nothing else";
    window.DestroyWindow();
}

}  // namespace
