// The sample skin with every control type: built from files, laid out where the layout rules
// put each control, and rendered to a PNG whose pixels show each control's colours there.
#include <gtest/gtest.h>

#include <filesystem>

#include "SkinWindow.h"
#include "ZipBuilder.h"

using namespace UiLib;
using uilib_test::SkinWindow;

namespace {

// Loads skins from the UILIB_TEST_SKINS directory, which SetUp installs as the resource path
// before each test, or from a zip held in memory. The tests then check control rectangles, pixels
// of the rendered window and the timing of animation frames. Pixels are read as 32-bit words from
// the cairo image surface and compared after Opaque, so only the colour has to match, not the
// alpha. The fake clock drives the GIF, so each AdvanceClock call decides which frame is on
// screen.
class SampleSkinTest : public uilib_test::HeadlessTest {
protected:
    void SetUp() override { CPaintManagerUI::SetResourcePath(Utf8ToWide(UILIB_TEST_SKINS)); }
};

// Forces the alpha byte to full, so 0x00123456 becomes 0xFF123456.
std::uint32_t Opaque(std::uint32_t argb) {
    return argb | 0xFF000000;
}

TEST_F(SampleSkinTest, EveryControlIsBuiltPlacedAndPainted) {
    SkinWindow window(L"sample.xml");
    // Asks for 900x600, but the skin's own width of 480 is what the window gets.
    HWND hwnd = window.Open(900, 600);
    ui.PumpUntilIdle();
    EXPECT_EQ(GetWindowRect(hwnd).GetWidth(), 480) << "the skin's size wins";

    // Expected client rectangles of named controls as left, top, right, bottom.
    const std::pair<const wchar_t*, RECT> expected[] = {
        {L"caption", {0, 0, 480, 40}},     {L"title", {10, 0, 414, 40}},
        {L"SysMinBtn", {414, 0, 444, 40}}, {L"SysCloseBtn", {444, 0, 474, 40}},
        {L"left", {10, 50, 230, 350}},     {L"lbl", {10, 50, 230, 70}},
        {L"txt", {10, 76, 230, 112}},      {L"edt", {10, 118, 230, 144}},
        {L"opt0", {10, 150, 80, 174}},     {L"opt1", {80, 150, 150, 174}},
        {L"chk", {150, 150, 230, 174}},    {L"prg", {10, 180, 230, 196}},
        {L"btn", {10, 202, 230, 232}},     {L"gif", {10, 238, 230, 262}},
        {L"lst", {10, 268, 230, 350}},     {L"hdr", {10, 268, 230, 288}},
        {L"right", {240, 50, 470, 350}},   {L"tree", {240, 50, 470, 160}},
        {L"tiles", {240, 166, 470, 236}},  {L"t0", {240, 166, 290, 196}},
        {L"t3", {405, 166, 455, 196}},     {L"t4", {240, 201, 290, 231}},
        {L"t5", {295, 201, 345, 231}},     {L"tab", {240, 242, 470, 302}},
        {L"p1", {240, 242, 470, 302}},     {L"badge", {250, 252, 290, 282}},
        {L"icon", {300, 252, 316, 268}},   {L"web", {240, 308, 470, 350}},
    };
    for (auto& [name, rect] : expected) {
        CControlUI* control = window.Find(name);
        ASSERT_NE(control, nullptr) << WideToUtf8(name);
        EXPECT_EQ(control->GetPos(), rect) << WideToUtf8(name);
    }
    auto* progress = window.Find<CProgressUI>(L"prg");
    // The filled part spans 88 of the bar's 220 pixels, which is 40 percent.
    EXPECT_EQ(progress->GetForeRect(), (RECT{10, 180, 98, 196}));
    auto* list = window.Find<CListUI>(L"lst");
    EXPECT_TRUE(list->GetList()->GetVerticalScrollBar()->IsVisible()) << "4 rows of 24 in 62 pixels";
    auto* tree = window.Find<CTreeViewUI>(L"tree");
    EXPECT_EQ(tree->GetCount(), 3);
    EXPECT_FALSE(window.Find(L"nchild")->IsVisible()) << "nodes start folded";
    EXPECT_FALSE(window.Find(L"p0")->IsVisible());
    EXPECT_TRUE(window.Find<CGifAnimUI>(L"gif")->IsAnimated());
    EXPECT_TRUE(window.Find<CGifAnimUI>(L"gif")->IsPlaying());
    // Exactly one navigation was requested while the skin was built.
    ASSERT_EQ(ui.Navigations().size(), 1u);
    EXPECT_EQ(ui.Navigations()[0].url, L"https://example.invalid/agreement");

    tree->SetItemExpand(true, static_cast<CTreeNodeUI*>(window.Find(L"nroot")));
    ui.PumpUntilIdle();
    EXPECT_TRUE(window.Find(L"nchild")->IsVisible());
    // nchild sits one 22-pixel row below the tree's top edge at 50.
    EXPECT_EQ(window.Find(L"nchild")->GetPos().top, 50 + 22);

    const std::pair<POINT, std::uint32_t> pixels[] = {
        {{200, 5}, 0xFF2D6BC8},    // caption background
        {{15, 192}, 0xFF4CAF50},   // progress: filled part
        {{200, 192}, 0xFFDDDDDD},  // progress: the rest
        {{11, 151}, 0xFFBBDEFB},   // the selected option
        {{81, 151}, 0xFFF5F5F5},   // the other option shows the window's background
        {{242, 168}, 0xFFEF5350},  // tile 0
        {{296, 202}, 0xFF000000},  // tile 5's border
        {{270, 267}, 0xFFE91E63},  // the floating badge with round corners
        {{250, 252}, 0xFFFFF3E0},  // ... whose corner is cut off
        {{308, 260}, 0xFF2E7D32},  // image of the floating label
        {{10, 202}, 0xFFF5F5F5},   // the button's round corner
        {{20, 215}, 0xFF49C1F9},   // the button
        {{452, 25}, 0xFF1565C0},   // close button image placed by dest
        {{120, 250}, 0xFFFF0000},  // first frame of the animation, centred
    };
    SurfacePtr image = ui.Render(hwnd);
    const unsigned char* data = cairo_image_surface_get_data(image.get());
    int stride = cairo_image_surface_get_stride(image.get());
    for (auto& [pt, color] : pixels) {
        // Row y starts at data + y * stride bytes, and pixel x is the x-th 32-bit word in that
        // row.
        std::uint32_t got = reinterpret_cast<const std::uint32_t*>(data + pt.y * stride)[pt.x];
        EXPECT_EQ(Opaque(got), color) << pt.x << "," << pt.y << " is " << std::hex << got;
    }
    // At 99 ms the first frame is still shown; at 100 ms the second appears; at 300 ms red is
    // back.
    ui.AdvanceClock(99);
    EXPECT_EQ(Opaque(ui.PixelAt(hwnd, 120, 250)), 0xFFFF0000u) << "the first frame lasts 100 ms";
    ui.AdvanceClock(1);
    EXPECT_EQ(Opaque(ui.PixelAt(hwnd, 120, 250)), 0xFF0000FFu) << "then the second";
    ui.AdvanceClock(200);
    EXPECT_EQ(Opaque(ui.PixelAt(hwnd, 120, 250)), 0xFFFF0000u) << "and the loop starts again";

    std::filesystem::path out = std::filesystem::temp_directory_path() / "uilib-sample.png";
    // A file larger than 1000 bytes shows that an image was actually written.
    ASSERT_TRUE(ui.RenderToPng(hwnd, out.string()));
    std::error_code ignored;
    EXPECT_GT(std::filesystem::file_size(out, ignored), 1000u);
    window.DestroyWindow();
}

TEST_F(SampleSkinTest, SkinsAndImagesAreReadFromAZipInMemoryToo) {
    // A zip archive holding "z.xml" (stored) and nothing else.
    std::string xml = "<Window size=\"60,40\"><Control name=\"c\" bkcolor=\"#FF123456\"/></Window>";
    // Builds the archive in memory from the one XML file.
    std::string zip = uilib_test::StoredZip("z.xml", xml);

    // Bytes that are not a zip are refused.
    EXPECT_FALSE(CPaintManagerUI::SetResourceZip("not a zip", 9));
    ASSERT_TRUE(CPaintManagerUI::SetResourceZip(zip.data(), zip.size()));
    SkinWindow window(L"z.xml");
    HWND hwnd = window.Open();
    ui.PumpUntilIdle();
    // The zip is cleared once the window is built, and the checks below still pass without it.
    CSkinResources::ClearZip();
    ASSERT_NE(window.Find(L"c"), nullptr);
    EXPECT_EQ(Opaque(ui.PixelAt(hwnd, 30, 20)), 0xFF123456u);
    window.DestroyWindow();
}

TEST_F(SampleSkinTest, ImagesRegisteredFromMemoryReplaceFilesOfTheSameName) {
    SkinWindow window(L"<Window size=\"40,40\"><Control name=\"head\" bkimage=\"res/icon.png\"/></Window>");
    HWND hwnd = window.Open();
    ui.PumpUntilIdle();
    EXPECT_EQ(Opaque(ui.PixelAt(hwnd, 5, 5)), 0xFF2E7D32u);
    // A 4x4 block of one orange colour.
    std::vector<std::uint32_t> avatar(4 * 4, 0xFFFF8800);
    // No pump is needed between registering the image and the pixel check that follows.
    window.GetPaintManager().AddImage(L"res/icon.png", UiImage::FromArgbPixels(4, 4, avatar.data()));
    EXPECT_EQ(Opaque(ui.PixelAt(hwnd, 5, 5)), 0xFFFF8800u) << "stretched into the control";
    window.DestroyWindow();
}

}  // namespace
