/*
 * Decodes the UTF-8 text to code points and refuses it at the first control character or direction
 * mark; text that cannot be decoded is refused too.
 */
#include "common/DisplayedText.h"

#include "platform/TextEncoding.h"

namespace {

bool IsControlCharacter(wchar_t c) {
    // DEL and the C1 block share one range, 0x7F to 0x9F.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool IsDirectionMark(wchar_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

bool IsDisplayedAsWritten(const std::string& utf8) {
    std::wstring codePoints;
    if (!DecodeUtf8(utf8, codePoints)) {
        return false;
    }
    for (wchar_t c : codePoints) {
        if (IsControlCharacter(c) || IsDirectionMark(c)) {
            return false;
        }
    }
    return true;
}
