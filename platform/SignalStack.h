#pragma once
// An alternate signal stack for the calling thread, so that a crash handler can still run when the thread
// has overflowed its own stack. Each thread needs its own; the stack is released when the thread ends.

// Installs one unless the thread already has an alternate stack. False when none could be made.
bool PrepareAlternateSignalStack();
