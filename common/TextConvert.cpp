/*
 * Every public converter forwards to a few private helpers over EncodeUtf8, DecodeUtf8 or
 * IsValidUtf8. The string-returning forms give empty text on any failure. The bool forms refuse
 * empty input, leave the output untouched on failure and cut the result at its first NUL. Each
 * helper builds its result in a local string and assigns it only at the end, which is what lets
 * input and output be the same string.
 */
#include "common/TextConvert.h"

#include "platform/TextEncoding.h"

namespace {

// Cuts at the first zero element, so "ab", a zero and "c" become "ab"; text without a zero element
// comes back whole.
template <typename Text>
Text UpToFirstNul(Text text) {
    std::size_t nul = text.find(typename Text::value_type(0));
    if (nul != Text::npos) {
        text.resize(nul);
    }
    return text;
}

// The bool-returning converters: empty or malformed input leaves the output untouched.
bool WideToNarrow(const std::wstring& in, std::string& out) {
    std::string converted;
    if (in.empty() || !EncodeUtf8(in, converted)) {
        return false;
    }
    out = UpToFirstNul(std::move(converted));
    return true;
}

bool NarrowToWide(const std::string& in, std::wstring& out) {
    std::wstring converted;
    if (in.empty() || !DecodeUtf8(in, converted)) {
        return false;
    }
    out = UpToFirstNul(std::move(converted));
    return true;
}

// ANSI to UTF-8 and back go through wide text, which validates the bytes.
bool NarrowThroughWide(const std::string& in, std::string& out) {
    std::wstring wide;
    // The first step converts into a local wide string, so out is written only by the second step
    // and only when both steps succeed.
    return NarrowToWide(in, wide) && WideToNarrow(wide, out);
}

std::string WideToNarrowOrEmpty(const std::wstring& text) {
    std::string converted;
    // Unlike the bool forms, empty input is handed to EncodeUtf8 rather than refused, and the
    // result is not cut at a NUL.
    return EncodeUtf8(text, converted) ? converted : std::string();
}

std::wstring NarrowToWideOrEmpty(const std::string& text) {
    std::wstring converted;
    return DecodeUtf8(text, converted) ? converted : std::wstring();
}

}  // namespace

std::string WStringToString(const std::wstring& text) {
    return WideToNarrowOrEmpty(text);
}

std::wstring StringToWString(const std::string& text) {
    return NarrowToWideOrEmpty(text);
}

std::wstring ToWString(const std::string& text) {
    return NarrowToWideOrEmpty(text);
}

std::string WStringToAnsi(const std::wstring& text) {
    return WideToNarrowOrEmpty(text);
}

std::string AnsiToUtf8String(const std::string& text) {
    // No conversion is needed because both forms are UTF-8 in this build; invalid bytes give empty
    // text and are not repaired.
    return IsValidUtf8(text) ? text : std::string();
}

std::string WCharToFileString(const wchar_t* text) {
    // A null pointer gives empty text before any std::wstring is built from it.
    return text == nullptr ? std::string() : WideToNarrowOrEmpty(std::wstring(text));
}

std::string ToFileString(const wchar_t* text) {
    return WCharToFileString(text);
}

bool UnicodeToAnsi(const std::wstring& in, std::string& out) {
    return WideToNarrow(in, out);
}

bool AnsiToUnicode(const std::string& in, std::wstring& out) {
    return NarrowToWide(in, out);
}

bool UnicodeToUtf8(const std::wstring& in, std::string& out) {
    return WideToNarrow(in, out);
}

bool Utf8ToUnicode(const std::string& in, std::wstring& out) {
    return NarrowToWide(in, out);
}

bool AnsiToUtf8(const std::string& in, std::string& out) {
    return NarrowThroughWide(in, out);
}

bool Utf8ToAnsi(const std::string& in, std::string& out) {
    return NarrowThroughWide(in, out);
}
