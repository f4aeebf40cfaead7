#pragma once
// Moves a window to the centre of the primary screen (the size kept): x = (screen width - window
// width) / 2, y likewise, truncated toward zero. Nothing for a window that is gone.
namespace UiLib {
class CWindowWnd;
}

void CenterOnScreen(UiLib::CWindowWnd* window);
