#pragma once
// Handle and message types shared by the toolkit, the session and the windows.
// A window handle is a number handed out by the toolkit's window registry: it never
// dangles, and 0 is no window.
#include <cstdint>

using HWND = std::uintptr_t;
using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr UINT WM_USER = 0x0400;
