/*
 * Rectangle overlap test, intersection and bounding union, built on IsEmpty and half-open edges.
 */
#include "uilib/core/Geometry.h"

#include <algorithm>

namespace UiLib {

bool RECT::Intersects(const RECT& other) const {
    return !Intersect(other).IsEmpty();
}

RECT RECT::Intersect(const RECT& other) const {
    RECT result{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    // Rectangles that do not meet clamp to an inverted box, e.g. {0,0,3,4} and {5,0,8,4} give
    // {5,0,3,4}, which is returned as all zeros.
    return result.IsEmpty() ? RECT{} : result;
}

RECT RECT::Union(const RECT& other) const {
    if (IsEmpty()) {
        return other;
    }
    if (other.IsEmpty()) {
        return *this;
    }
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
}

}  // namespace UiLib
