/*
 * Places the children of a linear layout along one axis in two passes. The first pass adds up
 * fixed sizes, padding and gaps, and counts the children whose estimated main size is 0. The
 * second pass shares what is left among those children and builds each rectangle, moved back by
 * the scroll offset. The return value is the content's extent along the axis.
 */
#include "uilib/layout/LinearLayout.h"

#include <algorithm>

namespace UiLib {

namespace {

// The axis-neutral view of one child: main-axis size, limits and padding before/after.
struct Axis {
    // Maps main and cross to height and width for vertical, and to width and height otherwise.
    bool vertical;
    int Main(SIZE s) const { return vertical ? s.cy : s.cx; }
    int Cross(SIZE s) const { return vertical ? s.cx : s.cy; }
    int MinMain(CControlUI* c) const { return vertical ? c->GetMinHeight() : c->GetMinWidth(); }
    int MaxMain(CControlUI* c) const { return vertical ? c->GetMaxHeight() : c->GetMaxWidth(); }
    int MinCross(CControlUI* c) const { return vertical ? c->GetMinWidth() : c->GetMinHeight(); }
    int MaxCross(CControlUI* c) const { return vertical ? c->GetMaxWidth() : c->GetMaxHeight(); }
    int PadBefore(const RECT& p) const { return vertical ? p.top : p.left; }
    int PadAfter(const RECT& p) const { return vertical ? p.bottom : p.right; }
    int CrossPadBefore(const RECT& p) const { return vertical ? p.left : p.top; }
    int CrossPadAfter(const RECT& p) const { return vertical ? p.right : p.bottom; }
};

}  // namespace

// Visible non-floating children are appended to placements in order; with none the function
// returns 0 and adds nothing.
int ArrangeLinear(const std::vector<CControlUI*>& items, RECT rc, bool vertical, int childPadding,
                  int scrollOffset, std::vector<LinearPlacement>& placements) {
    Axis axis{vertical};
    SIZE available{rc.GetWidth(), rc.GetHeight()};
    int mainAvailable = axis.Main(available);
    int crossAvailable = axis.Cross(available);

    std::vector<CControlUI*> laidOut;
    int adjustables = 0;
    int fixedTotal = 0;
    for (CControlUI* item : items) {
        if (!item->IsVisible() || item->IsFloat()) {
            continue;
        }
        laidOut.push_back(item);
        SIZE size = item->EstimateSize(available);
        int main = axis.Main(size);
        RECT pad = item->GetPadding();
        // A main size of 0 marks a child that takes a share of the leftover space; its padding
        // still counts as fixed.
        if (main == 0) {
            ++adjustables;
        } else {
            // The upper bound is never below the minimum, so a maximum smaller than the minimum
            // yields the minimum.
            main = std::clamp(main, axis.MinMain(item), std::max(axis.MinMain(item), axis.MaxMain(item)));
            fixedTotal += main;
        }
        fixedTotal += axis.PadBefore(pad) + axis.PadAfter(pad);
    }
    if (laidOut.empty()) {
        return 0;
    }
    fixedTotal += static_cast<int>(laidOut.size() - 1) * childPadding;
    // Example: 300 available, 100 fixed and 3 adjustable children give 66 each, with the remainder
    // of 2 going to the last one. When fixed content already fills the space, both are 0 and those
    // children get only their minimum.
    int expand = adjustables > 0 ? std::max(0, (mainAvailable - fixedTotal) / adjustables) : 0;
    int remainder = adjustables > 0 ? std::max(0, mainAvailable - fixedTotal - expand * adjustables) : 0;

    int position = (vertical ? rc.top : rc.left) - scrollOffset;
    int needed = 0;
    int adjustableSeen = 0;
    for (size_t i = 0; i < laidOut.size(); ++i) {
        CControlUI* item = laidOut[i];
        SIZE size = item->EstimateSize(available);
        RECT pad = item->GetPadding();
        int main = axis.Main(size);
        if (main == 0) {
            main = expand + (++adjustableSeen == adjustables ? remainder : 0);
        }
        main = std::clamp(main, axis.MinMain(item), std::max(axis.MinMain(item), axis.MaxMain(item)));
        int cross = axis.Cross(size);
        int crossRoom = crossAvailable - axis.CrossPadBefore(pad) - axis.CrossPadAfter(pad);
        // A cross size of 0 fills the cross room less the child's cross padding.
        if (cross == 0) {
            cross = crossRoom;
        }
        cross = std::clamp(cross, axis.MinCross(item), std::max(axis.MinCross(item), axis.MaxCross(item)));
        int start = position + axis.PadBefore(pad);
        int crossStart = (vertical ? rc.left : rc.top) + axis.CrossPadBefore(pad);
        RECT placed = vertical ? RECT{crossStart, start, crossStart + cross, start + main}
                               : RECT{start, crossStart, start + main, crossStart + cross};
        placements.push_back({item, placed});
        int step = axis.PadBefore(pad) + main + axis.PadAfter(pad);
        // Child padding is added only between children, never after the last, and the total needed
        // ignores the scroll offset.
        position += step + (i + 1 < laidOut.size() ? childPadding : 0);
        needed += step + (i + 1 < laidOut.size() ? childPadding : 0);
    }
    return needed;
}

}  // namespace UiLib
