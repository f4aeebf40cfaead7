#pragma once
// Where a tile draws its picture: a picture larger than its box in either direction is scaled down by
// the larger of the two ratios (keeping its shape), a smaller one keeps its size; either way it is
// centred in the box.
#include "uilib/core/Geometry.h"

UiLib::RECT FitPictureInBox(UiLib::SIZE picture, const UiLib::RECT& box);
