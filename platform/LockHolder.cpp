#include "platform/LockHolder.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Through syscall(): the C library's wrappers of Debian 12 are declared without C linkage for C++.
int OpenPidfd(pid_t pid) {
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

int SignalThroughPidfd(int pidfd, int signal) {
    return static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

std::string ProcPath(pid_t pid, const std::string& rest) {
    return "/proc/" + std::to_string(pid) + rest;
}

// The real and effective user ids from /proc/<pid>/status ("Uid:\treal\teffective\tsaved\tfs").
bool ReadProcessUids(pid_t pid, uid_t& real, uid_t& effective) {
    std::ifstream status(ProcPath(pid, "/status"));
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Uid:", 0) == 0) {
            std::istringstream fields(line.substr(4));
            return static_cast<bool>(fields >> real >> effective);
        }
    }
    return false;
}

bool IsSameUser(pid_t pid) {
    uid_t real = 0;
    uid_t effective = 0;
    return ReadProcessUids(pid, real, effective) && real == getuid() && effective == geteuid();
}

// An open file of the process holds a flock when its fdinfo lists a "lock:" line of kind FLOCK.
bool FdInfoShowsFlock(pid_t pid, const std::string& fd) {
    std::ifstream info(ProcPath(pid, "/fdinfo/" + fd));
    for (std::string line; std::getline(info, line);) {
        if (line.rfind("lock:", 0) == 0 && line.find("FLOCK") != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

pid_t ReadRecordedLockHolder(int lockFd) {
    char text[32] = {};
    ssize_t length = pread(lockFd, text, sizeof(text) - 1, 0);
    if (length <= 0) {
        return 0;
    }
    long pid = 0;
    auto [end, problem] = std::from_chars(text, text + length, pid);
    if (problem != std::errc() || end == text || pid <= 0 || (end < text + length && *end != '\n')) {
        return 0;
    }
    return static_cast<pid_t>(pid);
}

bool RecordLockHolder(int lockFd) {
    const std::string text = std::to_string(getpid()) + "\n";
    return ftruncate(lockFd, 0) == 0 &&
           pwrite(lockFd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

bool ProcessHoldsFlockOn(pid_t pid, const std::string& lockPath) {
    struct stat lock {};
    if (stat(lockPath.c_str(), &lock) != 0) {
        return false;
    }
    DIR* fds = opendir(ProcPath(pid, "/fd").c_str());
    if (fds == nullptr) {
        return false;
    }
    bool holds = false;
    while (!holds) {
        const dirent* entry = readdir(fds);
        if (entry == nullptr) {
            break;
        }
        if (entry->d_name[0] == '.') {
            continue;
        }
        struct stat open {};
        holds = stat(ProcPath(pid, "/fd/" + std::string(entry->d_name)).c_str(), &open) == 0 &&
                SameFile(open, lock) && FdInfoShowsFlock(pid, entry->d_name);
    }
    closedir(fds);
    return holds;
}

bool EndLockHolder(pid_t pid, const std::string& lockPath, int waitMs, std::string& error) {
    if (pid <= 0) {
        error = "the lock file names no holder";
        return false;
    }
    if (pid == getpid()) {
        error = "the lock is held by this process";
        return false;
    }
    // The pidfd keeps naming this very process: if it ends and its pid is reused, signals through the
    // pidfd fail instead of reaching the newcomer.
    int pidfd = OpenPidfd(pid);
    if (pidfd < 0) {
        error = std::string("the recorded holder cannot be opened: ") + std::strerror(errno);
        return false;
    }
    bool ended = false;
    if (!IsSameUser(pid)) {
        error = "the recorded holder belongs to another user";
    } else if (!ProcessHoldsFlockOn(pid, lockPath)) {
        error = "the recorded holder does not hold the lock";
    } else if (SignalThroughPidfd(pidfd, 0) != 0) {
        // Gone since it was opened: what the checks read may belong to a newcomer with its pid.
        error = "the recorded holder ended meanwhile";
    } else if (SignalThroughPidfd(pidfd, SIGKILL) != 0) {
        error = std::string("the holder cannot be ended: ") + std::strerror(errno);
    } else {
        pollfd exited{pidfd, POLLIN, 0};
        ended = poll(&exited, 1, waitMs) == 1;
        if (!ended) {
            error = "the holder did not end in time";
        }
    }
    close(pidfd);
    return ended;
}
