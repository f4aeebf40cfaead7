#pragma once
// The crash handler: when a thread faults (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS) or
// std::terminate is called, a dump text is written to "<data folder>/<program>.<seconds>.dmp" (mode 0600)
// and the process ends at once with exit code 128 + the signal number (134 for std::terminate). Nothing
// waits for a person: a failure to write the dump is reported on standard error.
//
// The dump holds the reason, the fault address, process and thread ids, the time, a backtrace of raw
// addresses and the process's memory map, from which a developer resolves the addresses. Everything the
// signal handler does is async-signal-safe: the paths are fixed at installation.
#include <cstddef>
#include <ctime>

class CCrashDumpWriter {
public:
    // Installs the handlers for the process and an alternate signal stack for the calling thread; safe to
    // call again. Each program calls it from a static initialiser in its main file:
    //     static const bool g_crashHandler = CCrashDumpWriter::Install();
    // False when the data folder or a handler could not be set up.
    static bool Install();

    // Gives the calling thread an alternate signal stack so that a stack overflow is caught too; threads
    // of CThreadBase and TimerQueue have one already.
    static void PrepareThread();

    // Fills out with folder (ending in "/"), program file name, ".", seconds and ".dmp", the pattern
    // "%s%s.%ld.dmp". False when it does not fit. Async-signal-safe.
    static bool MakeDumpFileName(char* out, std::size_t size, const char* folder, const char* program,
                                 std::time_t seconds);
};
