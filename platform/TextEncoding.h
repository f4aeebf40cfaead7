#pragma once
// Strict UTF-8 <-> code point conversion. Narrow text of the programs is UTF-8; wide text (std::wstring,
// 32-bit wchar_t) holds one Unicode code point per element.
#include <string>

// False for malformed UTF-8: bad lead or continuation bytes, truncated sequences, over-long forms,
// surrogates and values above U+10FFFF. The output is only written on success.
bool DecodeUtf8(const std::string& utf8, std::wstring& codePoints);

// False when an element is a surrogate or above U+10FFFF. The output is only written on success.
bool EncodeUtf8(const std::wstring& codePoints, std::string& utf8);

// True when the text is well-formed UTF-8.
bool IsValidUtf8(const std::string& text);

// True when the text is well-formed UTF-8 and holds no NUL: what a text read from outside must be before
// it is stored (a JSON escape can spell either fault in an otherwise valid reply).
bool IsValidUtf8WithoutNul(const std::string& text);
