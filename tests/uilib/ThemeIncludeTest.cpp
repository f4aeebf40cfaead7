// A window skin takes the fonts, defaults and styles of a shared theme file with <Include>, so the
// windows of a program share one look; what the window says after the include wins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "SkinWindow.h"
#include "uilib/core/UiString.h"

using namespace UiLib;
using uilib_test::SkinWindow;

namespace {

class ThemeIncludeTest : public uilib_test::HeadlessTest {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/theme-include-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // Saves the process-wide resource path so TearDown can put it back; without that, the
        // temporary folder would stay the resource path for later tests.
        previous_ = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(Utf8ToWide(folder_));
    }
    void TearDown() override {
        CPaintManagerUI::SetResourcePath(previous_);
        // Deletes the folder with every file the test wrote; the single quotes keep the folder
        // name one shell word.
        std::system(("rm -rf '" + folder_ + "'").c_str());
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed before Write returns and
        // the skin loader can read it at once; a second Write of the same name replaces the file.
        std::ofstream(folder_ + "/" + name) << text;
    }

    std::string folder_;
    std::wstring previous_;
};

// Trace: "plain" takes textcolor and height 21 from the theme's Label default, "styled" takes
// height 40 from the theme's style, and the window's own Text default, written after the include,
// reaches "text".
TEST_F(ThemeIncludeTest, WindowTakesThemeDefaultsAndStylesAndItsOwnSettingsWin) {
    Write("Theme.xml",
          "<Theme>"
          "<Default name=\"Label\" value=\"textcolor=&quot;#FF112233&quot; height=&quot;21&quot;\" />"
          "<Style name=\"big\" value=\"height=&quot;40&quot;\" />"
          "<Include source=\"Other.xml\" />"  // an included file's own includes are not followed
          "</Theme>");
    Write("Other.xml", "<Theme><Default name=\"Button\" value=\"height=&quot;77&quot;\" /></Theme>");
    Write("W.xml",
          "<Window size=\"200,100\"><Include source=\"Theme.xml\" />"
          "<Default name=\"Text\" value=\"textcolor=&quot;#FF445566&quot;\" />"
          "<VerticalLayout><Label name=\"plain\" /><Label name=\"styled\" style=\"big\" />"
          "<Text name=\"text\" /><Button name=\"btn\" /></VerticalLayout></Window>");
    SkinWindow window(L"W.xml");
    auto* wnd = &window;
    wnd->Open();
    ui.PumpUntilIdle();

    auto* plain = wnd->Find<CLabelUI>(L"plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetTextColor(), 0xFF112233u);
    EXPECT_EQ(plain->GetFixedHeight(), 21);
    // The style's height of 40 wins over the Label default's 21.
    EXPECT_EQ(wnd->Find(L"styled")->GetFixedHeight(), 40);
    EXPECT_EQ(wnd->Find<CLabelUI>(L"text")->GetTextColor(), 0xFF445566u);
    // Other.xml is reached only through Theme.xml's own include, so its Button height of 77 must
    // not apply.
    EXPECT_NE(wnd->Find(L"btn")->GetFixedHeight(), 77);
    window.DestroyWindow();
}

TEST_F(ThemeIncludeTest, MissingOrBrokenThemeStillBuildsTheWindow) {
    const struct {
        const char* name;
        const char* theme;  // null: no theme file at all
    } cases[] = {{"missing", nullptr}, {"not XML", "<Theme><Default"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file left by an earlier case, so the "missing" case finds no T.xml; the
        // call's result is ignored when there is no file.
        std::remove((folder_ + "/T.xml").c_str());
        if (c.theme != nullptr) {
            Write("T.xml", c.theme);
        }
        CPaintManagerUI manager;
        CDialogBuilder builder;
        // Create takes the skin text itself here, not a file name, and builds it with a bare
        // manager and no window.
        CControlUI* root = builder.Create(
            L"<Window><Include source=\"T.xml\" /><Label name=\"l\" /></Window>", nullptr, &manager);
        ASSERT_NE(root, nullptr);
        // The builder keeps going past the failed include, and its last error names the file.
        EXPECT_NE(builder.GetLastError().find(L"T.xml"), std::wstring::npos);
        // No window holds this root, so the test frees it.
        delete root;
    }
}

}  // namespace
