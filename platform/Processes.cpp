/*
 * Finds the current user's processes whose executable matches one of the given paths by scanning
 * /proc. Each one is held through a pidfd, so later signals and waits reach that process even if
 * its pid is reused. Each candidate is opened first, then checked for real user and executable,
 * then probed with signal 0 to confirm that the opened process is the one whose files were read.
 * FindProcessesByExecutable only returns the pids and closes the descriptors.
 * EndProcessesByExecutable kills the held processes and polls their pidfds until they exit or the
 * time runs out.
 */
#include "platform/Processes.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

// A process held by its pidfd; the descriptor is closed with the object.
class HeldProcess {
public:
    HeldProcess(pid_t pid, int pidfd) : m_pid(pid), m_pidfd(pidfd) {}
    HeldProcess(HeldProcess&& other) noexcept : m_pid(other.m_pid), m_pidfd(other.m_pidfd) {
        other.m_pidfd = -1;
    }
    // Move assignment swaps, so the object moved from takes over this one's descriptor and closes
    // it when it is destroyed.
    HeldProcess& operator=(HeldProcess&& other) noexcept {
        std::swap(m_pid, other.m_pid);
        std::swap(m_pidfd, other.m_pidfd);
        return *this;
    }
    HeldProcess(const HeldProcess&) = delete;
    HeldProcess& operator=(const HeldProcess&) = delete;
    ~HeldProcess() {
        if (m_pidfd >= 0) {
            close(m_pidfd);
        }
    }

    pid_t pid() const { return m_pid; }
    int pidfd() const { return m_pidfd; }
    bool Signal(int signal) const { return syscall(SYS_pidfd_send_signal, m_pidfd, signal, nullptr, 0) == 0; }

private:
    pid_t m_pid;
    int m_pidfd;
};

pid_t ProcessIdOfName(const char* name) {
    // Only names that start with a nonzero digit are pids; this skips ".", "self" and the other
    // /proc entries before strtol.
    if (*name < '1' || *name > '9') {
        return 0;
    }
    char* end = nullptr;
    long value = std::strtol(name, &end, 10);
    return *end == '\0' && value > 0 ? static_cast<pid_t>(value) : 0;
}

// The real user id from /proc/PID/status; false when it cannot be read.
bool RealUserOf(pid_t pid, uid_t& uid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The Uid line lists the real, effective, saved and file-system ids; strtoul skips the
        // whitespace after "Uid:" and reads the first, the real one.
        if (line.rfind("Uid:", 0) == 0) {
            char* end = nullptr;
            unsigned long value = std::strtoul(line.c_str() + 4, &end, 10);
            if (end == line.c_str() + 4) {
                return false;
            }
            uid = static_cast<uid_t>(value);
            return true;
        }
    }
    return false;
}

// The target of /proc/PID/exe; empty for processes without one (kernel threads, zombies) or of others.
std::string ExecutableOf(pid_t pid) {
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    std::string target(4096, '\0');
    ssize_t length = readlink(link.c_str(), target.data(), target.size());
    // A length equal to the buffer may be truncated, so it counts as no target.
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
        return std::string();
    }
    target.resize(static_cast<std::size_t>(length));
    return target;
}

bool IsListed(const std::vector<std::string>& executables, const std::string& path) {
    return !path.empty() && std::find(executables.begin(), executables.end(), path) != executables.end();
}

// Every matching process, each held by its pidfd. False (errno set) when /proc cannot be read.
bool HoldMatchingProcesses(const std::vector<std::string>& executables, std::vector<HeldProcess>& held) {
    std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    if (!proc) {
        return false;
    }
    const pid_t self = getpid();
    const uid_t user = getuid();
    while (const dirent* entry = readdir(proc.get())) {
        pid_t pid = ProcessIdOfName(entry->d_name);
        if (pid == 0 || pid == self) {
            continue;
        }
        // The descriptor is opened before /proc is read for this pid, so the later signal-0 check
        // can tell whether the pid still names the same process.
        int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        if (pidfd < 0) {
            continue;  // gone meanwhile
        }
        HeldProcess process(pid, pidfd);
        uid_t owner = 0;
        if (!RealUserOf(pid, owner) || owner != user || !IsListed(executables, ExecutableOf(pid))) {
            continue;
        }
        // Still alive, so the number was not reused while /proc was read: what was read was this process.
        if (process.Signal(0)) {
            held.push_back(std::move(process));
        }
    }
    return true;
}

// Waits until every held process has exited or the time is up; the ones still running stay in held.
void WaitForExit(std::vector<HeldProcess>& held, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!held.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return;
        }
        std::vector<pollfd> fds;
        for (const HeldProcess& process : held) {
            fds.push_back({process.pidfd(), POLLIN, 0});
        }
        // EINTR is not fatal: the loop recomputes the time left and polls again. A pidfd becomes
        // readable when its process exits.
        if (poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0 && errno != EINTR) {
            return;
        }
        // Walks backwards, so erasing an entry does not shift the indices still to be checked; fds
        // and held stay in the same order.
        for (std::size_t i = fds.size(); i-- > 0;) {
            if (fds[i].revents != 0) {
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
}

}  // namespace

std::vector<pid_t> FindProcessesByExecutable(const std::vector<std::string>& executables) {
    std::vector<HeldProcess> held;
    // A failure to read /proc simply yields an empty list.
    HoldMatchingProcesses(executables, held);
    std::vector<pid_t> pids;
    for (const HeldProcess& process : held) {
        pids.push_back(process.pid());
    }
    return pids;
}

bool EndProcessesByExecutable(const std::vector<std::string>& executables, int timeoutMs) {
    std::vector<HeldProcess> held;
    if (!HoldMatchingProcesses(executables, held)) {
        return false;
    }
    for (const HeldProcess& process : held) {
        // A failed signal, as for a process already gone, is ignored; the wait below decides the
        // result.
        process.Signal(SIGKILL);
    }
    WaitForExit(held, timeoutMs);
    if (!held.empty()) {
        errno = ETIMEDOUT;
        return false;
    }
    return true;
}
