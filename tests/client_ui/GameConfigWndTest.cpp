// The game-configuration window: the age groups and the grid arithmetic, then the window against the
// fake service: tiles in groups, deletes that wait for the service, the selection and the hovered tile
// across removals and refreshes, icons that arrive by tile id, the name's shift and the help page.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "ClientUiTest.h"
#include "client/ui/game/ConfigIconView.h"
#include "client/ui/game/GameConfigWnd.h"
#include "client/ui/game/GameGrid.h"
#include "client/ui/game/GameIconContainer.h"
#include "client/ui/game/GameIconSource.h"
#include "client/ui/game/GameIconUI.h"
#include "client/ui/msgbox/MsgWnd.h"
#include "client/ui/thumbs/ThumbFileNames.h"
#include "client/ui/web/WebPage.h"
#include "common/Md5.h"
#include "common/ServiceSettings.h"
#include "tests/client/ManagerTestSupport.h"
#include "tests/support/routes/GameConfigRoutes.h"
#include "tests/support/routes/ServiceReplies.h"

using namespace UiLib;

namespace {

constexpr std::int64_t kDay = 86400;

TEST(GameGridTest, AgeGroupsByUpdateTime) {
    const std::int64_t now = 1700000000;
    const struct {
        std::int64_t age;
        int group;
    } cases[] = {{-5, 0},         {0, 0},        {10 * kDay, 0}, {2592000, 0},   {2592001, 1},
                 {100 * kDay, 1}, {31536000, 1}, {31536001, 2},  {730 * kDay, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(GameAgeGroupOf(now, now - c.age), c.group) << "age " << c.age;
    }
}

TEST(GameGridTest, ColumnsFollowTheWidth) {
    const struct {
        int width;
        int columns;
    } cases[] = {{900, 5}, {895, 5}, {894, 4}, {170, 1}, {0, 1}};
    for (const auto& c : cases) {
        const GameGridLayout layout = LayOutGameGrid({{0, {}}}, c.width, 0, {170, 76}, {0, 0});
        EXPECT_EQ(layout.columns, c.columns) << "width " << c.width;
    }
}

TEST(GameGridTest, EachGroupStartsHalfALineDownOnALineOfItsOwn) {
    // Two tiles updated this month, one this year, one earlier, at 900 pixels (5 columns).
    const GameGridLayout layout =
        LayOutGameGrid({{0, {}}, {0, {}}, {1, {}}, {2, {}}}, 900, 0, {170, 76}, {10, 20});
    const std::vector<RECT> expected = {{10, 63, 180, 139},    // 20 + 86 * 0.5: room for the header
                                        {189, 63, 359, 139},   // the next column
                                        {10, 192, 180, 268},   // 20 + 86 * 2
                                        {10, 321, 180, 397}};  // 20 + 86 * 3.5
    EXPECT_EQ(layout.positions, expected);
    EXPECT_EQ(layout.firstOfGroup, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(layout.lines, 4);                // 4.5 lines
    EXPECT_EQ(layout.neededHeight, 342 + 35);  // 4.5 * 76 + 3.5 * 10

    // Seven tiles of one group wrap after five; a margin moves the tile within its cell.
    std::vector<GameGridTile> seven(7, {0, {}});
    seven[5].margin = {3, 4, 0, 0};
    const GameGridLayout wrapped = LayOutGameGrid(seven, 900, 0, {170, 76}, {0, 0});
    EXPECT_EQ(wrapped.positions[4], (RECT{716, 43, 886, 119}));
    EXPECT_EQ(wrapped.positions[5], (RECT{3, 133, 173, 209}));
    EXPECT_EQ(wrapped.neededHeight, 190 + 15);  // 2.5 lines
    EXPECT_EQ(LayOutGameGrid({}, 900, 0, {170, 76}, {0, 0}).neededHeight, 0);
}

TEST(GameGridTest, IconsAreCachedUnderTheirAddressNeverTheFileName) {
    const std::string a = DirectPictureFileName("https://img.example/icons/1.png");
    EXPECT_EQ(a, GetMD5String("https://img.example/icons/1.png"));
    EXPECT_NE(a, DirectPictureFileName("https://img.example/icons/2.png"));
    EXPECT_EQ(DirectPictureFileName("https://x/../../etc/passwd").find_first_not_of("0123456789abcdef"),
              std::string::npos);
}

// The program's picture cache as the tiles see it: it records what was asked and answers when told.
class StandInIconSource : public IGameIconSource {
public:
    struct Request {
        HWND window;
        std::uint64_t tileId;
        std::string address;
    };
    void RequestIcon(HWND window, std::uint64_t tileId, const std::string& address) override {
        requests.push_back({window, tileId, address});
    }
    void Answer(const Request& request, const std::string& path) {
        auto* ready = new GameIconReady;
        ready->tileId = request.tileId;
        ready->path = path;
        if (!PostMessage(request.window, WM_GAME_ICON_READY, reinterpret_cast<WPARAM>(ready), 0)) {
            delete ready;
        }
    }
    std::vector<Request> requests;
};

class GameConfigWndTest : public client_ui_test::ClientUiServiceTest {
protected:
    void SetUp() override {
        ClientUiServiceTest::SetUp();
        AddGameConfigRoutes(Service(), m_configs);
        SetGameIconSource(&m_icons);
        m_previousRunner = SetMsgWndRunner([this](const MsgWndRequest& request) {
            m_boxes.push_back(request.skinFile);
            return m_answer;
        });
    }
    void TearDown() override {
        m_window.reset();
        SetMsgWndRunner(m_previousRunner);
        SetGameIconSource(nullptr);
        ClientUiServiceTest::TearDown();
    }

    void AddConfig(const std::string& name, std::int64_t ageSeconds, const std::string& icon = "") {
        FakeGameConfig config;
        config.fileName = name;
        config.updateTimeMs = (static_cast<std::int64_t>(std::time(nullptr)) - ageSeconds) * 1000;
        config.iconUrl = icon;
        m_configs->Add(config);
    }
    void Open(int tiles) {
        m_window = std::make_unique<GameConfigWnd>();
        m_window->CreateBeside(L"游戏配置", true);
        ASSERT_TRUE(PumpUntil([&] { return !m_window->HasRunningJobs() && View().GetTileCount() == tiles; }));
        ui.PumpUntilIdle();  // laid out and painted
    }
    CConfigIconViewUI& View() { return *m_window->GetView(); }
    GameIconContainer& Tile(int index) { return *dynamic_cast<GameIconContainer*>(View().GetItemAt(index)); }
    std::string NameOf(GameIconContainer& tile) { return tile.GetTile()->GetConfig().fileName; }
    POINT Middle(const RECT& rc) { return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }
    void Click(const RECT& rc) { ui.Click(m_window->GetHWND(), Middle(rc).x, Middle(rc).y); }
    // Points at the tile and presses its delete button; the confirmation follows the click.
    void PressDelete(GameIconContainer& tile) {
        const POINT middle = Middle(tile.GetPos());
        ui.MouseMove(m_window->GetHWND(), middle.x, middle.y);
        ASSERT_TRUE(tile.GetDeleteButton()->IsVisible()) << "hovering shows the delete button";
        Click(tile.GetDeleteButton()->GetPos());
    }
    CControlUI* Control(const wchar_t* name) { return m_window->GetPaintManager().FindControl(name); }

    std::shared_ptr<FakeGameConfigs> m_configs = std::make_shared<FakeGameConfigs>();
    StandInIconSource m_icons;
    MsgWndRunner m_previousRunner;
    std::vector<std::wstring> m_boxes;
    int m_answer = IDYES;
    std::unique_ptr<GameConfigWnd> m_window;
};

TEST_F(GameConfigWndTest, TilesStandInAgeGroupsNewestFirstUnderTheirHeaders) {
    AddConfig("二年前.cfg", 730 * kDay);
    AddConfig("十天前.cfg", 10 * kDay);
    AddConfig("百天前.cfg", 100 * kDay);
    AddConfig("今天.cfg", 0);
    Open(4);

    const std::vector<std::string> names = {"今天.cfg", "十天前.cfg", "百天前.cfg", "二年前.cfg"};
    const std::vector<int> groups = {0, 0, 1, 2};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(NameOf(Tile(n)), names[n]);
        EXPECT_EQ(Tile(n).GetTile()->GetAgeGroup(), groups[n]);
    }
    // 850 pixels inside the view's insets make 4 columns; each group begins half a line down.
    const RECT inner = View().GetPos().Deflate(View().GetInset());
    EXPECT_EQ(View().GetColumns(), 4);
    EXPECT_EQ(Tile(0).GetPos(), (RECT{inner.left, inner.top + 43, inner.left + 170, inner.top + 119}));
    EXPECT_EQ(Tile(1).GetPos().left, inner.left + 179);
    EXPECT_EQ(Tile(2).GetPos().top, inner.top + 172);
    EXPECT_EQ(Tile(3).GetPos().top, inner.top + 301);
    EXPECT_EQ(View().GetLines(), 4);
    EXPECT_FALSE(Control(L"bntNofileback")->IsVisible());
    // The header of the first group is drawn above its first tile: its title is dark on white.
    std::uint32_t darkest = 0xFFFFFFFF;
    for (int x = inner.left; x < inner.left + 60; ++x) {
        darkest = std::min(darkest, ui.PixelAt(m_window->GetHWND(), x, Tile(0).GetPos().top - 24) & 0xFF);
    }
    EXPECT_LT(darkest, 0x80u) << "no header title above the first tile";
}

TEST_F(GameConfigWndTest, AnEmptyOrFailedListShowsTheNotice) {
    const struct {
        const char* name;
        bool refused;
    } cases[] = {{"empty", false}, {"refused", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.refused) {
            Service().Script("/gamecfg/list", ServiceRefusal("服务忙", "500"));
        }
        Open(0);
        EXPECT_TRUE(Control(L"bntNofileback")->IsVisible());
        m_window.reset();
    }
}

TEST_F(GameConfigWndTest, ADeleteRemovesTheTileOnlyAfterTheServiceConfirmedIt) {
    AddConfig("a.cfg", 0);
    AddConfig("b.cfg", kDay);
    Open(2);

    // Answered "no": nothing is sent.
    m_answer = IDNO;
    PressDelete(Tile(0));
    EXPECT_EQ(m_boxes, (std::vector<std::wstring>{L"MWDeleteGame.xml"}));
    EXPECT_TRUE(Service().RequestsTo("/gamecfg/delete").empty());

    // Confirmed: the tile stays until the service answered, then goes.
    m_answer = IDYES;
    // Shared with the route: the service's thread may still be leaving it when the test ends.
    auto gate = std::make_shared<managertest::Gate>();
    auto configs = m_configs;
    Service().SetRoute("POST", "/gamecfg/delete", [gate, configs](const RecordedRequest& request) {
        gate->Pass();
        return configs->Delete(request.Pair("file_name")) ? ServiceSuccess(Json::Value(Json::objectValue))
                                                          : ServiceRefusal("配置文件不存在", "40004");
    });
    PressDelete(Tile(0));
    ASSERT_TRUE(gate->WaitForArrival());
    ui.PumpUntilIdle();
    EXPECT_EQ(View().GetTileCount(), 2) << "the tile waits for the service";
    EXPECT_TRUE(m_window->IsDeletePending(Tile(0).GetTileId()));
    gate->Open();
    ASSERT_TRUE(PumpUntil([&] { return View().GetTileCount() == 1; }));
    EXPECT_EQ(NameOf(Tile(0)), "b.cfg");
    EXPECT_EQ(m_configs->All().size(), 1u);

    // Refused (the service no longer has it): the tile stays and the failure shows.
    m_configs->Delete("b.cfg");
    PressDelete(Tile(0));
    ASSERT_TRUE(PumpUntil([&] { return !m_window->HasRunningJobs(); }));
    ui.PumpUntilIdle();
    EXPECT_EQ(View().GetTileCount(), 1);
    EXPECT_TRUE(Control(L"LblWrongTip")->IsVisible());
    EXPECT_EQ(Control(L"LblWrongTip")->GetText(), L"游戏配置删除失败");

    // The last one goes: the notice shows.
    m_configs->Add({"b.cfg", 0, "", 0, ""});
    PressDelete(Tile(0));
    ASSERT_TRUE(PumpUntil([&] { return View().GetTileCount() == 0; }));
    EXPECT_TRUE(Control(L"bntNofileback")->IsVisible());
}

TEST_F(GameConfigWndTest, SelectionAndHoverSurviveRemovalsAndRefreshes) {
    for (const char* name : {"a.cfg", "b.cfg", "c.cfg"}) {
        AddConfig(name, 0);
    }
    Open(3);
    const std::uint64_t a = Tile(0).GetTileId(), b = Tile(1).GetTileId(), c = Tile(2).GetTileId();
    Click(Tile(1).GetTile()->GetPos());
    EXPECT_EQ(View().GetSelectedTile(), b);
    EXPECT_TRUE(Tile(1).GetTile()->IsSelected());

    // Deleting another tile keeps the selection on its tile, wherever it now stands.
    PressDelete(Tile(0));
    ASSERT_TRUE(PumpUntil([&] { return View().GetTileCount() == 2; }));
    EXPECT_EQ(View().FindTile(a), nullptr);
    EXPECT_EQ(View().GetSelectedTile(), b);
    EXPECT_TRUE(View().FindTile(b)->GetTile()->IsSelected());
    EXPECT_EQ(View().FindTile(b)->GetBkImage(), GetSkinFolder() + L"res/gamepushbkg.png");

    // Deleting the selected (and hovered) tile leaves none selected and none hovered.
    PressDelete(*View().FindTile(b));
    EXPECT_EQ(View().GetHoveredTile(), b);
    ASSERT_TRUE(PumpUntil([&] { return View().GetTileCount() == 1; }));
    EXPECT_EQ(View().GetSelectedTile(), CConfigIconViewUI::kNoTile);
    EXPECT_EQ(View().GetHoveredTile(), CConfigIconViewUI::kNoTile);

    // A refresh takes every tile: nothing selected; the mouse over the new tiles works on them.
    Click(View().FindTile(c)->GetTile()->GetPos());
    m_window->RefreshList();
    EXPECT_EQ(View().GetSelectedTile(), CConfigIconViewUI::kNoTile);
    ASSERT_TRUE(PumpUntil([&] { return !m_window->HasRunningJobs() && View().GetTileCount() == 1; }));
    ui.PumpUntilIdle();
    const POINT middle = Middle(Tile(0).GetPos());
    ui.MouseMove(m_window->GetHWND(), middle.x, middle.y + 1);
    EXPECT_EQ(View().GetHoveredTile(), Tile(0).GetTileId());
    ui.MouseMove(m_window->GetHWND(), 5, 590);
    EXPECT_EQ(View().GetHoveredTile(), CConfigIconViewUI::kNoTile);
    EXPECT_FALSE(Tile(0).GetDeleteButton()->IsVisible());
}

TEST_F(GameConfigWndTest, IconsArriveByTileIdAndLateOnesAreDropped) {
    const std::string icon = home_ / "icon.png";
    ASSERT_TRUE(UiImage::Create(200, 100).SavePng(icon));
    AddConfig("a.cfg", 0, "https://img.example/a.png");
    AddConfig("b.cfg", kDay, "https://img.example/b.png");
    AddConfig("c.cfg", 2 * kDay);  // no icon: nothing to ask
    Open(3);

    ASSERT_EQ(m_icons.requests.size(), 2u) << "asked once per tile with an icon, on its first paint";
    EXPECT_EQ(m_icons.requests[0].address, "https://img.example/a.png");
    EXPECT_EQ(m_icons.requests[0].tileId, Tile(0).GetTileId());
    EXPECT_EQ(m_icons.requests[0].window, m_window->GetHWND());
    ui.PumpUntilIdle();
    EXPECT_EQ(m_icons.requests.size(), 2u) << "a repaint asks nothing again";

    m_icons.Answer(m_icons.requests[0], icon);
    ui.PumpUntilIdle();
    CGameIconUI& tile = *Tile(0).GetTile();
    EXPECT_EQ(tile.GetIconState(), CGameIconUI::kIconDone);
    const RECT drawn = tile.IconRect(200, 100);  // a 48 x 48 box at 12, 14: scaled to 48 x 24
    EXPECT_EQ(drawn, (RECT{tile.GetPos().left + 12, tile.GetPos().top + 14, tile.GetPos().left + 60,
                           tile.GetPos().top + 38}));

    // The other tile goes before its icon comes: the answer finds no tile and is freed.
    m_window->RefreshList();
    ASSERT_TRUE(PumpUntil([&] { return !m_window->HasRunningJobs() && View().GetTileCount() == 3; }));
    m_icons.Answer(m_icons.requests[1], icon);
    ui.PumpUntilIdle();
    EXPECT_EQ(Tile(1).GetTile()->GetIconState(), CGameIconUI::kIconRequested);
}

TEST_F(GameConfigWndTest, ALongNameIsDrawnHigherInEachPaintWithoutMovingItsBox) {
    const struct {
        const char* name;
        int shift;
    } cases[] = {{"abcdefghij", 0}, {"abcdefghijk", -6}, {"游戏配置", -6}, {"存档.c", 0}};
    for (int n = 0; n < 4; ++n) {
        AddConfig(cases[n].name, n);  // newest first: in this order
    }
    Open(4);
    for (int n = 0; n < 4; ++n) {
        CGameIconUI& tile = *Tile(n).GetTile();
        SCOPED_TRACE(NameOf(Tile(n)));
        const int top = tile.GetPos().top + 24;  // the text box of GameIcon.xml
        EXPECT_EQ(tile.NameRect().top, top + cases[n].shift);
        ui.Render(m_window->GetHWND());
        ui.Render(m_window->GetHWND());
        EXPECT_EQ(tile.NameRect().top, top + cases[n].shift) << "painting again moves nothing";
    }
    EXPECT_EQ(Tile(1).GetTile()->GetToolTip(), L"启动abcdefghijk");
}

TEST_F(GameConfigWndTest, HelpOpensTheServiceSitesGamePage) {
    Open(0);
    std::vector<std::string> opened;
    WebPageOpener previous = SetWebPageOpener([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    Click(Control(L"btnHelp")->GetPos());
    SetWebPageOpener(previous);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], GetServiceSettings()->serviceWebSite + "/help#hc-game");
    EXPECT_EQ(opened[0].rfind("http://127.0.0.1:", 0), 0u);
}

}  // namespace
