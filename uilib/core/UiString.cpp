/*
 * Converts text between the toolkit's wide strings and UTF-8 through GLib, replacing anything
 * invalid with U+FFFD instead of failing. It also parses skin attribute values (integer lists,
 * rectangles, sizes, colors, booleans) leniently. ParseRect and ParseSize build on ParseIntList
 * and pad missing parts with 0, and ParseBool uses EqualsNoCase. None of the parsers reports an
 * error: bad or missing input yields zeros or a partial value.
 */
#include "uilib/core/UiString.h"

#include <glib.h>

#include <cwctype>

namespace UiLib {

std::string WideToUtf8(const std::wstring& text) {
    std::string out;
    // The reserve is only a lower bound; ASCII text takes one byte per character.
    out.reserve(text.size());
    // g_unichar_to_utf8 writes at most six bytes, so eight leaves room.
    char buffer[8];
    for (wchar_t ch : text) {
        auto code = static_cast<gunichar>(ch);
        // g_unichar_validate rejects surrogates and values above U+10FFFF, which would otherwise
        // produce malformed UTF-8.
        if (!g_unichar_validate(code)) {
            code = 0xFFFD;
        }
        int length = g_unichar_to_utf8(code, buffer);
        out.append(buffer, static_cast<size_t>(length));
    }
    return out;
}

std::wstring Utf8ToWide(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        // The call returns -1 for an invalid sequence and -2 for one cut off by the end of the
        // buffer. Both cases push one U+FFFD and skip a single byte, so each byte that cannot
        // start a valid character becomes its own replacement character.
        gunichar code = g_utf8_get_char_validated(p, end - p);
        if (code == static_cast<gunichar>(-1) || code == static_cast<gunichar>(-2)) {
            out.push_back(L'\xFFFD');
            ++p;
            continue;
        }
        out.push_back(static_cast<wchar_t>(code));
        // g_utf8_next_char steps by the lead byte's length, which the validated read above has
        // just confirmed.
        p = g_utf8_next_char(p);
    }
    return out;
}

std::vector<int> ParseIntList(const std::wstring& value) {
    std::vector<int> numbers;
    size_t i = 0;
    while (i < value.size()) {
        // Any run of characters other than digits and '-' is skipped, which is why any separator
        // works; "1, 2;3" gives 1, 2, 3.
        while (i < value.size() && !(std::iswdigit(value[i]) || value[i] == L'-')) {
            ++i;
        }
        if (i >= value.size()) {
            break;
        }
        // A '-' with no digits after it still pushes a 0, so "5 - 6" gives 5, 0, 6, while "1-2"
        // gives 1, -2.
        bool negative = value[i] == L'-';
        if (negative) {
            ++i;
        }
        long number = 0;
        while (i < value.size() && std::iswdigit(value[i])) {
            number = number * 10 + (value[i] - L'0');
            // The value is clamped after each digit, so the long never overflows; "9999999"
            // becomes 100000.
            if (number > kMaxSkinNumber) {
                number = kMaxSkinNumber;
            }
            ++i;
        }
        // Negative values are bounded the same way, at -kMaxSkinNumber.
        numbers.push_back(static_cast<int>(negative ? -number : number));
    }
    return numbers;
}

RECT ParseRect(const std::wstring& value) {
    auto n = ParseIntList(value);
    // resize pads missing values with 0 and drops any extra ones; "10,20" gives {10, 20, 0, 0}.
    n.resize(4, 0);
    return {n[0], n[1], n[2], n[3]};
}

SIZE ParseSize(const std::wstring& value) {
    auto n = ParseIntList(value);
    n.resize(2, 0);
    return {n[0], n[1]};
}

std::uint32_t ParseColor(const std::wstring& value) {
    std::wstring digits = value;
    // Only a leading "#" or "0x"/"0X" is stripped, and "0x" alone (size 2) is kept as digits.
    if (!digits.empty() && digits[0] == L'#') {
        digits.erase(0, 1);
    } else if (digits.size() > 2 && digits[0] == L'0' && (digits[1] == L'x' || digits[1] == L'X')) {
        digits.erase(0, 2);
    }
    std::uint32_t color = 0;
    for (wchar_t ch : digits) {
        // Parsing stops at the first non-hex character and keeps the digits read so far.
        int nibble = std::iswdigit(ch) ? ch - L'0'
                     : (std::towlower(ch) >= L'a' && std::towlower(ch) <= L'f')
                         ? std::towlower(ch) - L'a' + 10
                         : -1;
        if (nibble < 0) {
            break;
        }
        color = (color << 4) | static_cast<std::uint32_t>(nibble);
    }
    // The alpha test uses the length of the digit string, not the count of digits actually parsed.
    // "#FF0000" becomes 0xFFFF0000, while "#80FF0000" stays 0x80FF0000.
    if (digits.size() <= 6) {
        color |= 0xFF000000u;
    }
    return color;
}

bool ParseBool(const std::wstring& value) {
    // Only "true" in any case, or exactly "1", counts; " true" and "yes" are false.
    return EqualsNoCase(value, L"true") || value == L"1";
}

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
    // Strings of different length never match, since the folding is one character against one
    // character.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace UiLib
