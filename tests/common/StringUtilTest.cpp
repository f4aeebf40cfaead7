/*
 * Tests the string helpers. TrimLeft and TrimRight remove ASCII white space in place and return
 * the same string. SplitString splits on a separator of one or more characters and drops empty
 * pieces. FormatString formats printf-style with no length limit. ReadFileToString appends a
 * file's text to what the output already holds.
 */
#include "common/StringUtil.h"

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

namespace {

using testsupport::TempFolder;

TEST(Trim, RemovesTheSixWhiteSpaceCharactersOnlyAtTheEnds) {
    struct Case {
        std::string text, left, right;
    };
    // The UTF-8 cases show that trimming looks at single bytes, so bytes of multi-byte characters
    // are never taken as white space.
    const Case cases[] = {
        {" \t\n\v\f\rab c\r\n ", "ab c\r\n ", " \t\n\v\f\rab c"},
        {"    ", "", ""},
        {"", "", ""},
        {" \xE6\x88\x91 \xE7\x9A\x84 ", "\xE6\x88\x91 \xE7\x9A\x84 ", " \xE6\x88\x91 \xE7\x9A\x84"},
        // 0xA0 and 0x85 are parts of multi-byte characters, never white space.
        {"\xC2\xA0x\xC2\x85", "\xC2\xA0x\xC2\x85", "\xC2\xA0x\xC2\x85"},
    };
    for (const Case& c : cases) {
        std::string left = c.text;
        std::string right = c.text;
        EXPECT_EQ(TrimLeft(left), c.left);
        EXPECT_EQ(TrimRight(right), c.right);
        std::string both = c.text;
        // Comparing addresses proves that both calls return a reference to the argument itself,
        // not a copy.
        EXPECT_EQ(&TrimLeft(TrimRight(both)), &both) << "trims in place and returns the string";
    }
}

TEST(SplitString, LeavesOutEmptyParts) {
    using Parts = std::vector<std::string>;
    EXPECT_EQ(SplitString("a;b;c", ";"), (Parts{"a", "b", "c"}));
    EXPECT_EQ(SplitString(";a;;b;", ";"), (Parts{"a", "b"}));
    EXPECT_EQ(SplitString("", ";"), Parts{});
    EXPECT_EQ(SplitString(";;", ";"), Parts{});
    EXPECT_EQ(SplitString("one", ";"), Parts{"one"});
    EXPECT_EQ(SplitString("a<>b<><>c", "<>"), (Parts{"a", "b", "c"}));
    // The separator is matched as a whole string, not as a set of characters, so a lone '<' or '>'
    // does not split.
    EXPECT_EQ(SplitString("a<b>c", "<>"), Parts{"a<b>c"});
}

TEST(FormatString, GrowsToAnyLength) {
    EXPECT_EQ(FormatString("%0100d", 7), std::string(99, '0') + "7");
    std::string big(10000, 'q');
    EXPECT_EQ(FormatString("[%s]", big.c_str()), "[" + big + "]");
    EXPECT_EQ(FormatString(std::string("%d-%s"), 12, "x"), "12-x");
    EXPECT_EQ(FormatString("%s", ""), "");
}

TEST(ReadFileToString, AppendsTheWholeFile) {
    TempFolder temp;
    std::string big(3 * 1024 * 1024 + 17, 'z');
    std::string path = temp.WriteFile("big", big);
    std::string out = "head:";
    EXPECT_TRUE(ReadFileToString(path, out));
    EXPECT_EQ(out, "head:" + big);
}

TEST(ReadFileToString, StopsTheTextAtTheFirstNulButReadsTheFile) {
    TempFolder temp;
    std::string path = temp.WriteFile("marker", std::string("12;34\0junk", 10));
    std::string out;
    EXPECT_TRUE(ReadFileToString(path, out));
    // The file is read to its end, but only the text before the NUL, "12;34", is kept.
    EXPECT_EQ(out, "12;34");
}

TEST(ReadFileToString, MissingFileOrFolderFails) {
    TempFolder temp;
    std::string out = "kept";
    EXPECT_FALSE(ReadFileToString(temp / "missing", out));
    EXPECT_FALSE(ReadFileToString(temp.Path(), out));
    // On failure the output keeps its earlier content.
    EXPECT_EQ(out, "kept");
}

}  // namespace
