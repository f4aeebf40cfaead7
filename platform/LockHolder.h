#pragma once
// Ending the process that holds a lock file, for a single-instance gate whose running copy stopped
// answering. A process is ended only when every check holds at the moment of the signal: it is not this
// process, it belongs to the same user (real and effective user id), and it holds the very lock file open
// with a flock on it. A pid alone, or a program name, is never enough.
#include <sys/types.h>

#include <string>

// The pid that the lock's holder wrote into the lock file (a decimal number); 0 when there is none.
pid_t ReadRecordedLockHolder(int lockFd);

// Records this process as the holder: the lock file then holds the pid in decimal.
bool RecordLockHolder(int lockFd);

// True when process `pid` holds the file at `lockPath` open with a flock on that open file.
bool ProcessHoldsFlockOn(pid_t pid, const std::string& lockPath);

// Ends process `pid` (SIGKILL through a pidfd, so a reused pid is never hit) after the checks above, and
// waits up to waitMs for it to be gone. False with `error` when a check fails or the process outlives the
// wait; nothing is signalled when a check fails.
bool EndLockHolder(pid_t pid, const std::string& lockPath, int waitMs, std::string& error);
