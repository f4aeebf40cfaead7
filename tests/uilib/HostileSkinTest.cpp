// Skins that are broken or hostile: the builder and the window either refuse them with a clear
// error or fall back to something sane; nothing crashes, hangs or grows without bound.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <ostream>

#include "SkinWindow.h"
#include "ZipBuilder.h"

using namespace UiLib;
using uilib_test::SkinWindow;

namespace {

class HostileSkinTest : public uilib_test::HeadlessTest {};

std::wstring Nested(int depth, const std::wstring& element) {
    std::wstring xml;
    for (int i = 0; i < depth; ++i) {
        xml += L"<" + element + L">";
    }
    for (int i = 0; i < depth; ++i) {
        xml += L"</" + element + L">";
    }
    return xml;
}

TEST_F(HostileSkinTest, NestingDeeperThanAnySkinNeedsIsRefusedWithAnError) {
    CPaintManagerUI manager;
    CDialogBuilder builder;
    EXPECT_EQ(
        builder.Create(L"<Window>" + Nested(200000, L"VerticalLayout") + L"</Window>", nullptr, &manager),
        nullptr);
    EXPECT_NE(builder.GetLastError().find(L"nested"), std::wstring::npos)
        << WideToUtf8(builder.GetLastError());

    // Real skins nest a few dozen levels; those still build.
    CDialogBuilder fine;
    CControlUI* root =
        fine.Create(L"<Window>" + Nested(60, L"VerticalLayout") + L"</Window>", nullptr, &manager);
    ASSERT_NE(root, nullptr);
    delete root;
}

TEST_F(HostileSkinTest, TileCellsThatChildPaddingShrinksToNothingLayOutInOneColumn) {
    // A negative child padding as large as the item size leaves a zero step between columns.
    SkinWindow window(
        L"<Window size=\"200,200\"><TileLayout name=\"tiles\" itemsize=\"10,10\" "
        L"childpadding=\"-10\"><Control name=\"a\"/><Control name=\"b\"/></TileLayout></Window>");
    window.Open();
    ui.PumpUntilIdle();
    EXPECT_EQ(window.Find(L"a")->GetPos().GetWidth(), 10);
    EXPECT_EQ(window.Find(L"b")->GetPos().left, window.Find(L"a")->GetPos().left);
    window.DestroyWindow();
}

TEST_F(HostileSkinTest, OnlyTheFirstOfSeveralRootControlsIsKeptAndNoneLeaks) {
    // A window has one root control; LeakSanitizer checks that the others are not left behind.
    SkinWindow window(
        L"<Window size=\"100,100\"><VerticalLayout name=\"first\"><Button name=\"inner\"/>"
        L"</VerticalLayout><HorizontalLayout name=\"second\"><Button/></HorizontalLayout>"
        L"<Label name=\"third\"/></Window>");
    window.Open();
    ui.PumpUntilIdle();
    ASSERT_NE(window.Find(L"inner"), nullptr);
    EXPECT_EQ(window.GetPaintManager().GetRoot()->GetName(), L"first");
    EXPECT_EQ(window.Find(L"second"), nullptr);
    window.DestroyWindow();
}

// Sizes, paddings and counts far beyond any screen, alone and added up by the layouts.
struct AbsurdSkin {
    const char* label;
    const wchar_t* controls;
};

// The case's name in test output instead of its bytes.
void PrintTo(const AbsurdSkin& c, std::ostream* out) {
    *out << c.label;
}

class AbsurdSizeTest : public uilib_test::HeadlessTest, public ::testing::WithParamInterface<AbsurdSkin> {};

TEST_P(AbsurdSizeTest, LaysOutAndPaintsWithoutOverflow) {
    SkinWindow window(std::wstring(L"<Window size=\"200,100\">") + GetParam().controls + L"</Window>");
    HWND hwnd = window.Open();
    ui.PumpUntilIdle();
    ui.Render(hwnd);
    window.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(
    Skins, AbsurdSizeTest,
    ::testing::Values(
        AbsurdSkin{"WidthsAndPaddingsInARow",
                   L"<HorizontalLayout childpadding=\"2000000000\"><Control width=\"2000000000\"/>"
                   L"<Control width=\"2000000000\"/><Control padding=\"2000000000,2000000000,"
                   L"2000000000,2000000000\"/></HorizontalLayout>"},
        AbsurdSkin{"InsetAndHeight",
                   L"<VerticalLayout inset=\"2000000000,2000000000,2000000000,"
                   L"2000000000\"><Control height=\"2000000000\"/><Control/>"
                   L"</VerticalLayout>"},
        AbsurdSkin{"TileColumnsAndPadding",
                   L"<TileLayout columns=\"2000000000\" childpadding=\"2000000000\" "
                   L"vscrollbar=\"true\"><Control/><Control/><Control/></TileLayout>"},
        AbsurdSkin{"TileItemSize",
                   L"<TileLayout itemsize=\"2000000000,2000000000\" vscrollbar=\"true\">"
                   L"<Control/><Control/><Control/></TileLayout>"}),
    [](const ::testing::TestParamInfo<AbsurdSkin>& info) { return std::string(info.param.label); });

long PeakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(HostileSkinTest, ZipOfSkinsClaimingAHugeFileIsRefusedBeforeMemoryIsTakenForIt) {
    std::string xml = "<Window size=\"60,40\"/>";
    long before = PeakMemoryKb();
    std::string zip = uilib_test::StoredZip("z.xml", xml, 300u << 20);
    EXPECT_FALSE(CSkinResources::SetZip(zip.data(), zip.size()));
    EXPECT_LT(PeakMemoryKb() - before, 100L << 10) << "kilobytes taken for 22 bytes of skin";
    std::string honest = uilib_test::StoredZip("z.xml", xml);
    EXPECT_TRUE(CSkinResources::SetZip(honest.data(), honest.size()));
    CSkinResources::ClearZip();
}

}  // namespace
