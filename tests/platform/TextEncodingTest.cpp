/*
 * Checks the UTF-8 conversions in both directions: valid text survives a decode and re-encode
 * unchanged, and every malformed input, whether bytes or wide elements, is refused with the
 * caller's output left as it was.
 */
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

namespace {

// Each sample must decode and then encode back to the very same bytes; the empty string is
// included, so empty input must succeed rather than count as an error.
TEST(TextEncoding, RoundTripsEveryLength) {
    const std::string samples[] = {"",
                                   "abc",
                                   "caf\xC3\xA9",
                                   "\xE6\x88\x91\xE7\x9A\x84\xE4\xBA\x91\xE7\x9B\x98",
                                   "\xF0\x9F\x98\x80",
                                   std::string("a\0b", 3)};
    for (const std::string& sample : samples) {
        std::wstring wide;
        ASSERT_TRUE(DecodeUtf8(sample, wide)) << sample;
        std::string back;
        ASSERT_TRUE(EncodeUtf8(wide, back));
        EXPECT_EQ(back, sample);
    }
    std::wstring wide;
    // A three-byte and a four-byte sequence must give exactly two wide elements, the second above
    // 0xFFFF, so each wchar_t holds a whole scalar value rather than a surrogate pair.
    ASSERT_TRUE(DecodeUtf8("\xE6\x88\x91\xF0\x9F\x98\x80", wide));
    EXPECT_EQ(wide, (std::wstring{L'\x6211', static_cast<wchar_t>(0x1F600)}));
}

TEST(TextEncoding, RejectsMalformedUtf8AndLeavesTheOutput) {
    const std::string malformed[] = {
        "\x80",              // continuation without lead
        "\xC3",              // truncated
        "\xC0\xAF",          // over-long "/"
        "\xE0\x80\xAF",      // over-long three bytes
        "\xED\xA0\x80",      // surrogate U+D800
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xFF",              // never a lead byte
        "ab\xE6\x88",        // truncated at the end
        "\xE6\x28\x91",      // bad continuation
    };
    for (const std::string& text : malformed) {
        // The output is pre-filled, so the later check proves that a failed decode writes nothing,
        // not even a partial result.
        std::wstring out = L"kept";
        EXPECT_FALSE(DecodeUtf8(text, out)) << testing::PrintToString(text);
        EXPECT_EQ(out, L"kept");
        // The validity check must agree with the decoder on every malformed input.
        EXPECT_FALSE(IsValidUtf8(text));
    }
}

TEST(TextEncoding, RejectsWideElementsThatAreNoScalarValue) {
    // A lone surrogate, a value past the Unicode range and a negative element must all be refused;
    // the output string again stays untouched.
    const wchar_t bad[] = {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000),
                           static_cast<wchar_t>(-1)};
    for (wchar_t element : bad) {
        std::string out = "kept";
        EXPECT_FALSE(EncodeUtf8(std::wstring(1, element), out));
        EXPECT_EQ(out, "kept");
    }
}

}  // namespace
