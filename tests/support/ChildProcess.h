#pragma once
// A program run beside a test (posix_spawn with an argument list, never a shell). Its standard input is
// a pipe that the test may close, its standard output (with its standard error, when asked) is read line
// by line with a deadline, and it is ended by its own pid when the object goes. Header-only, so every
// suite can use it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

class ChildProcess {
public:
    // Where the program's standard error goes: the test's own, or into the lines read from its output.
    enum class ErrorOutput { kInherited, kWithOutput };

    // extraEnvironment: "NAME=value" entries that replace or add to the test's environment.
    explicit ChildProcess(const std::vector<std::string>& argv,
                          const std::vector<std::string>& extraEnvironment = {},
                          ErrorOutput errorOutput = ErrorOutput::kInherited) {
        int input[2];
        int output[2];
        if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipes for " << argv[0];
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        if (errorOutput == ErrorOutput::kWithOutput) {
            posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
        }
        std::vector<std::string> environment = MergedEnvironment(extraEnvironment);
        std::vector<char*> args = Pointers(argv);
        std::vector<char*> env = Pointers(environment);
        int failed = posix_spawn(&m_pid, argv[0].c_str(), &actions, nullptr, args.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        m_input = input[1];
        m_output = output[0];
        fcntl(m_output, F_SETFL, fcntl(m_output, F_GETFL) | O_NONBLOCK);
        if (failed != 0) {
            ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(failed);
            m_pid = -1;
        }
    }
    ~ChildProcess() {
        if (m_pid > 0 && !m_status) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        CloseInput();
        if (m_output >= 0) {
            close(m_output);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    bool Started() const { return m_pid > 0; }
    void CloseInput() {
        if (m_input >= 0) {
            close(m_input);
            m_input = -1;
        }
    }
    // Stops the program (SIGSTOP) and returns once every thread of it has stopped: a signal alone
    // arrives a moment later, and until then the program goes on.
    bool Freeze() {
        int status = 0;
        return m_pid > 0 && !m_status && kill(m_pid, SIGSTOP) == 0 &&
               waitpid(m_pid, &status, WUNTRACED) == m_pid && WIFSTOPPED(status);
    }

    // Every complete line written so far.
    const std::vector<std::string>& Lines() {
        ReadAvailable();
        return m_lines;
    }
    // The first line that starts with `prefix`, waiting for it until the deadline.
    std::optional<std::string> WaitForLineStartingWith(const std::string& prefix, int timeoutMs = 30000) {
        return WaitForLineMatching([&](const std::string& line) { return line.rfind(prefix, 0) == 0; },
                                   timeoutMs);
    }
    bool WaitForLine(const std::string& wanted, int timeoutMs = 30000) {
        return WaitForLineMatching([&](const std::string& line) { return line == wanted; }, timeoutMs)
            .has_value();
    }
    std::optional<std::string> WaitForLineMatching(const std::function<bool(const std::string&)>& match,
                                                   int timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            ReadAvailable();
            for (const std::string& line : m_lines) {
                if (match(line)) {
                    return line;
                }
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || m_outputClosed) {
                return std::nullopt;
            }
            pollfd ready{m_output, POLLIN, 0};
            poll(&ready, 1, static_cast<int>(left.count()));
        }
    }
    // The wait status once the program has ended, or nothing after the deadline.
    std::optional<int> WaitForExit(int timeoutMs = 30000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (m_pid > 0 && !m_status) {
            int status = 0;
            pid_t done = waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_status = status;
            } else if (std::chrono::steady_clock::now() >= deadline) {
                break;
            } else {
                ReadAvailable();  // a full pipe would hold the program up
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        return m_status;
    }

private:
    static std::vector<char*> Pointers(const std::vector<std::string>& texts) {
        std::vector<char*> pointers;
        for (const std::string& text : texts) {
            pointers.push_back(const_cast<char*>(text.c_str()));
        }
        pointers.push_back(nullptr);
        return pointers;
    }
    static std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
        std::vector<std::string> merged;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            std::string text = *entry;
            bool replaced = false;
            for (const std::string& add : extra) {
                replaced = replaced || text.compare(0, add.find('=') + 1, add, 0, add.find('=') + 1) == 0;
            }
            if (!replaced) {
                merged.push_back(text);
            }
        }
        merged.insert(merged.end(), extra.begin(), extra.end());
        return merged;
    }
    void ReadAvailable() {
        char buffer[4096];
        ssize_t got = -1;
        while (m_output >= 0 && (got = read(m_output, buffer, sizeof buffer)) > 0) {
            m_pending.append(buffer, static_cast<std::size_t>(got));
        }
        m_outputClosed = m_output < 0 || got == 0;
        for (std::size_t end; (end = m_pending.find('\n')) != std::string::npos;) {
            m_lines.push_back(m_pending.substr(0, end));
            m_pending.erase(0, end + 1);
        }
    }
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    bool m_outputClosed = false;
    std::optional<int> m_status;
    std::string m_pending;
    std::vector<std::string> m_lines;
};

}  // namespace testsupport
