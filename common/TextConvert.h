#pragma once
// Conversions between narrow text and wide text. The "ANSI" code page of this build is UTF-8, so the
// ANSI and UTF-8 forms are the same bytes; every converter still checks its input and rejects malformed
// UTF-8 (or wide elements that are no Unicode scalar value). Wide strings hold one code point per element.
#include <string>

// The text, or empty text when it cannot be converted.
std::string WStringToString(const std::wstring& text);
std::wstring StringToWString(const std::string& text);
std::wstring ToWString(const std::string& text);
std::string WStringToAnsi(const std::wstring& text);
std::string AnsiToUtf8String(const std::string& text);

// Text for the file functions; empty for a null pointer or a failed conversion.
std::string WCharToFileString(const wchar_t* text);
std::string ToFileString(const wchar_t* text);

// False for empty input and for input that cannot be converted; the output is then untouched. On success
// the output is replaced by the converted text up to its first NUL. Input and output may be the same
// string.
bool UnicodeToAnsi(const std::wstring& in, std::string& out);
bool AnsiToUnicode(const std::string& in, std::wstring& out);
bool UnicodeToUtf8(const std::wstring& in, std::string& out);
bool Utf8ToUnicode(const std::string& in, std::wstring& out);
bool AnsiToUtf8(const std::string& in, std::string& out);
bool Utf8ToAnsi(const std::string& in, std::string& out);
