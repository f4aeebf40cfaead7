#pragma once
// The running client's side of the single-instance gate: a later start hands over a message through the
// gate's socket, and the running client brings its main window, else its sign-in window, to the front.
// The gate's listener thread only posts to a hidden window of the window thread, which raises.
#include "platform/WindowTypes.h"

class CSingleInstance;

// The windows a later start raises; the entry keeps them current (0 while there is none).
void SetActivationWindows(HWND mainFrame, HWND signIn);

// Makes the hidden window that receives the gate's messages and connects the gate to it. Only on the
// window thread; the window lives until DisconnectInstanceActivation.
void ConnectInstanceActivation(CSingleInstance& gate);
void DisconnectInstanceActivation(CSingleInstance& gate);

// What a later start raises: the main window while it is shown, else the sign-in window, else the
// main window (hidden during a re-login). Raises it (restored, raised, focused); false when neither exists.
bool RaiseRunningWindow();
