/*
 * Both encoders walk the input byte by byte and map each byte to itself, to '+' or to a
 * three-character escape from kHexDigits. UrlEncode grows a string without limit, while
 * UrlEncodeUtf8 writes into the caller's fixed buffer and drops characters that would not fit.
 */
#include "common/UrlEncode.h"

#include <cstring>

#include "platform/TextEncoding.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::size_t kPlainLimit = 259;
constexpr std::size_t kEscapeLimit = 256;

bool IsAsciiAlphanumeric(unsigned char byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

bool IsUnreserved(unsigned char byte, const char* extra) {
    // The zero test matters because strchr finds the terminator of extra for byte 0, which would
    // otherwise count as unreserved.
    return IsAsciiAlphanumeric(byte) || (byte != 0 && std::strchr(extra, byte) != nullptr);
}

}  // namespace

std::string UrlEncode(const std::string& text) {
    std::string encoded;
    encoded.reserve(text.size() * 3);
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte, "-_.~")) {
            encoded.push_back(c);
        } else if (byte == ' ') {
            encoded.push_back('+');
        } else {
            encoded.push_back('%');
            // The high nibble comes first, then the low one, so byte 0xE4 becomes "%E4".
            encoded.push_back(kHexDigits[byte >> 4]);
            encoded.push_back(kHexDigits[byte & 0x0F]);
        }
    }
    return encoded;
}

int UrlEncodeUtf8(const char* text, char* out) {
    if (out != nullptr) {
        out[0] = '\0';
    }
    if (text == nullptr || out == nullptr || !IsValidUtf8(text)) {
        return 0;
    }
    std::size_t written = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        unsigned char byte = static_cast<unsigned char>(*p);
        bool plain = IsUnreserved(byte, "-./:_~") || byte == ' ';
        // The limits keep every write inside 260 bytes. A plain character written at index 258
        // leaves written at 259, and an escape starting at 256 fills 256 to 258, so index 259
        // always remains for the terminator. A character that does not fit is skipped, but a later
        // plain character may still be written.
        if (plain && written < kPlainLimit) {
            out[written++] = byte == ' ' ? '+' : *p;
        } else if (!plain && written <= kEscapeLimit) {
            out[written++] = '%';
            out[written++] = kHexDigits[byte >> 4];
            out[written++] = kHexDigits[byte & 0x0F];
        }
    }
    out[written] = '\0';
    return 1;
}
