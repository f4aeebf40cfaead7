// Checked reads of reply members: numbers truncated into the field's width, wrong types reported, never
// an exception.
#include "Modules/ReplyReader.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <memory>

namespace {

// Parses with jsoncpp's CharReader and reports a parse failure as a test failure that carries the
// reader's errors, then still returns whatever value was read.
Json::Value Parse(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << errors;
    return value;
}

// One reply number, with whether each width accepts it and, if so, the value that width should
// hold.
struct NumberCase {
    const char* json;
    bool readsAsInt32;
    int int32;
    bool readsAsInt64;
    std::int64_t int64;
};

// Lets gtest name each parameter by its JSON text instead of printing raw bytes.
void PrintTo(const NumberCase& test, std::ostream* out) {
    *out << test.json;
}

class ReplyNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ReplyNumbers, AreTruncatedTowardZeroOrRefused) {
    const Json::Value root = Parse(std::string("{\"v\":") + GetParam().json + "}");
    const ReplyValue value = ReplyValue(&root).Member("v");
    // The outputs start at -99, so a read that wrongly succeeds without writing a value shows up
    // as a mismatch.
    int int32 = -99;
    std::int64_t int64 = -99;
    EXPECT_EQ(value.ReadInt32(int32), GetParam().readsAsInt32);
    EXPECT_EQ(value.ReadInt64(int64), GetParam().readsAsInt64);
    if (GetParam().readsAsInt32) {
        EXPECT_EQ(int32, GetParam().int32);
    }
    if (GetParam().readsAsInt64) {
        EXPECT_EQ(int64, GetParam().int64);
    }
}

// Fractions truncate toward zero (7200.9 gives 7200 and -3.7 gives -3); 4294967295 still fits in
// 32 bits and wraps to -1 in an int, while 4294967296 needs 33 bits and is refused for int32 but
// read as int64; values past the int64 range and `1e300` are refused by both; null reads as 0;
// strings, booleans, arrays and objects are refused.
INSTANTIATE_TEST_SUITE_P(
    Values, ReplyNumbers,
    ::testing::Values(NumberCase{"7200.9", true, 7200, true, 7200}, NumberCase{"-3.7", true, -3, true, -3},
                      NumberCase{"4294967296", false, 0, true, 4294967296LL},
                      NumberCase{"4294967295", true, -1, true, 4294967295LL},
                      NumberCase{"18446744073709551615", false, 0, false, 0},
                      NumberCase{"1e300", false, 0, false, 0}, NumberCase{"null", true, 0, true, 0},
                      NumberCase{"\"12\"", false, 0, false, 0}, NumberCase{"true", false, 0, false, 0},
                      NumberCase{"[1]", false, 0, false, 0}, NumberCase{"{}", false, 0, false, 0}));

// Only JSON strings are read as text; numbers and objects fail, while null and a missing member
// both succeed with empty text, and `Has` tells a member holding null apart from an absent one.
TEST(ReplyValue, TextIsReadOnlyFromStrings) {
    const Json::Value root = Parse(R"({"s":"文本","n":5,"o":{},"z":null})");
    const ReplyValue object(&root);
    std::string text = "old";
    EXPECT_TRUE(object.Member("s").ReadText(text));
    EXPECT_EQ(text, "文本");
    EXPECT_FALSE(object.Member("n").ReadText(text));
    EXPECT_FALSE(object.Member("o").ReadText(text));
    EXPECT_TRUE(object.Member("z").ReadText(text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(object.Member("missing").ReadText(text));
    EXPECT_TRUE(object.Has("z"));
    EXPECT_FALSE(object.Has("missing"));
}

// Truth follows the value's content: non-zero numbers including 0.5 and the largest unsigned value
// are true, non-empty strings are true, while null and arrays or objects are false even when they
// are not empty.
TEST(ReplyValue, TruthValues) {
    const Json::Value root =
        Parse(R"([true, false, 1, 0, 0.5, "x", "", null, [1], {"a":1}, 18446744073709551615])");
    const ReplyValue array(&root);
    const bool expected[] = {true, false, true, false, true, true, false, false, false, false, true};
    ASSERT_EQ(array.Size(), std::size(expected));
    for (unsigned i = 0; i < array.Size(); ++i) {
        EXPECT_EQ(array.At(i).Truth(), expected[i]) << i;
    }
    // An index past the end gives a value that is not present instead of failing.
    EXPECT_FALSE(array.At(99).IsPresent());
}

// Asking a non-object, or a default-constructed ReplyValue, for a member gives an absent value,
// and the default value has size 0.
TEST(ReplyValue, MembersOfNonObjectsAreAbsent) {
    const Json::Value root = Parse(R"(["a"])");
    const ReplyValue array(&root);
    EXPECT_FALSE(array.Member("a").IsPresent());
    EXPECT_FALSE(array.Has("a"));
    EXPECT_FALSE(ReplyValue().Member("a").IsPresent());
    EXPECT_EQ(ReplyValue().Size(), 0u);
}

// The chain keeps reading after a failure: `a`, `c` and `f` are still filled, and although `d` (an
// array) also fails, BadKey stays `b`, the first one; a flag given as "yes" reads as 1.
TEST(ReplyFields, RememberTheFirstBadKeyAndReadTheRest) {
    const Json::Value root = Parse(R"({"a":"x","b":"not a number","c":2,"d":[],"f":"yes"})");
    std::string a;
    int b = 0;
    std::int64_t c = 0;
    std::string d;
    unsigned char f = 0;
    ReplyFields fields{ReplyValue(&root)};
    fields.Text("a", a).Int32("b", b).Int64("c", c).Text("d", d).Flag("f", f);
    EXPECT_FALSE(fields.Ok());
    EXPECT_EQ(fields.BadKey(), "b");
    EXPECT_EQ(a, "x");
    EXPECT_EQ(c, 2);
    EXPECT_EQ(f, 1);
}

}  // namespace

// A string with an escaped NUL or a lone low surrogate is refused and leaves the output at "old",
// while an escaped surrogate pair is joined into the single four-byte UTF-8 sequence checked
// below.
TEST(ReplyValue, TextMustBeValidUtf8WithoutNulAlsoWhenEscaped) {
    const Json::Value root =
        Parse(R"({"nul":"a\u0000b","low":"a\udc00","pair":"\ud83d\ude00","plain":"名"})");
    const ReplyValue object(&root);
    std::string text = "old";
    EXPECT_FALSE(object.Member("nul").ReadText(text));
    EXPECT_FALSE(object.Member("low").ReadText(text));
    EXPECT_EQ(text, "old");
    EXPECT_TRUE(object.Member("pair").ReadText(text));
    EXPECT_EQ(text, "\xF0\x9F\x98\x80");
    EXPECT_TRUE(object.Member("plain").ReadText(text));
}

TEST(ReplyFields, SizesAndCountsAreNeverNegative) {
    struct Case {
        const char* json;
        bool size;   // read by Size
        bool count;  // read by Count
    };
    // Size reads into int64, so 4294967296 is accepted, while Count reads into int and refuses
    // 4294967295 instead of wrapping it to -1 as Int32 does; negatives, fractions and strings fail
    // for both, and null reads as 0.
    const Case cases[] = {{"0", true, true},       {"5", true, true},           {"-1", false, false},
                          {"-5.5", false, false},  {"4294967295", true, false}, {"4294967296", true, false},
                          {"\"5\"", false, false}, {"null", true, true}};
    for (const Case& test : cases) {
        const Json::Value root = Parse(std::string("{\"v\":") + test.json + "}");
        std::int64_t size = 0;
        int count = 0;
        EXPECT_EQ(ReplyFields(ReplyValue(&root)).Size("v", size).Ok(), test.size) << test.json;
        EXPECT_EQ(ReplyFields(ReplyValue(&root)).Count("v", count).Ok(), test.count) << test.json;
        // Even after a refusal, neither output is left negative.
        EXPECT_GE(size, 0) << test.json;
        EXPECT_GE(count, 0) << test.json;
    }
}
