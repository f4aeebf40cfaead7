#include "uninstaller/FinalRemoval.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Paths.h"
#include "uninstaller/Diagnostics.h"
#include "uninstaller/InstallFolder.h"
#include "uninstaller/SafeRemoval.h"

extern char** environ;

const char kFinalRemovalArgument[] = "--remove-install-folder";

namespace {

// Starts the helper with its standard input on readFd; false (errno set) when it cannot be started.
bool SpawnHelper(const std::string& program, int readFd) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, readFd, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(kFinalRemovalArgument), nullptr};
    pid_t pid = 0;
    int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    errno = error;
    return error == 0;
}

// Blocks until nothing more can be read from standard input.
void WaitForEndOfInput() {
    char buffer[256];
    ssize_t got;
    while ((got = read(STDIN_FILENO, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno != EINTR) {
            return;
        }
    }
}

}  // namespace

bool DeleteSelf(const std::string& uninstallerPath) {
    WriteDiagnostic("DeleteSelf:", uninstallerPath + " " + kFinalRemovalArgument);
    int pipeFds[2];
    bool started = pipe2(pipeFds, O_CLOEXEC) == 0;
    if (started) {
        started = SpawnHelper(uninstallerPath, pipeFds[0]);
        close(pipeFds[0]);
        if (!started) {
            close(pipeFds[1]);
        }
        // The writing end stays open (and is closed on exec) until this process ends: that end of
        // input is what the helper waits for.
    }
    WriteDiagnostic("CreateProcessA:", started ? "1" : "0");
    return started;
}

int RunFinalRemoval() {
    closefrom(STDERR_FILENO + 1);
    WaitForEndOfInput();
    std::string folder = GetProgramFolder();
    std::size_t slash = folder.rfind('/');
    if (IsProtectedFolder(folder) || slash == std::string::npos) {
        return 1;
    }
    FolderHandle parent(slash == 0 ? std::string("/") : folder.substr(0, slash));
    if (parent.fd() < 0) {
        return 1;
    }
    return ForceDeleteDirectory(parent.fd(), folder.substr(slash + 1)) == 0 ? 0 : 1;
}
