/*
 * Tests two URL encoders. UrlEncode keeps letters, digits and -_.~, turns a space into '+', and
 * writes every other byte as %XX in uppercase hex. UrlEncodeUtf8 also keeps '/' and ':'. It writes
 * into a buffer of kUrlEncodeUtf8BufferSize bytes and returns 1 on success and 0 on failure.
 */
#include "common/UrlEncode.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct EncodeCase {
    std::string text;
    std::string encoded;
};

TEST(UrlEncode, EncodesEveryByteClass) {
    const EncodeCase cases[] = {
        {"", ""},
        {"aZ09-_.~", "aZ09-_.~"},
        {"a b", "a+b"},
        {"/:", "%2F%3A"},
        {"a=1&b=2", "a%3D1%26b%3D2"},
        {"+%", "%2B%25"},
        {"\xE6\x88\x91", "%E6%88%91"},
        {std::string("\0\x7F\xFF", 3), "%00%7F%FF"},
        {"\r\n", "%0D%0A"},
    };
    for (const EncodeCase& c : cases) {
        EXPECT_EQ(UrlEncode(c.text), c.encoded) << testing::PrintToString(c.text);
    }
}

std::string EncodeUtf8(const char* text, int expectedResult = 1) {
    char out[kUrlEncodeUtf8BufferSize];
    // Filling the buffer with 'Z' first makes a missing terminator show up, since memchr then
    // finds no NUL.
    std::memset(out, 'Z', sizeof(out));
    EXPECT_EQ(UrlEncodeUtf8(text, out), expectedResult);
    const char* end = static_cast<const char*>(std::memchr(out, '\0', sizeof(out)));
    EXPECT_NE(end, nullptr) << "result is terminated inside the 260-byte buffer";
    return end != nullptr ? std::string(out) : std::string();
}

TEST(UrlEncodeUtf8, KeepsSlashAndColonAndEscapesTheRest) {
    const EncodeCase cases[] = {
        {"", ""},
        {"aZ09-./:_~", "aZ09-./:_~"},
        {"my game.cfg", "my+game.cfg"},
        {"a&b=c", "a%26b%3Dc"},
        {"\xE6\x88\x91.cfg", "%E6%88%91.cfg"},
    };
    for (const EncodeCase& c : cases) {
        EXPECT_EQ(EncodeUtf8(c.text.c_str()), c.encoded) << c.text;
    }
}

TEST(UrlEncodeUtf8, CapsTheOutputAt259Characters) {
    // 300 letters are cut to 259, which with the NUL fills the 260-byte buffer.
    EXPECT_EQ(EncodeUtf8(std::string(300, 'a').c_str()), std::string(259, 'a'));
    // 85 escapes fill 255 characters; the 86th still fits (at most 256 written), the 87th does not.
    std::string escapes(100, '&');
    EXPECT_EQ(EncodeUtf8(escapes.c_str()), [] {
        std::string expected;
        for (int i = 0; i < 86; ++i) {
            expected += "%26";
        }
        return expected;
    }());
    // 257 letters, then an escape that no longer fits, then letters that still do.
    std::string mixed = std::string(257, 'b') + "&cd";
    // 257 + 3 would pass 259, so '&' is dropped whole, never written as part of an escape. 'c' and
    // 'd' then bring the length to exactly 259.
    EXPECT_EQ(EncodeUtf8(mixed.c_str()), std::string(257, 'b') + "cd");
}

TEST(UrlEncodeUtf8, FailsForNullArgumentsAndMalformedText) {
    char out[kUrlEncodeUtf8BufferSize] = "junk";
    EXPECT_EQ(UrlEncodeUtf8(nullptr, out), 0);
    EXPECT_EQ(UrlEncodeUtf8("abc", nullptr), 0);
    // Malformed UTF-8 gives 0 and leaves an empty, terminated result.
    EXPECT_EQ(EncodeUtf8("ab\xC3", 0), "");
}

}  // namespace
