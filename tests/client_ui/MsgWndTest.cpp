// The message boxes: buttons close with their codes, texts land in their controls, copy buttons fill
// the clipboard and keep the box open, skins without some controls still work, and the share-result
// icon is chosen and fitted as the box shows it.
#include <gtest/gtest.h>

#include <functional>

#include "ClientUiTest.h"
#include "client/ui/msgbox/MsgWnd.h"
#include "client/ui/msgbox/SharedIconItem.h"
#include "client/ui/msgbox/SplitFileName.h"

using namespace UiLib;

namespace {

// Run posts its task before calling ShowMsgWnd, so the task runs while the box is showing and the
// returned code is the one the box closed with.
class MsgWndTest : public client_ui_test::ClientUiTest {
protected:
    // Shows the box; while it runs, `act` gets its window (found by the keyboard focus).
    int Run(const std::wstring& skin, const std::string& first, const std::string& second, int mode,
            const std::function<void(HWND, CMsgWnd&)>& act, HWND parent = 0) {
        PostTask([this, act] {
            // Pumping until idle first lets the box take the focus, which the next line uses to
            // find it.
            ui.PumpUntilIdle();
            // The box is the top-level window of whatever holds the focus, so another focused
            // window would make the lookup below fail.
            HWND box = GetTopLevel(GetFocus());
            auto* window = dynamic_cast<CMsgWnd*>(FindWindowObject(box));
            // ASSERT_NE returns only from this lambda, so on failure `act` is not called.
            ASSERT_NE(window, nullptr) << "no box has the focus";
            act(box, *window);
        });
        return ShowMsgWnd(skin, first, second, mode, parent);
    }
    // The click lands at the centre of the control's rectangle. For example, a rectangle {10, 20,
    // 50, 40} is clicked at (30, 30).
    void ClickControl(HWND box, CMsgWnd& window, const wchar_t* name) {
        CControlUI* control = window.GetPaintManager().FindControl(name);
        ASSERT_NE(control, nullptr) << WideToUtf8(name);
        RECT rc = control->GetPos();
        ui.Click(box, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        ui.PumpUntilIdle();
    }
    // An absent control yields "<missing>" instead of a null dereference, so a skin without the
    // control fails the comparison with a readable value.
    std::wstring TextOf(CMsgWnd& window, const wchar_t* name) {
        CControlUI* control = window.GetPaintManager().FindControl(name);
        return control != nullptr ? control->GetText() : L"<missing>";
    }
};

// Each row names a skin, the button clicked in it and the code that Run must return for that
// click.
TEST_F(MsgWndTest, EachButtonClosesTheBoxWithItsCode) {
    const struct {
        const wchar_t* skin;
        const wchar_t* button;
        int code;
    } cases[] = {
        {L"MWCloseAsk.xml", L"BtnYES", 6},
        {L"MWCloseAsk.xml", L"BtnNO", 7},
        {L"MWCancelTasks.xml", L"BtnYES", 6},
        {L"MWDeleteFile.xml", L"BtnNO", 7},
        {L"MWDeleteGame.xml", L"BtnYES", 6},
        {L"MWReplaceFile.xml", L"BtnYES", 6},
        {L"MWFileOver10G.xml", L"BtnOK", 1},
        {L"MWSameFileWarning.xml", L"BtnOK", 1},
        {L"MWSizeWarning.xml", L"BtnOK", 1},
        {L"MWRenameEmpty.xml", L"BtnOK", 1},
        {L"ShareUrlResultWnd.xml", L"BtnCloseDlg", 1},
        {L"InviteWnd.xml", L"BtnClose", 8},
        {L"MWDeleteFile.xml", L"SysCloseBtn", 8},
    };
    for (const auto& c : cases) {
        // Labels any failure with its skin and button so that the failing row can be told apart.
        SCOPED_TRACE(WideToUtf8(c.skin) + " " + WideToUtf8(c.button));
        // The lambda holds `c` by reference, which stays valid because Run returns before the loop
        // moves on.
        EXPECT_EQ(Run(c.skin, "", "", 0, [&](HWND box, CMsgWnd& w) { ClickControl(box, w, c.button); }),
                  c.code);
    }
}

TEST_F(MsgWndTest, EscClosesWithEightAndNoBoxIsLeft) {
    // The handle is kept so that, once Run has returned, the test can check that the window itself
    // is gone.
    HWND seen = 0;
    EXPECT_EQ(Run(L"MWDeleteFile.xml", "", "", 0,
                  [&](HWND box, CMsgWnd&) {
                      seen = box;
                      ui.PressKey(box, VK_ESCAPE);
                  }),
              8);
    // Pumping lets the closing finish before IsWindow looks at the handle.
    ui.PumpUntilIdle();
    EXPECT_FALSE(IsWindow(seen));
}

TEST_F(MsgWndTest, TextsGoToTheirControls) {
    // For this skin, the first text goes to LblInfo and the second to tip.
    Run(L"MWFileOver10G.xml", "/home/u/大文件.iso", "上传失败,上传单个文件大小限制为:4096.00M", 0,
        [&](HWND box, CMsgWnd& w) {
            EXPECT_EQ(TextOf(w, L"LblInfo"), L"/home/u/大文件.iso");
            EXPECT_EQ(TextOf(w, L"tip"), L"上传失败,上传单个文件大小限制为:4096.00M");
            ClickControl(box, w, L"BtnOK");
        });
    // With the share skin in mode 1, the first text is the file name and the second is the link.
    Run(L"ShareUrlResultWnd.xml", "报告.pdf", "https://share.example/s/abc", 1, [&](HWND box, CMsgWnd& w) {
        EXPECT_EQ(TextOf(w, L"TxShareFilename"), L"报告.pdf");
        EXPECT_EQ(TextOf(w, L"txSharedUrl"), L"https://share.example/s/abc");
        ClickControl(box, w, L"BtnCloseDlg");
    });
}

TEST_F(MsgWndTest, CopyButtonsFillTheClipboardAndKeepTheBoxOpen) {
    const struct {
        const wchar_t* skin;
        const wchar_t* copyButton;
        const wchar_t* closeButton;
        std::string first, second;
        std::wstring expected;
    } cases[] = {
        {L"ShareUrlResultWnd.xml", L"BtnCopyShareUrl", L"BtnCloseDlg", "a.txt", "https://s.example/链接",
         L"https://s.example/链接"},
        {L"InviteWnd.xml", L"BtnIvite", L"BtnClose", "https://i.example/invite/1", "",
         L"https://i.example/invite/1"},
        {L"InviteWnd.xml", L"BtnIvite", L"BtnClose", "", "", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.skin));
        // Seeding "before" shows that each copy really writes. The last case expects an empty
        // clipboard, so copying an empty invite replaces the old text.
        SetClipboardText(L"before");
        Run(c.skin, c.first, c.second, 1, [&](HWND box, CMsgWnd& w) {
            ClickControl(box, w, c.copyButton);
            EXPECT_EQ(GetClipboardText(), c.expected);
            // Checked before the close button is clicked, which proves that the copy alone does
            // not close the box.
            EXPECT_TRUE(IsWindow(box)) << "the box stays open after a copy";
            ClickControl(box, w, c.closeButton);
        });
    }
}

TEST_F(MsgWndTest, SkinWithoutTheNamedControlsStillShowsAndCloses) {
    // The skin is given as inline XML instead of a file name. It has only BtnAbort, so the texts
    // have no controls to go to, yet the box still shows and returns 3.
    EXPECT_EQ(Run(L"<Window size=\"200,100\"><VerticalLayout><Button name=\"BtnAbort\" text=\"x\" />"
                  L"</VerticalLayout></Window>",
                  "first", "second", 0, [&](HWND box, CMsgWnd& w) { ClickControl(box, w, L"BtnAbort"); }),
              3);
}

TEST_F(MsgWndTest, BoxWithoutParentIsCentredOnTheScreen) {
    Run(L"MWRenameEmpty.xml", "", "", 0, [&](HWND box, CMsgWnd& w) {
        RECT rc = GetWindowRect(box);
        // With integer division, a 1920-pixel screen and a 400-pixel box give a left edge of 760.
        EXPECT_EQ(rc.left, (GetSystemMetrics(SM_CXSCREEN) - rc.GetWidth()) / 2);
        EXPECT_EQ(rc.top, (GetSystemMetrics(SM_CYSCREEN) - rc.GetHeight()) / 2);
        ClickControl(box, w, L"BtnOK");
    });
}

TEST_F(MsgWndTest, RunnerAnswersInPlaceOfTheBox) {
    MsgWndRequest seen;
    // While a runner is set, ShowMsgWnd calls it with the request instead of showing a box, and
    // returns its value.
    MsgWndRunner previous = SetMsgWndRunner([&](const MsgWndRequest& request) {
        seen = request;
        return 6;
    });
    EXPECT_EQ(ShowMsgWnd(L"MWCloseAsk.xml", "a", "b", 2, 0), 6);
    // The earlier runner is put back straight after the call, before anything else runs.
    SetMsgWndRunner(previous);
    EXPECT_EQ(seen.skinFile, L"MWCloseAsk.xml");
    EXPECT_EQ(seen.firstText, "a");
    EXPECT_EQ(seen.secondText, "b");
    EXPECT_EQ(seen.mode, 2);
}

TEST(SharedIconItemTest, KeyFollowsKindAndLastDot) {
    const struct {
        const char* name;
        int kind;
        const char* key;
    } cases[] = {{"a.b.txt", 1, ".txt"},
                 {"readme", 1, "readme"},
                 {".cfg", 1, ".cfg"},
                 {"Photos.2024", 2, "folderextension"},
                 {"x.zip", 0, "folderextension"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CSharedIconItem(c.name, c.kind).GetIconKey(), c.key) << c.name;
    }
}

TEST(SharedIconItemTest, IconIsFittedIntoFortyPixels) {
    // Every expected rectangle lies in the 40-pixel square from (110, 202) to (150, 242), keeping
    // the icon's aspect ratio and centring it there. For example, 80x20 halves to 40x10 and is
    // offset (40 - 10) / 2 = 15 down, giving a top of 217. 32x32 fits as it is, offset 4 each way.
    const RECT control{100, 200, 300, 260};
    const struct {
        int width, height;
        RECT expected;
    } cases[] = {
        {80, 20, {110, 217, 150, 227}},  // scaled to 40 x 10
        {32, 32, {114, 206, 146, 238}},  // its own size, centred
        {40, 40, {110, 202, 150, 242}},
        {20, 100, {126, 202, 134, 242}},  // 8 x 40
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        RECT rc = CSharedIconItem::FitIcon(control, c.width, c.height);
        EXPECT_EQ(rc.left, c.expected.left);
        EXPECT_EQ(rc.top, c.expected.top);
        EXPECT_EQ(rc.right, c.expected.right);
        EXPECT_EQ(rc.bottom, c.expected.bottom);
    }
}

TEST(SplitFileNameTest, CutsAtTheLastDot) {
    const struct {
        const char* name;
        const char* stem;
        const char* extension;
    } cases[] = {{"a.b.txt", "a.b", "txt"},
                 {"readme", "readme", ""},
                 {".cfg", "", "cfg"},
                 {"trailing.", "trailing", ""},
                 {"", "", ""},
                 {"报告.final.pdf", "报告.final", "pdf"}};
    for (const auto& c : cases) {
        // Seeding "x" and "y" proves that both outputs are overwritten, even when the result is
        // empty.
        std::string stem = "x", extension = "y";
        SplitFileName(c.name, stem, extension);
        EXPECT_EQ(stem, c.stem) << c.name;
        EXPECT_EQ(extension, c.extension) << c.name;
    }
}

}  // namespace
