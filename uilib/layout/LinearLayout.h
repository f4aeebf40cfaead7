#pragma once
// The arrangement shared by the vertical and the horizontal layout, written once along a main
// axis: fixed sizes kept within their limits, the rest shared, padding around each child and
// the layout's child padding between them.
#include <vector>

#include "uilib/controls/Control.h"

namespace UiLib {

struct LinearPlacement {
    CControlUI* control;
    RECT rect;
};

// Lays the visible, non-floating items out in rc along the vertical axis (vertical = true) or
// the horizontal axis, moved by scrollOffset along that axis. Returns the size they need
// along it and fills the placements.
int ArrangeLinear(const std::vector<CControlUI*>& items, RECT rc, bool vertical, int childPadding,
                  int scrollOffset, std::vector<LinearPlacement>& placements);

}  // namespace UiLib
