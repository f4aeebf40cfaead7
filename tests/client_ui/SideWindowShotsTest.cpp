// The share manager, the game-configuration window and the two panels rendered with the content a user
// would see (Chinese names, every kind of entry, pictures). With ORVANE_WINDOW_SHOTS=<folder> each is
// written there as shares.png, gameconfigs.png, guide.png and activity.png (docs/windows/ holds them).
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>

#include "ClientUiTest.h"
#include "PanelHost.h"
#include "SideWindowOwnerDouble.h"
#include "client/ui/FileIconSource.h"
#include "client/ui/game/ConfigIconView.h"
#include "client/ui/game/GameConfigWnd.h"
#include "client/ui/game/GameIconSource.h"
#include "client/ui/guide/ActivityUI.h"
#include "client/ui/guide/GuideUI.h"
#include "client/ui/share/ShareList.h"
#include "client/ui/share/SharedWnd.h"
#include "tests/support/routes/GameConfigRoutes.h"
#include "tests/support/routes/ShareRoutes.h"

using namespace UiLib;

namespace {

// Seconds in a day; ages below are subtracted from the current time in seconds, then turned into
// milliseconds.
constexpr std::int64_t kDay = 86400;

// Writes the window's picture when shots are asked for.
void Keep(CHeadlessBackend& ui, HWND hwnd, const char* name) {
    // Without the variable nothing is written and the test only builds and shows the windows.
    if (const char* folder = std::getenv("ORVANE_WINDOW_SHOTS")) {
        EXPECT_TRUE(ui.RenderToPng(hwnd, std::string(folder) + "/" + name));
    }
}

// File-type pictures of the desktop's icon theme (Adwaita), as the program shows them on a desktop.
class ThemeIcons : public IFileIconSource {
public:
    // Keys not in the table, and any whose theme file fails to load, fall back to the generic text
    // picture.
    UiImage GetFileIcon(const std::string& key) override {
        static const std::map<std::string, std::string> kinds = {
            {"folderextension", "places/folder"},     {".pdf", "mimetypes/x-office-document"},
            {".docx", "mimetypes/x-office-document"}, {".mp4", "mimetypes/video-x-generic"},
            {".zip", "mimetypes/package-x-generic"},  {".jpg", "mimetypes/image-x-generic"}};
        const auto kind = kinds.find(key);
        const std::string name = kind != kinds.end() ? kind->second : "mimetypes/text-x-generic";
        UiImage icon = UiImage::LoadFile("/usr/share/icons/Adwaita/48x48/" + name + ".png");
        return icon.IsNull()
                   ? UiImage::LoadFile("/usr/share/icons/Adwaita/48x48/mimetypes/text-x-generic.png")
                   : icon;
    }
};

// Game icons drawn here: a rounded square of the game's colour with its first character.
std::string DrawGameIcon(const std::string& folder, const std::string& glyph, double r, double g, double b) {
    // Draws on a 96 by 96 ARGB surface.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 96, 96);
    cairo_t* cr = cairo_create(surface);
    cairo_new_sub_path(cr);
    // Four quarter arcs of radius 20, centred 20 pixels in from each corner, joined by straight
    // edges: a square with rounded corners filling the surface, e.g. the arc centred at (76, 20)
    // reaches x 96 and y 0. Angles are radians, about a quarter turn apart.
    cairo_arc(cr, 76, 20, 20, -1.5708, 0);
    cairo_arc(cr, 76, 76, 20, 0, 1.5708);
    cairo_arc(cr, 20, 76, 20, 1.5708, 3.1416);
    cairo_arc(cr, 20, 20, 20, 3.1416, 4.7124);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill(cr);
    cairo_select_font_face(cr, "WenQuanYi Zen Hei", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 46);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, glyph.c_str(), &extents);
    // Subtracting the bearings centres the ink box of the glyph, not its advance box, on (48, 48).
    cairo_move_to(cr, 48 - extents.width / 2 - extents.x_bearing,
                  48 - extents.height / 2 - extents.y_bearing);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_show_text(cr, glyph.c_str());
    cairo_destroy(cr);
    // The file is named after the glyph, so each entry needs its own glyph.
    const std::string path = folder + "/" + glyph + ".png";
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    return path;
}

// Answers every icon at once with the picture drawn for its address.
class DrawnGameIcons : public IGameIconSource {
public:
    std::map<std::string, std::string> pictures;  // address -> file
    // Answers at once by posting to the window; operator[] yields an empty path for an address not
    // in pictures.
    void RequestIcon(HWND window, std::uint64_t tileId, const std::string& address) override {
        auto* ready = new GameIconReady;
        ready->tileId = tileId;
        ready->path = pictures[address];
        // If the post fails the window never gets the object, so it is freed here.
        if (!PostMessage(window, WM_GAME_ICON_READY, reinterpret_cast<WPARAM>(ready), 0)) {
            delete ready;
        }
    }
};

// Every test here uses the theme pictures for file icons; TearDown clears the source before the
// base teardown.
class SideWindowShotsTest : public client_ui_test::ClientUiServiceTest {
protected:
    void SetUp() override {
        ClientUiServiceTest::SetUp();
        SetFileIconSource(&m_fileIcons);
    }
    void TearDown() override {
        SetFileIconSource(nullptr);
        ClientUiServiceTest::TearDown();
    }

    ThemeIcons m_fileIcons;
};

TEST_F(SideWindowShotsTest, Shares) {
    auto shares = std::make_shared<FakeShares>();
    AddShareRoutes(Service(), shares);
    const struct {
        const char* name;
        int type;
        std::int64_t downloads;
        const char* expiry;
    } entries[] = {{"2024年度工作总结.docx", kFakeShareFileType, 36, "2031-06-30 23:59:59"},
                   {"毕业旅行照片", kFakeShareFolderType, 128, "2031-06-12 10:00:00"},
                   {"产品发布会完整录像（高清版）.mp4", kFakeShareFileType, 7, "2031-05-20 18:30:00"},
                   {"项目资料汇总等.zip", kFakeShareFileType, 0, "2031-04-01 09:00:00"},
                   {"设计稿-首页-v3.jpg", kFakeShareFileType, 15, "2031-03-15 14:20:00"},
                   {"合同扫描件.pdf", kFakeShareFileType, 2, "2031-01-08 08:00:00"}};
    for (const auto& entry : entries) {
        FakeShare share;
        share.resourceName = entry.name;
        share.resourceType = entry.type;
        share.downCount = entry.downloads;
        share.expireTime = entry.expiry;
        shares->Add(share);
    }
    // The owner is declared before the window, so the window is destroyed first.
    client_ui_test::RecordingSideWindowOwner owner;
    CSharedWnd window(owner);
    window.CreateBeside(L"分享管理", true);
    ASSERT_TRUE(PumpUntil([&] { return window.GetShareList()->GetCount() == 6; }));
    const RECT row = window.GetShareList()->GetItemAt(1)->GetPos();
    // Hovering the second row puts its hover look into the picture.
    ui.MouseMove(window.GetHWND(), row.left + 300, (row.top + row.bottom) / 2);
    Keep(ui, window.GetHWND(), "shares.png");
}

TEST_F(SideWindowShotsTest, GameConfigurations) {
    auto configs = std::make_shared<FakeGameConfigs>();
    AddGameConfigRoutes(Service(), configs);
    DrawnGameIcons icons;
    const struct {
        const char* name;
        std::int64_t age;
        const char* glyph;
        double r, g, b;
    } entries[] = {{"剑与远征.cfg", 2 * kDay, "剑", 0.84, 0.30, 0.25},
                   {"星际战队存档.sav", 5 * kDay, "星", 0.18, 0.49, 0.96},
                   {"赛车总动员.ini", 12 * kDay, "车", 0.96, 0.58, 0.10},
                   {"农场物语.cfg", 20 * kDay, "农", 0.13, 0.64, 0.40},
                   {"棋魂.cfg", 29 * kDay, "棋", 0.35, 0.35, 0.40},
                   {"三国群英传配置文件.cfg", 90 * kDay, "三", 0.60, 0.25, 0.70},
                   {"mahjong.ini", 200 * kDay, "麻", 0.10, 0.55, 0.60},
                   {"钓鱼大师.sav", 800 * kDay, "鱼", 0.20, 0.40, 0.75}};
    for (const auto& entry : entries) {
        FakeGameConfig config;
        config.fileName = entry.name;
        // Example: an age of 2 * kDay gives (now - 172800) * 1000 milliseconds.
        config.updateTimeMs = (static_cast<std::int64_t>(std::time(nullptr)) - entry.age) * 1000;
        config.iconUrl = std::string("https://img.example/") + entry.glyph;
        // Each icon address maps to the picture drawn for its glyph in the test's home folder.
        icons.pictures[config.iconUrl] = DrawGameIcon(home_.Path(), entry.glyph, entry.r, entry.g, entry.b);
        configs->Add(config);
    }
    // Set before the window exists, so the requests of its first paint come to these icons.
    SetGameIconSource(&icons);
    {
        GameConfigWnd window;
        window.CreateBeside(L"游戏配置", true);
        ASSERT_TRUE(PumpUntil([&] { return window.GetView()->GetTileCount() == 8; }));
        ui.PumpUntilIdle();  // the icons asked on the first paint arrive
        const RECT tile = window.GetView()->GetItemAt(1)->GetPos();
        // Clicking tile 1 selects it and tile 5 is hovered, so both looks appear in the picture.
        ui.Click(window.GetHWND(), tile.left + 30, tile.top + 30);
        const RECT hovered = window.GetView()->GetItemAt(5)->GetPos();
        ui.MouseMove(window.GetHWND(), hovered.left + 30, hovered.top + 30);
        Keep(ui, window.GetHWND(), "gameconfigs.png");
    }
    SetGameIconSource(nullptr);
}

// Both offers are on, so the panels show the parts tied to them.
TEST_F(SideWindowShotsTest, GuideAndActivity) {
    stUserInfo user;
    user.uploadOffer = true;
    user.webLoginOffer = true;
    const struct {
        const wchar_t* skin;
        const char* shot;
    } panels[] = {{L"Guides.xml", "guide.png"}, {L"GuideActivity.xml", "activity.png"}};
    for (const auto& panel : panels) {
        // Each panel gets a fresh host, destroyed at the end of its round; the host reads the user
        // through the lambda's reference.
        client_ui_test::PanelHost window([&] { return user; });
        window.Create(0, L"Pellar云盘", UI_WNDSTYLE_FRAME, 0);
        window.AddPanel(panel.skin);
        ui.PumpUntilIdle();
        Keep(ui, window.GetHWND(), panel.shot);
    }
}

}  // namespace
