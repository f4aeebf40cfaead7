#pragma once
// A stand-in for an installed program: a copy of sleep(1) placed at a chosen path and run from there,
// so /proc/PID/exe names that path. The test that started it ends and reaps it when the object goes.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

extern char** environ;

namespace testsupport {

// Copies sleep(1) to the path (mode 0755) unless something is there already.
inline void PlaceDummyProgram(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::filesystem::copy_file("/bin/sleep", path, std::filesystem::copy_options::skip_existing, error);
    ASSERT_FALSE(error) << "cannot place a dummy program at " << path << ": " << error.message();
    std::filesystem::permissions(path, std::filesystem::perms(0755), error);
}

class DummyProgram {
public:
    // Places the program at the path and starts it. When asUser is given (tests running as root),
    // the child runs under that user id.
    explicit DummyProgram(const std::string& path, int asUser = -1) {
        PlaceDummyProgram(path);
        if (asUser >= 0) {
            m_pid = fork();
            if (m_pid == 0) {
                if (setgid(static_cast<gid_t>(asUser)) == 0 && setuid(static_cast<uid_t>(asUser)) == 0) {
                    execl(path.c_str(), path.c_str(), "600", static_cast<char*>(nullptr));
                }
                _exit(127);
            }
        } else {
            char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("600"), nullptr};
            // glibc's posix_spawn returns after the exec, so /proc/PID/exe already names the path.
            EXPECT_EQ(posix_spawn(&m_pid, path.c_str(), nullptr, nullptr, argv, environ), 0) << path;
        }
    }
    ~DummyProgram() {
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    DummyProgram(const DummyProgram&) = delete;
    DummyProgram& operator=(const DummyProgram&) = delete;

    pid_t Pid() const { return m_pid; }

    // True when the program ended by SIGKILL; reaps it. Only to be asked after it was ended.
    bool WasKilled() {
        int status = 0;
        m_reaped = waitpid(m_pid, &status, 0) == m_pid;
        return m_reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    // True while the program runs (it has not exited, whether reaped or not).
    bool IsRunning() const {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

}  // namespace testsupport
