#pragma once
// The running programs of an installation, found by the full path of their executable: processes of
// the current user (same real user id) whose /proc/PID/exe is exactly one of the given paths. The own
// process is never among them.
//
// Each process is held through a pidfd from the moment it is looked at, so a process that ends while
// it is examined is skipped and its number, if reused, never leads to another program.
#include <sys/types.h>

#include <string>
#include <vector>

// The process ids of the matching processes, in /proc order. Empty (errno set) when /proc cannot be read.
std::vector<pid_t> FindProcessesByExecutable(const std::vector<std::string>& executables);

// Ends every matching process at once (SIGKILL: a forced termination, the program gets no say) and
// waits until all of them have exited, at most timeoutMs. True when none is left running; false when
// /proc cannot be read or a process outlived the wait (errno ETIMEDOUT).
bool EndProcessesByExecutable(const std::vector<std::string>& executables, int timeoutMs);
