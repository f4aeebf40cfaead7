/*
 * Converts between UTF-8 and wide strings holding one code point per element, refusing anything
 * not strictly well formed. DecodeOne reads one sequence: SequenceLength checks the lead byte and
 * gives the length and its payload bits, each continuation byte adds six bits, and
 * SmallestOfLength, the U+10FFFF limit and the surrogate range reject over-long and out-of-range
 * values. DecodeUtf8 and EncodeUtf8 build into a local string and swap it out only on success.
 */
#include "platform/TextEncoding.h"

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t codePoint) {
    return codePoint >= 0xD800 && codePoint <= 0xDFFF;
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the sequence that the lead byte starts and the bits it carries; 0 for a byte that cannot lead.
int SequenceLength(unsigned char lead, char32_t& bits) {
    if (lead < 0x80) {
        bits = lead;
        return 1;
    }
    // C0 and C1 are left out because any two-byte sequence they lead decodes below 0x80 and is
    // over-long.
    if (lead >= 0xC2 && lead <= 0xDF) {
        bits = lead & 0x1F;
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        bits = lead & 0x0F;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        bits = lead & 0x07;
        return 4;
    }
    return 0;
}

char32_t SmallestOfLength(int length) {
    switch (length) {
        case 2:
            return 0x80;
        case 3:
            return 0x800;
        case 4:
            return 0x10000;
        default:
            return 0;
    }
}

// Decodes the sequence at position; advances it. False when the sequence is malformed.
bool DecodeOne(const std::string& text, std::size_t& position, char32_t& codePoint) {
    char32_t value = 0;
    int length = SequenceLength(static_cast<unsigned char>(text[position]), value);
    // Checked before any continuation byte is read, so a sequence cut off by the end of the text
    // fails instead of reading past it; callers keep position below the size.
    if (length == 0 || text.size() - position < static_cast<std::size_t>(length)) {
        return false;
    }
    for (int i = 1; i < length; ++i) {
        unsigned char byte = static_cast<unsigned char>(text[position + i]);
        if (!IsContinuation(byte)) {
            return false;
        }
        // For C3 A9 the lead gives bits 0x03, then (0x03 << 6) | 0x29 yields 0xE9.
        value = (value << 6) | (byte & 0x3F);
    }
    // E0 80 80 passes the byte checks but gives 0, below the 0x800 a three-byte form needs, so it
    // is refused.
    if (value < SmallestOfLength(length) || value > kMaxCodePoint || IsSurrogate(value)) {
        return false;
    }
    position += static_cast<std::size_t>(length);
    codePoint = value;
    return true;
}

void AppendUtf8(char32_t codePoint, std::string& out) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        // EncodeUtf8 lets only values up to 0x10FFFF reach here, so codePoint >> 18 is at most 4
        // and the lead byte stays within F0 to F4.
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

}  // namespace

bool DecodeUtf8(const std::string& utf8, std::wstring& codePoints) {
    std::wstring decoded;
    decoded.reserve(utf8.size());
    std::size_t position = 0;
    while (position < utf8.size()) {
        char32_t codePoint = 0;
        if (!DecodeOne(utf8, position, codePoint)) {
            return false;
        }
        decoded.push_back(static_cast<wchar_t>(codePoint));
    }
    codePoints.swap(decoded);
    return true;
}

bool EncodeUtf8(const std::wstring& codePoints, std::string& utf8) {
    std::string encoded;
    encoded.reserve(codePoints.size());
    for (wchar_t element : codePoints) {
        char32_t codePoint = static_cast<char32_t>(element);
        // A negative 32-bit wchar_t converts to a char32_t far above 0x10FFFF and so fails this
        // test too.
        if (codePoint > kMaxCodePoint || IsSurrogate(codePoint)) {
            return false;
        }
        AppendUtf8(codePoint, encoded);
    }
    utf8.swap(encoded);
    return true;
}

bool IsValidUtf8(const std::string& text) {
    std::size_t position = 0;
    char32_t codePoint = 0;
    while (position < text.size()) {
        if (!DecodeOne(text, position, codePoint)) {
            return false;
        }
    }
    return true;
}

bool IsValidUtf8WithoutNul(const std::string& text) {
    // NUL is itself valid one-byte UTF-8, so it needs a test of its own.
    return text.find('\0') == std::string::npos && IsValidUtf8(text);
}
