#pragma once
// The pid that a single-instance gate's running copy records in its lock file, so that a later start
// that gets no answer can name the copy it leaves running. The record only names: no process is ever
// signalled on its strength.
#include <sys/types.h>

// The pid that the lock's holder wrote into the lock file (a decimal number); 0 when there is none.
pid_t ReadRecordedLockHolder(int lockFd);

// Records this process as the holder: the lock file then holds the pid in decimal.
bool RecordLockHolder(int lockFd);
