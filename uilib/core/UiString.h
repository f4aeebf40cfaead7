#pragma once
// Text helpers of the toolkit. The toolkit's string type is std::wstring (code points);
// skins are UTF-8 and Pango draws UTF-8, so the conversions happen at those two edges.
#include <cstdint>
#include <string>
#include <vector>

#include "uilib/core/Geometry.h"

namespace UiLib {

std::string WideToUtf8(const std::wstring& text);  // invalid code points become U+FFFD
std::wstring Utf8ToWide(const std::string& text);  // invalid sequences become U+FFFD

// Skin attribute values. Numbers stay within +-kMaxSkinNumber, far beyond any screen, so that the
// layouts can add up many of them without overflowing.
constexpr int kMaxSkinNumber = 100000;
std::vector<int> ParseIntList(const std::wstring& value);  // "1,2,3,4": the integers, any one separator
RECT ParseRect(const std::wstring& value);                 // "l,t,r,b"; missing parts are 0
SIZE ParseSize(const std::wstring& value);                 // "cx,cy"
std::uint32_t ParseColor(const std::wstring& value);       // "#AARRGGBB", "#RRGGBB" (opaque) or "0xAARRGGBB"
bool ParseBool(const std::wstring& value);                 // "true" (any case) or "1"
bool EqualsNoCase(const std::wstring& a, const std::wstring& b);

}  // namespace UiLib
