#pragma once
// Points, sizes and rectangles in pixels, with the helpers the controls and layouts need.
// A rectangle includes its left/top edge and excludes its right/bottom edge.
#include "platform/WindowTypes.h"

namespace UiLib {

struct POINT {
    int x = 0;
    int y = 0;
    bool operator==(const POINT&) const = default;
};

struct SIZE {
    int cx = 0;
    int cy = 0;
    bool operator==(const SIZE&) const = default;
};

struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const RECT&) const = default;
    int GetWidth() const { return right - left; }
    int GetHeight() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(POINT pt) const { return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom; }
    bool Intersects(const RECT& other) const;
    RECT Intersect(const RECT& other) const;  // empty (all 0) when they do not meet
    RECT Union(const RECT& other) const;      // an empty side is ignored
    RECT Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    RECT Inflate(int dx, int dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
    RECT Deflate(const RECT& insets) const {
        return {left + insets.left, top + insets.top, right - insets.right, bottom - insets.bottom};
    }
};

// Mouse coordinates travel in an LPARAM as two signed 16-bit halves (x low, y high).
inline LPARAM MakePointLParam(int x, int y) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                               static_cast<std::uint16_t>(x));
}
inline POINT PointFromLParam(LPARAM lParam) {
    return {static_cast<std::int16_t>(lParam & 0xFFFF), static_cast<std::int16_t>((lParam >> 16) & 0xFFFF)};
}

}  // namespace UiLib
