#include "common/CrashDumpWriter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <string>
#include <typeinfo>

#include "platform/Paths.h"
#include "platform/SignalStack.h"
#include "platform/Win32Error.h"

namespace {

constexpr int kHandledSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kTerminateExitCode = 128 + SIGABRT;
constexpr int kBacktraceDepth = 64;
constexpr std::size_t kPathCapacity = 4096;

// Fixed at installation, read by the handler.
char g_dumpFolder[kPathCapacity];
char g_programName[256];
char g_programPath[kPathCapacity];
// Thread id of the thread writing a dump; 0 while none does.
std::atomic<long> g_dumpingThread{0};

// A fixed buffer that collects text without allocating; text that does not fit is dropped and noted.
class TextBuffer {
public:
    TextBuffer(char* data, std::size_t size) : m_data(data), m_size(size) { m_data[0] = '\0'; }

    TextBuffer& operator<<(const char* text) {
        for (; *text != '\0'; ++text) {
            Put(*text);
        }
        return *this;
    }
    TextBuffer& operator<<(long number) {
        char digits[24];
        int count = 0;
        unsigned long magnitude = number < 0 ? 0ul - static_cast<unsigned long>(number) : number;
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (number < 0) {
            Put('-');
        }
        while (count > 0) {
            Put(digits[--count]);
        }
        return *this;
    }
    TextBuffer& Hex(unsigned long number) {
        static const char kDigits[] = "0123456789abcdef";
        *this << "0x";
        bool started = false;
        for (int shift = 60; shift >= 0; shift -= 4) {
            unsigned digit = (number >> shift) & 0xF;
            started = started || digit != 0 || shift == 0;
            if (started) {
                Put(kDigits[digit]);
            }
        }
        return *this;
    }

    bool Fits() const { return !m_overflow; }
    const char* Text() const { return m_data; }
    std::size_t Length() const { return m_length; }

private:
    void Put(char c) {
        if (m_length + 1 >= m_size) {
            m_overflow = true;
            return;
        }
        m_data[m_length++] = c;
        m_data[m_length] = '\0';
    }

    char* m_data;
    std::size_t m_size;
    std::size_t m_length = 0;
    bool m_overflow = false;
};

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGILL:
            return "SIGILL";
        case SIGFPE:
            return "SIGFPE";
        case SIGABRT:
            return "SIGABRT";
        case SIGTRAP:
            return "SIGTRAP";
        case SIGSYS:
            return "SIGSYS";
        default:
            return "signal";
    }
}

// False (errno set) when the bytes could not all be written.
bool WriteAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        ssize_t written = write(fd, data, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

bool WriteText(int fd, const TextBuffer& text) {
    return WriteAll(fd, text.Text(), text.Length());
}

long CurrentThreadId() {
    return static_cast<long>(syscall(SYS_gettid));
}

// Copies the process's memory map into the dump, so that the backtrace addresses can be resolved.
void CopyMemoryMap(int fd) {
    int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0) {
        return;
    }
    char block[4096];
    ssize_t count = 0;
    while ((count = read(maps, block, sizeof(block))) > 0) {
        WriteAll(fd, block, static_cast<std::size_t>(count));
    }
    close(maps);
}

// Reports a failure of the dump itself on standard error, in the words of the dump writer.
void ReportFailure(const char* what, const char* path, int error) {
    char buffer[kPathCapacity + 128];
    TextBuffer text(buffer, sizeof(buffer));
    text << what << " '" << path << "' (error " << static_cast<long>(Win32ErrorFromErrno(error)) << ")\n";
    WriteText(STDERR_FILENO, text);
}

// False (errno set) when the dump's header could not be written; the rest is best effort.
bool WriteDumpBody(int fd, const char* reason, const siginfo_t* info) {
    char buffer[2048];
    TextBuffer text(buffer, sizeof(buffer));
    text << "crash dump\nprogram: " << g_programPath << "\nreason: " << reason << "\n";
    if (info != nullptr) {
        text << "signal: " << static_cast<long>(info->si_signo)
             << "\ncode: " << static_cast<long>(info->si_code) << "\naddress: ";
        text.Hex(reinterpret_cast<unsigned long>(info->si_addr)) << "\n";
    }
    text << "pid: " << static_cast<long>(getpid()) << "\nthread: " << CurrentThreadId()
         << "\ntime: " << static_cast<long>(time(nullptr)) << "\nbacktrace:\n";
    if (!WriteText(fd, text)) {
        return false;
    }
    void* frames[kBacktraceDepth];
    int depth = backtrace(frames, kBacktraceDepth);
    backtrace_symbols_fd(frames, depth, fd);
    const char mapHeader[] = "memory map:\n";
    if (WriteAll(fd, mapHeader, sizeof(mapHeader) - 1)) {
        CopyMemoryMap(fd);
    }
    return true;
}

// Writes the dump file; reports a failure on standard error.
void WriteDump(const char* reason, const siginfo_t* info) {
    char path[kPathCapacity];
    if (!CCrashDumpWriter::MakeDumpFileName(path, sizeof(path), g_dumpFolder, g_programName, time(nullptr))) {
        ReportFailure("Failed to create the mini-dump file", g_dumpFolder, ENAMETOOLONG);
        return;
    }
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        ReportFailure("Failed to create the mini-dump file", path, errno);
        return;
    }
    // A dump of the same second is replaced; it may have been made with another mode.
    fchmod(fd, 0600);
    if (!WriteDumpBody(fd, reason, info)) {
        ReportFailure("Failed to save the mini-dump file to", path, errno);
    }
    close(fd);
}

// Only one thread writes a dump; another thread that faults meanwhile waits for the process to end, and
// a fault inside the handler ends the process at once.
void EnterDumpOrWait(int exitCode) {
    long self = CurrentThreadId();
    long expected = 0;
    if (g_dumpingThread.compare_exchange_strong(expected, self)) {
        return;
    }
    if (expected == self) {
        _exit(exitCode);
    }
    for (;;) {
        pause();
    }
}

void OnCrashSignal(int signal, siginfo_t* info, void*) {
    const int exitCode = 128 + signal;
    EnterDumpOrWait(exitCode);
    WriteDump(SignalName(signal), info);
    _exit(exitCode);
}

// Type and message of the exception in flight, if any, for the terminate reason.
std::string TerminateReason() {
    std::string reason = "std::terminate";
    std::exception_ptr current = std::current_exception();
    if (!current) {
        return reason;
    }
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& error) {
        reason += std::string(" after an uncaught ") + typeid(error).name() + ": " + error.what();
    } catch (...) {
        reason += " after an uncaught exception";
    }
    return reason;
}

[[noreturn]] void OnTerminate() {
    EnterDumpOrWait(kTerminateExitCode);
    std::string reason = TerminateReason();
    WriteDump(reason.c_str(), nullptr);
    _exit(kTerminateExitCode);
}

bool CopyInto(char* target, std::size_t size, const std::string& text) {
    if (text.size() >= size) {
        return false;
    }
    std::memcpy(target, text.c_str(), text.size() + 1);
    return true;
}

bool InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_sigaction = OnCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    for (int signal : kHandledSignals) {
        ok = sigaction(signal, &action, nullptr) == 0 && ok;
    }
    return ok;
}

}  // namespace

bool CCrashDumpWriter::MakeDumpFileName(char* out, std::size_t size, const char* folder, const char* program,
                                        std::time_t seconds) {
    if (out == nullptr || size == 0) {
        return false;
    }
    TextBuffer name(out, size);
    name << folder << program << "." << static_cast<long>(seconds) << ".dmp";
    return name.Fits();
}

bool CCrashDumpWriter::Install() {
    std::string folder = GetUserDataFolder();
    std::string program = GetProgramFileName();
    if (folder.empty() || program.empty() || !CopyInto(g_dumpFolder, sizeof(g_dumpFolder), folder + "/") ||
        !CopyInto(g_programName, sizeof(g_programName), program) ||
        !CopyInto(g_programPath, sizeof(g_programPath), GetProgramFolder() + "/" + program)) {
        return false;
    }
    // The first backtrace loads the unwinder, which allocates; done here, not in the handler.
    void* warmUp[1];
    backtrace(warmUp, 1);
    PrepareThread();
    std::set_terminate(OnTerminate);
    return InstallSignalHandlers();
}

void CCrashDumpWriter::PrepareThread() {
    PrepareAlternateSignalStack();
}
