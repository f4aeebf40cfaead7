// Menus: every close reports "menuclose" exactly once, with the chosen item or none.
#include <gtest/gtest.h>

#include "SkinWindow.h"

using namespace UiLib;
using uilib_test::SkinWindow;

namespace {

// Each test opens a menu built from kMenu over an owner window whose notify hook records the item
// name of every "menuclose" and checks that it comes from the menu opened last. The test then
// drives clicks, keys or mouse moves and compares the recorded names with what it expects. kMenu
// has four top items, and the last one, "3", holds a two-item sub-menu. Open needs the owner made
// in SetUp, and it disables items before Init so they are already off when the menu is built.
const std::wstring kMenu =
    L"<Menu>"
    L"<MenuElement name=\"0\" text=\"Open\"/>"
    L"<MenuElement name=\"1\" text=\"Download\"/>"
    L"<MenuElement name=\"2\" text=\"Delete\"/>"
    L"<MenuElement name=\"3\" text=\"View\">"
    L"  <MenuElement name=\"3s0\" text=\"List\"/>"
    L"  <MenuElement name=\"3s1\" text=\"Icons\"/>"
    L"</MenuElement>"
    L"</Menu>";

// Client point of item i of a menu window.
POINT Item(int i) {
    // Assumes rows 28 pixels tall below a 3-pixel top offset and returns the middle of row i at x
    // 40; item 1 gives 3 + 28 + 14 = 45.
    return {40, 3 + 28 * i + 14};
}

class MenuTest : public uilib_test::HeadlessTest {
protected:
    void SetUp() override {
        owner =
            std::make_unique<SkinWindow>(L"<Window size=\"400,300\" escclose=\"false\"><Control/></Window>");
        ownerHwnd = owner->Open();
        owner->onNotify = [this](TNotifyUI& msg) {
            if (msg.sType == L"menuclose") {
                closes.push_back(msg.sItemName);
                // The check compares against menu at the time the close arrives, so a close
                // reported for an earlier menu after menu was reassigned would fail.
                EXPECT_EQ(msg.pMenu, menu);
            }
        };
        // Lets the owner finish showing before any test opens a menu over it.
        ui.PumpUntilIdle();
    }
    void TearDown() override {
        // owner is null here when a test has already destroyed and reset it.
        if (owner) {
            owner->DestroyWindow();
        }
    }
    HWND Open(std::initializer_list<const wchar_t*> disabled = {}) {
        // Each call replaces menu, which the menuclose check in SetUp compares against.
        menu = CMenuWnd::CreateDuiMenu(ownerHwnd, owner.get());
        for (const wchar_t* name : disabled) {
            menu->EnableMenuItem(name, false);
        }
        // The skin is passed as text, and the point 100,100 becomes the menu window's top-left
        // corner, which the first test checks.
        EXPECT_TRUE(menu->Init(kMenu, {100, 100}));
        ui.PumpUntilIdle();
        return menu->GetHWND();
    }
    std::unique_ptr<SkinWindow> owner;
    HWND ownerHwnd = 0;
    CMenuWnd* menu = nullptr;
    std::vector<std::wstring> closes;
};

TEST_F(MenuTest, ChoosingAnItemReportsItsName) {
    HWND hwnd = Open();
    EXPECT_EQ(GetWindowRect(hwnd).left, 100);
    ui.Click(hwnd, Item(1).x, Item(1).y);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(closes, (std::vector<std::wstring>{L"1"}));
}

TEST_F(MenuTest, EscReportsNoItem) {
    HWND hwnd = Open();
    ui.PressKey(hwnd, VK_ESCAPE);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(closes, (std::vector<std::wstring>{L""}));
}

TEST_F(MenuTest, ClickingOutsideClosesWithoutAChoice) {
    HWND hwnd = Open();
    ui.Click(ownerHwnd, 390, 290);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(closes, (std::vector<std::wstring>{L""}));
}

TEST_F(MenuTest, DisabledItemsCannotBeChosen) {
    HWND hwnd = Open({L"0", L"2"});
    ui.Click(hwnd, Item(0).x, Item(0).y);
    ui.Click(hwnd, Item(2).x, Item(2).y);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(closes.empty());
    ui.Click(hwnd, Item(1).x, Item(1).y);
    EXPECT_EQ(closes, (std::vector<std::wstring>{L"1"}));
}

TEST_F(MenuTest, SubMenuItemIsReportedByTheTopMenuOnce) {
    HWND hwnd = Open({L"3s1"});
    ui.MouseMove(hwnd, Item(3).x, Item(3).y);
    ASSERT_NE(menu->GetSubMenu(), nullptr);
    HWND sub = menu->GetSubMenu()->GetHWND();
    // The sub-menu's top lines up with item 3's top: Item(3).y - 14 = 3 + 84 = 87 pixels below the
    // menu's top.
    EXPECT_EQ(GetWindowRect(sub).top, GetWindowRect(hwnd).top + Item(3).y - 14);
    ui.Click(sub, Item(1).x, Item(1).y);  // disabled "3s1"
    EXPECT_TRUE(IsWindow(sub));
    ui.MouseMove(hwnd, Item(0).x, Item(0).y);  // another item closes the sub-menu
    EXPECT_FALSE(IsWindow(sub));
    ui.MouseMove(hwnd, Item(3).x, Item(3).y);
    // Hovering item 3 again opens a new sub-menu window, so the handle is read again.
    sub = menu->GetSubMenu()->GetHWND();
    ui.Click(sub, Item(0).x, Item(0).y);
    EXPECT_FALSE(IsWindow(sub));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(closes, (std::vector<std::wstring>{L"3s0"}));
}

TEST_F(MenuTest, ClosingTheOwnerClosesTheMenuFirstAndReportsNoItem) {
    HWND hwnd = Open();
    // The owner is destroyed while its menu is still open.
    owner->DestroyWindow();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(closes, (std::vector<std::wstring>{L""}));
    // Reset so TearDown does not call DestroyWindow on a window that is already gone.
    owner.reset();
}

TEST_F(MenuTest, AMenuThatCannotBeBuiltStillReportsItsClose) {
    menu = CMenuWnd::CreateDuiMenu(ownerHwnd, owner.get());
    // Init fails on a name that yields no skin, yet after pumping the close is still reported,
    // with an empty item name.
    EXPECT_FALSE(menu->Init(L"NoSuchMenu.xml", {10, 10}));
    ui.PumpUntilIdle();
    EXPECT_EQ(closes, (std::vector<std::wstring>{L""}));
}

}  // namespace
