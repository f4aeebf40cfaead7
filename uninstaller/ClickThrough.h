#pragma once
// A way to run the uninstaller without a display, for the end-to-end tests of the install and the
// removal: with ORVANE_UNINSTALL_CLICK_THROUGH set, the program shows its wizard on the headless
// backend and clicks through it as a user would. "uninstall" clicks BtnYES, waits for the end page and
// clicks its BtnOk1; "cancel" clicks BtnNO. Each page reached is written as "click-through: <page>".
// It is a test setting only; without it the program needs a display.
#include "uilib/backend/headless/HeadlessBackend.h"

enum class ClickThrough { None, Uninstall, Cancel };

// The mode that ORVANE_UNINSTALL_CLICK_THROUGH asks for (None when unset or unknown).
ClickThrough ClickThroughFromEnvironment();

// Clicks through the wizard window (created and shown) and returns when it is gone.
void RunClickThrough(UiLib::CHeadlessBackend& ui, HWND wizard, ClickThrough mode);
