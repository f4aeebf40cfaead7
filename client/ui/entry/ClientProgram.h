#pragma once
// The main program from start to end: one running client per user (a later start raises the running
// client's window and ends), the process-wide services in order, the modal sign-in window, the main
// window and its message loop, then the tear-down in reverse order.
//
// Returns the process's exit code: 0, also for a second start and a cancelled sign-in; 1 when no
// desktop display can be opened or the single-instance gate fails.
int RunClientProgram();
