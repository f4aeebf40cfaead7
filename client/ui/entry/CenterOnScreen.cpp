/*
 * Centres a live window on the primary screen at its current size, using half the spare width and
 * height on each side.
 */
#include "client/ui/entry/CenterOnScreen.h"

#include "platform/WindowMessages.h"
#include "uilib/UiLib.h"

void CenterOnScreen(UiLib::CWindowWnd* window) {
    if (window == nullptr || !::IsWindow(window->GetHWND())) {
        return;
    }
    const UiLib::RECT rc = window->GetWindowRect();
    // A window wider than the screen gets a negative x and sticks out on both sides equally.
    const int x = (UiLib::GetSystemMetrics(UiLib::SM_CXSCREEN) - rc.GetWidth()) / 2;
    const int y = (UiLib::GetSystemMetrics(UiLib::SM_CYSCREEN) - rc.GetHeight()) / 2;
    window->MoveWindow({x, y, x + rc.GetWidth(), y + rc.GetHeight()});
}
