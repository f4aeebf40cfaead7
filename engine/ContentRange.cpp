/*
 * Reads the two forms of a Content-Range value by moving one position through the trimmed text. It
 * checks a case-insensitive "bytes " prefix, then reads each number and separator in turn, and any
 * step that fails rejects the whole value. ContentRangeOfHeaderLine cuts the value out of a raw
 * header line so the other two can read it.
 */
#include "engine/ContentRange.h"

#include <strings.h>

#include <charconv>

namespace {

constexpr char kHeaderName[] = "Content-Range:";
constexpr char kUnit[] = "bytes ";

// A decimal number at the position; moves the position past it.
bool ReadNumber(const std::string& text, size_t& position, std::uint64_t& value) {
    const char* begin = text.data() + position;
    const char* end = text.data() + text.size();
    // Rejects the end of the text and any non-digit before from_chars runs, so a value such as
    // "bytes -5-9/10" fails here.
    if (begin == end || *begin < '0' || *begin > '9') {
        return false;
    }
    const auto [stop, problem] = std::from_chars(begin, end, value);
    // On overflow from_chars still stops past the digits and reports result_out_of_range, so the
    // position moves but the read fails.
    position += static_cast<size_t>(stop - begin);
    return problem == std::errc();
}

bool Expect(const std::string& text, size_t& position, char wanted) {
    if (position >= text.size() || text[position] != wanted) {
        return false;
    }
    ++position;
    return true;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::optional<ContentRange> ParseContentRange(const std::string& value) {
    const std::string text = Trimmed(value);
    // strncasecmp stops at the NUL of a shorter text, so a short value fails; "BYTES 0-9/10"
    // passes.
    if (strncasecmp(text.c_str(), kUnit, sizeof(kUnit) - 1) != 0) {
        return std::nullopt;
    }
    size_t position = sizeof(kUnit) - 1;
    ContentRange range;
    if (!ReadNumber(text, position, range.first) || !Expect(text, position, '-') ||
        !ReadNumber(text, position, range.last) || !Expect(text, position, '/') || range.last < range.first) {
        return std::nullopt;
    }
    if (text.compare(position, std::string::npos, "*") == 0) {
        return range;
    }
    std::uint64_t total = 0;
    // "bytes 0-9/10" gives first 0, last 9 and total 10. "bytes 0-10/10" fails because last must
    // lie below the total, and text after the total also fails.
    if (!ReadNumber(text, position, total) || position != text.size() || range.last >= total) {
        return std::nullopt;
    }
    range.total = total;
    return range;
}

std::optional<std::uint64_t> ParseUnsatisfiedRangeTotal(const std::string& value) {
    const std::string text = Trimmed(value);
    constexpr char kUnsatisfied[] = "bytes */";
    if (strncasecmp(text.c_str(), kUnsatisfied, sizeof(kUnsatisfied) - 1) != 0) {
        return std::nullopt;
    }
    size_t position = sizeof(kUnsatisfied) - 1;
    std::uint64_t total = 0;
    if (!ReadNumber(text, position, total) || position != text.size()) {
        return std::nullopt;
    }
    return total;
}

std::optional<std::string> ContentRangeOfHeaderLine(const std::string& line) {
    if (strncasecmp(line.c_str(), kHeaderName, sizeof(kHeaderName) - 1) != 0) {
        return std::nullopt;
    }
    // Skips the header name with its colon; trimming then drops the space after it and the CRLF at
    // the end.
    return Trimmed(line.substr(sizeof(kHeaderName) - 1));
}
