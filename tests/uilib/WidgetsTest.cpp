// Hover tooltips, web pages, custom classes of a skin with defaults and styles, and snapshots.
#include <gtest/gtest.h>

#include "SkinWindow.h"
#include "uilib/render/ToolTipLook.h"
#include "uilib/render/UiFont.h"

using namespace UiLib;
using uilib_test::SkinWindow;

namespace {

class WidgetsTest : public uilib_test::HeadlessTest {};

// The tip waits for the mouse to rest 400 ms: 399 ms leaves it hidden and the next millisecond
// shows it. Moving onto a control without a tooltip hides it and nothing follows, however long the
// mouse waits.
TEST_F(WidgetsTest, HoverShowsTheControlsToolTipAfterTheMouseRests) {
    SkinWindow window(
        L"<Window size=\"200,100\"><HorizontalLayout><Button name=\"b\" width=\"100\" "
        L"tooltip=\"上传文件\"/><Control name=\"plain\"/></HorizontalLayout></Window>");
    HWND hwnd = window.Open();
    ui.PumpUntilIdle();
    ui.MouseMove(hwnd, 50, 50);
    ui.AdvanceClock(399);
    EXPECT_FALSE(ui.GetToolTip(hwnd).visible);
    ui.AdvanceClock(1);
    EXPECT_TRUE(ui.GetToolTip(hwnd).visible);
    EXPECT_EQ(ui.GetToolTip(hwnd).text, L"上传文件");
    ui.MouseMove(hwnd, 150, 50);  // a control without a tooltip
    EXPECT_FALSE(ui.GetToolTip(hwnd).visible);
    ui.AdvanceClock(1000);
    EXPECT_FALSE(ui.GetToolTip(hwnd).visible);

    ui.MouseMove(hwnd, 50, 50);
    ui.AdvanceClock(400);
    ASSERT_TRUE(ui.GetToolTip(hwnd).visible);
    // Leaving hides a visible tip; below, leaving after 200 of the 400 ms cancels the pending one.
    ui.MouseLeave(hwnd);
    EXPECT_FALSE(ui.GetToolTip(hwnd).visible) << "leaving the window hides it";
    ui.MouseMove(hwnd, 50, 50);
    ui.AdvanceClock(200);
    ui.MouseLeave(hwnd);
    ui.AdvanceClock(1000);
    EXPECT_FALSE(ui.GetToolTip(hwnd).visible) << "no tooltip for a mouse that left before resting";
    window.DestroyWindow();
}

// The tooltip window is one line as wide as its text ("我的云盘" on a home button once was a column of one
// character per line); only a text wider than the maximum wraps, and then at that width.
TEST_F(WidgetsTest, AToolTipIsOneLineSizedToItsTextAndWrapsOnlyPastTheMaximumWidth) {
    SkinWindow window(L"<Window size=\"200,100\"><Button name=\"b\"/></Window>");
    HWND hwnd = window.Open();
    ui.PumpUntilIdle();
    // Sets the text, rests the mouse for the full 400 ms, checks the tip and leaves again, so
    // every call starts from a hidden tip.
    auto tipOf = [&](const std::wstring& text) {
        window.Find(L"b")->SetToolTip(text);
        ui.MouseMove(hwnd, 50, 50);
        ui.AdvanceClock(400);
        auto tip = ui.GetToolTip(hwnd);
        EXPECT_TRUE(tip.visible);
        EXPECT_EQ(tip.text, text);
        ui.MouseLeave(hwnd);
        return tip.rect;
    };
    // Line height of the default 12-pixel font; the bounds below allow less than two line heights
    // of padding.
    const int line = UiFont(UiFont::kDefaultFamily, 12, false, false, false).LineHeight();
    // 60 characters of 12 pixels each.
    const std::wstring longName(60, L'长');  // 720 pixels of text

    const RECT home = tipOf(L"我的云盘");
    const RECT minimise = tipOf(L"最小化");
    const RECT wrapped = tipOf(longName);
    EXPECT_LT(home.GetHeight(), 2 * line) << "more than one line";
    EXPECT_EQ(minimise.GetHeight(), home.GetHeight());
    // Four characters of 12 pixels give at least 48 pixels of width.
    EXPECT_GE(home.GetWidth(), 4 * 12);
    EXPECT_LT(home.GetWidth(), 4 * 12 + 2 * line) << "wider than its text";
    EXPECT_LT(minimise.GetWidth(), home.GetWidth());
    EXPECT_GE(wrapped.GetHeight(), 3 * line) << "three lines";
    // The width stays between 12 pixels under the maximum and two line heights over it, so the
    // text wraps at the maximum and not narrower.
    EXPECT_GT(wrapped.GetWidth(), ToolTipLook::kHoverMaxWidth - 12);
    EXPECT_LT(wrapped.GetWidth(), ToolTipLook::kHoverMaxWidth + 2 * line);
    window.DestroyWindow();
}

// Records the URL of each completed navigation and ORs a fixed set of flags into the host info,
// reporting it handled the request.
class CountingHandler : public CWebBrowserEventHandler {
public:
    std::vector<std::wstring> completed;
    void NavigateComplete2(const std::wstring& url) override { completed.push_back(url); }
    bool GetHostInfo(DOCHOSTUIINFO* info) override {
        info->dwFlags |= 0x24000F;
        return true;
    }
};

// The homepage is stored but not opened without autonavi. Both navigations complete only when the
// loop runs, in the order made, and both are recorded against the window's handle.
TEST_F(WidgetsTest, WebBrowserNavigationsAreRecordedAndReportedComplete) {
    SkinWindow window(
        L"<Window size=\"200,100\"><WebBrowser name=\"ie\" homepage=\"agreement.html\"/></Window>");
    window.Open();
    ui.PumpUntilIdle();
    auto* web = window.Find<CWebBrowserUI>(L"ie");
    EXPECT_EQ(web->GetHomePage(), L"agreement.html");
    EXPECT_TRUE(ui.Navigations().empty()) << "no navigation without autonavi";
    CountingHandler handler;
    web->SetWebBrowserEventHandler(&handler);
    web->Navigate(L"about:blank");
    web->Navigate(L"https://example.invalid/agreement");
    EXPECT_TRUE(handler.completed.empty()) << "completion comes from the loop";
    ui.PumpUntilIdle();
    EXPECT_EQ(handler.completed,
              (std::vector<std::wstring>{L"about:blank", L"https://example.invalid/agreement"}));
    // The host info the control reports carries the handler's flags.
    EXPECT_EQ(web->GetHostInfo().dwFlags, 0x24000Fu);
    ASSERT_EQ(ui.Navigations().size(), 2u);
    EXPECT_EQ(ui.Navigations()[1].hwnd, window.GetHWND());
    window.DestroyWindow();
}

// A custom class that answers the interface name "Icon" and takes one extra attribute, textbox,
// parsed as a rectangle; every other attribute goes to the label.
class TileUI : public CLabelUI {
public:
    std::wstring GetClass() const override { return L"IconUI"; }
    void* GetInterface(const std::wstring& name) override {
        return name == L"Icon" ? this : CLabelUI::GetInterface(name);
    }
    void SetAttribute(const std::wstring& name, const std::wstring& value) override {
        if (name == L"textbox") {
            textBox = ParseRect(value);
        } else {
            CLabelUI::SetAttribute(name, value);
        }
    }
    // Set only through the textbox attribute.
    RECT textBox;
};

// Trace: the Icon default gives colour #FF112233 and font 3, the style "big" gives height 60 and
// textbox 1,2,3,4, and font 3 is 20 pixels and bold. A font index the skin never declared, 99,
// gives the 12-pixel default.
TEST_F(WidgetsTest, CustomClassesDefaultsStylesAndFontsOfASkin) {
    SkinWindow window(
        L"<Window size=\"300,100\">"
        L"<Font id=\"3\" name=\"WenQuanYi Zen Hei\" size=\"20\" bold=\"true\"/>"
        L"<Default name=\"Icon\" value=\"textcolor=&quot;#FF112233&quot; font=&quot;3&quot;\"/>"
        L"<Style name=\"big\" value=\"height=&quot;60&quot; textbox=&quot;1,2,3,4&quot;\"/>"
        L"<VerticalLayout><Icon name=\"tile\" style=\"big\"/><Unknown "
        L"name=\"skipped\"/></VerticalLayout></Window>");
    // Set before Open. It answers only "Icon", so the Unknown element gets no control and
    // "skipped" cannot be found.
    window.factory = [](const std::wstring& cls) -> CControlUI* {
        return cls == L"Icon" ? new TileUI : nullptr;
    };
    window.Open();
    ui.PumpUntilIdle();
    auto* tile = window.Find<TileUI>(L"tile");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->GetTextColor(), 0xFF112233u);
    EXPECT_EQ(tile->GetFixedHeight(), 60);
    EXPECT_EQ(tile->textBox, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(window.GetPaintManager().GetFont(tile->GetFont()).PixelSize(), 20);
    EXPECT_TRUE(window.GetPaintManager().GetFont(tile->GetFont()).Bold());
    EXPECT_EQ(window.GetPaintManager().GetFont(99).PixelSize(), 12) << "unknown index: the default font";
    EXPECT_EQ(window.Find(L"skipped"), nullptr);
    SIZE text = CRenderEngine::GetTextSize(&window.GetPaintManager(), L"我的云盘", 3, DT_SINGLELINE);
    // Four characters in font 3: 4 × 20 = 80.
    EXPECT_EQ(text.cx, 80) << "four CJK cells of 20 pixels";
    window.DestroyWindow();
}

// The snapshot is the control's own 40 pixels of width by the window's 100 pixels of height. It
// holds the red 2-pixel border at the corner and the green fill inside, with none of the black
// layout behind.
TEST_F(WidgetsTest, SnapshotPaintsTheControlAlone) {
    SkinWindow window(
        L"<Window size=\"200,100\"><HorizontalLayout bkcolor=\"#FF000000\"><Control name=\"a\" "
        L"width=\"40\" bkcolor=\"#FF00FF00\" bordersize=\"2\" bordercolor=\"#FFFF0000\"/></HorizontalLayout>"
        L"</Window>");
    window.Open();
    ui.PumpUntilIdle();
    UiImage shot = window.Find(L"a")->GetSnapshot();
    ASSERT_EQ(shot.Width(), 40);
    ASSERT_EQ(shot.Height(), 100);
    EXPECT_EQ(shot.PixelAt(0, 0), 0xFFFF0000u);
    EXPECT_EQ(shot.PixelAt(20, 50), 0xFF00FF00u);
    window.DestroyWindow();
}

// Trace: normal shows blue, hover shows green, a press shows red, and disabling shows grey even
// with the mouse over it, so the disabled state is chosen before the hot one.
TEST_F(WidgetsTest, ButtonBackgroundFollowsItsStateDisabledFirst) {
    SkinWindow window(
        L"<Window size=\"200,100\"><HorizontalLayout bkcolor=\"#FF000000\"><Button name=\"b\" width=\"100\" "
        L"bkcolor=\"#FF0000FF\" hotbkcolor=\"#FF00FF00\" pushedbkcolor=\"#FFFF0000\" "
        L"disabledbkcolor=\"#FF808080\"/></HorizontalLayout></Window>");
    HWND hwnd = window.Open();
    ui.PumpUntilIdle();
    EXPECT_EQ(ui.PixelAt(hwnd, 50, 50), 0xFF0000FFu) << "normal";
    ui.MouseMove(hwnd, 50, 50);
    ui.PumpUntilIdle();
    EXPECT_EQ(ui.PixelAt(hwnd, 50, 50), 0xFF00FF00u) << "hot";
    ui.MouseDown(hwnd, 50, 50);
    ui.PumpUntilIdle();
    EXPECT_EQ(ui.PixelAt(hwnd, 50, 50), 0xFFFF0000u) << "pushed";
    // The button is released first, so the pushed state ends before it is disabled.
    ui.MouseUp(hwnd, 50, 50);
    window.Find(L"b")->SetEnabled(false);
    ui.PumpUntilIdle();
    EXPECT_EQ(ui.PixelAt(hwnd, 50, 50), 0xFF808080u) << "disabled, with the mouse still over it";
    window.DestroyWindow();
}

}  // namespace
