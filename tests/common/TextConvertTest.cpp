/*
 * Tests the converters between UTF-8 and wide text. The Ansi variants give the same bytes as UTF-8
 * here. Converters that return text give empty text on failure. The bool converters return false
 * and leave their output unchanged on failure, replace it on success, and cut the input at the
 * first NUL.
 */
#include "common/TextConvert.h"

#include <gtest/gtest.h>

namespace {

const std::string kRootUtf8 = "\xE6\x88\x91\xE7\x9A\x84\xE4\xBA\x91\xE7\x9B\x98";  // 我的云盘
const std::wstring kRootWide = L"\x6211\x7684\x4E91\x76D8";
// A two-byte lead byte followed by '(' instead of a continuation byte, so decoding must fail.
const std::string kMalformed = "ab\xC3(";

TEST(TextConvert, TextReturningConvertersRoundTripChineseText) {
    EXPECT_EQ(StringToWString(kRootUtf8), kRootWide);
    EXPECT_EQ(ToWString(kRootUtf8), kRootWide);
    EXPECT_EQ(WStringToString(kRootWide), kRootUtf8);
    EXPECT_EQ(WStringToAnsi(kRootWide), kRootUtf8);
    EXPECT_EQ(AnsiToUtf8String(kRootUtf8), kRootUtf8);
    EXPECT_EQ(WCharToFileString(kRootWide.c_str()), kRootUtf8);
    EXPECT_EQ(ToFileString(kRootWide.c_str()), kRootUtf8);
}

TEST(TextConvert, TextReturningConvertersGiveEmptyTextOnFailure) {
    EXPECT_EQ(StringToWString(kMalformed), L"");
    EXPECT_EQ(ToWString(kMalformed), L"");
    EXPECT_EQ(AnsiToUtf8String(kMalformed), "");
    // 0xDC00 is a low surrogate with no high surrogate before it, so it has no UTF-8 form.
    const std::wstring lone_surrogate(1, static_cast<wchar_t>(0xDC00));
    EXPECT_EQ(WStringToString(lone_surrogate), "");
    EXPECT_EQ(WStringToAnsi(lone_surrogate), "");
    EXPECT_EQ(WCharToFileString(nullptr), "");
    EXPECT_EQ(ToFileString(nullptr), "");
}

TEST(TextConvert, BoolConvertersReplaceTheOutputOnSuccess) {
    std::wstring wide = L"old";
    EXPECT_TRUE(AnsiToUnicode(kRootUtf8, wide));
    EXPECT_EQ(wide, kRootWide);
    EXPECT_TRUE(Utf8ToUnicode(kRootUtf8, wide));
    EXPECT_EQ(wide, kRootWide);
    std::string narrow = "old";
    EXPECT_TRUE(UnicodeToAnsi(kRootWide, narrow));
    EXPECT_EQ(narrow, kRootUtf8);
    EXPECT_TRUE(UnicodeToUtf8(kRootWide, narrow));
    EXPECT_EQ(narrow, kRootUtf8);
    EXPECT_TRUE(AnsiToUtf8(kRootUtf8, narrow));
    EXPECT_EQ(narrow, kRootUtf8);
}

TEST(TextConvert, BoolConvertersRejectEmptyAndMalformedInputAndKeepTheOutput) {
    std::string narrow = "kept";
    std::wstring wide = L"kept";
    // Empty input counts as failure for the bool converters.
    EXPECT_FALSE(Utf8ToUnicode("", wide));
    EXPECT_FALSE(Utf8ToUnicode(kMalformed, wide));
    EXPECT_FALSE(AnsiToUnicode(kMalformed, wide));
    EXPECT_EQ(wide, L"kept");
    EXPECT_FALSE(UnicodeToUtf8(L"", narrow));
    // 0x110000 is one past the largest Unicode code point.
    EXPECT_FALSE(UnicodeToUtf8(std::wstring(1, static_cast<wchar_t>(0x110000)), narrow));
    EXPECT_FALSE(UnicodeToAnsi(std::wstring(1, static_cast<wchar_t>(0xD800)), narrow));
    EXPECT_FALSE(Utf8ToAnsi(kMalformed, narrow));
    EXPECT_FALSE(AnsiToUtf8("", narrow));
    EXPECT_EQ(narrow, "kept");
}

TEST(TextConvert, BoolConvertersCutAtTheFirstNul) {
    std::wstring wide;
    // The explicit length keeps the NUL inside the string, and conversion stops there.
    EXPECT_TRUE(Utf8ToUnicode(std::string("ab\0cd", 5), wide));
    EXPECT_EQ(wide, L"ab");
    std::string narrow;
    EXPECT_TRUE(UnicodeToUtf8(std::wstring(L"x\0y", 3), narrow));
    EXPECT_EQ(narrow, "x");
}

TEST(TextConvert, Utf8ToAnsiAcceptsTheSameStringAsInputAndOutput) {
    std::string reply = "{\"message\":\"" + kRootUtf8 + "\"}";
    const std::string expected = reply;
    // One string serves as both input and output, so clearing the output before reading the input
    // would lose the text.
    EXPECT_TRUE(Utf8ToAnsi(reply, reply));
    EXPECT_EQ(reply, expected);
}

}  // namespace
