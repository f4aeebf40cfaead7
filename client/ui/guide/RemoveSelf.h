#pragma once
// A panel that closes itself from its own click: it is taken out of its parent container, which deletes
// it once the click has been handled (CContainerUI::Remove). The caller must not touch the panel after.
#include "uilib/UiLib.h"

void RemoveFromParent(UiLib::CControlUI& control);
