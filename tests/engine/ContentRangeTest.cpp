// The Content-Range of a partial answer: only "bytes first-last/total" (or "/*") with last >= first and
// last < total is a range; everything else is refused so that the download writes nothing of it. The
// length that a 416 answer names is read on its own.
#include "engine/ContentRange.h"

#include <gtest/gtest.h>

namespace {

TEST(ContentRange, ReadsTheFormOfAPartialAnswerAndRefusesTheRest) {
    struct Case {
        const char* value;
        std::optional<std::uint64_t> first;  // nullopt: refused
        std::uint64_t last;
        std::optional<std::uint64_t> total;
    };
    const Case cases[] = {
        {"bytes 0-511/4096", 0, 511, 4096},
        {"  BYTES 512-4095/4096\r\n", 512, 4095, 4096},
        {"bytes 7-7/*", 7, 7, std::nullopt},
        {"bytes 18446744073709551614-18446744073709551614/18446744073709551615", 18446744073709551614ull,
         18446744073709551614ull, 18446744073709551615ull},
        {"bytes 100-99/4096", std::nullopt, 0, std::nullopt},
        {"bytes 0-4096/4096", std::nullopt, 0, std::nullopt},
        {"bytes */4096", std::nullopt, 0, std::nullopt},
        {"bytes -5-10/20", std::nullopt, 0, std::nullopt},
        {"bytes 0-10/20 junk", std::nullopt, 0, std::nullopt},
        {"bytes 0-10", std::nullopt, 0, std::nullopt},
        {"items 0-10/20", std::nullopt, 0, std::nullopt},
        {"bytes 0-99999999999999999999/1", std::nullopt, 0, std::nullopt},
        {"", std::nullopt, 0, std::nullopt},
    };
    for (const Case& test : cases) {
        const std::optional<ContentRange> range = ParseContentRange(test.value);
        ASSERT_EQ(range.has_value(), test.first.has_value()) << test.value;
        if (range) {
            EXPECT_EQ(range->first, *test.first) << test.value;
            EXPECT_EQ(range->last, test.last) << test.value;
            EXPECT_EQ(range->total, test.total) << test.value;
        }
    }
}

// A 416 answer names the content's length as "bytes */length"; nothing else gives a length.
TEST(ContentRange, ReadsTheLengthOfARangeNotSatisfiable) {
    const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
        {"bytes */4096", 4096},
        {" Bytes */0\r\n", 0},
        {"bytes */", std::nullopt},
        {"bytes */*", std::nullopt},
        {"bytes */12x", std::nullopt},
        {"bytes 0-1/4096", std::nullopt},
        {"bytes */99999999999999999999", std::nullopt},
    };
    for (const auto& [value, length] : cases) {
        EXPECT_EQ(ParseUnsatisfiedRangeTotal(value), length) << value;
    }
}

TEST(ContentRange, IsFoundOnlyInItsOwnHeaderLine) {
    EXPECT_EQ(ContentRangeOfHeaderLine("content-range: bytes 0-1/2\r\n"), "bytes 0-1/2");
    EXPECT_EQ(ContentRangeOfHeaderLine("X-Content-Range: bytes 0-1/2\r\n"), std::nullopt);
    EXPECT_EQ(ContentRangeOfHeaderLine("Content-Length: 2\r\n"), std::nullopt);
}

}  // namespace
