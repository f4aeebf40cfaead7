#pragma once
// Percent-encoding of request values.
#include <cstddef>
#include <string>

// Letters, digits and "-_.~" stay, a blank becomes "+", every other byte "%XX" (upper-case hex).
// "/" and ":" are escaped; no length limit.
std::string UrlEncode(const std::string& text);

// Size of the buffer that UrlEncodeUtf8 writes into.
constexpr std::size_t kUrlEncodeUtf8BufferSize = 260;

// Encodes UTF-8 text into out, which must hold kUrlEncodeUtf8BufferSize bytes: letters, digits and
// "-./:_~" stay, a blank becomes "+", every other byte "%XX". A plain character is written only while
// fewer than 259 characters are written, an escape only while at most 256 are; the result is always
// terminated. Returns 1 on success, 0 for a null argument or text that is not valid UTF-8 (out is then
// the empty text when it is not null).
int UrlEncodeUtf8(const char* text, char* out);
