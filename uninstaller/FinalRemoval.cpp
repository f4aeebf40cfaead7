#include "uninstaller/FinalRemoval.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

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

// What the final removal may remove: the running uninstaller's own file at the top of its folder
// (the same file, not only the same name) and folders that hold nothing else, all on the folder's own
// file system. The removal before it has removed and checked everything else.
struct EmptiedFolder {
    std::string ownName;
    struct stat ownFile {};
    FileSystemId fileSystem;
};

enum class Walk { Check, Remove };

bool IsOwnFile(const EmptiedFolder& scope, const std::string& name, const struct stat& info) {
    return name == scope.ownName && S_ISREG(info.st_mode) && info.st_dev == scope.ownFile.st_dev &&
           info.st_ino == scope.ownFile.st_ino;
}

bool Fail(std::string& problem, const std::string& path, const std::string& what) {
    problem = path + ": " + what;
    return false;
}

// Walks the open folder `path` and, with Walk::Remove, removes the own file and every folder once it
// is empty (a folder that is not empty cannot be removed, so nothing else goes even should it appear
// meanwhile). False at the first entry that is something else, with `problem` naming it.
bool WalkEmptiedFolder(const EmptiedFolder& scope, int folderFd, const std::string& path, bool top, Walk walk,
                       std::string& problem) {
    std::vector<std::string> names;
    if (!ListFolder(folderFd, names)) {
        return Fail(problem, path, std::strerror(errno));
    }
    for (const std::string& name : names) {
        const std::string entry = path + "/" + name;
        struct stat info {};
        if (fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return Fail(problem, entry, std::strerror(errno));
        }
        if (top && IsOwnFile(scope, name, info)) {
            int error = walk == Walk::Remove ? ForceDeleteFile(folderFd, name) : 0;
            if (error != 0) {
                return Fail(problem, entry, std::strerror(error));
            }
            continue;
        }
        if (!S_ISDIR(info.st_mode)) {
            return Fail(problem, entry, "neither the uninstaller's own file nor an empty folder");
        }
        FolderHandle folder(folderFd, name, scope.fileSystem);
        if (folder.fd() < 0) {
            return Fail(problem, entry, DescribeRemovalError(errno));
        }
        if (!WalkEmptiedFolder(scope, folder.fd(), entry, false, walk, problem)) {
            return false;
        }
        if (walk == Walk::Remove && unlinkat(folderFd, name.c_str(), AT_REMOVEDIR) != 0) {
            return Fail(problem, entry, std::strerror(errno));
        }
    }
    return true;
}

// Checks (Walk::Check) or removes (Walk::Remove) the folder of the running uninstaller, which must
// hold nothing but the uninstaller's own file and empty folders and must not be a protected folder.
bool VisitInstallFolder(Walk walk, std::string& problem) {
    const std::string folder = GetProgramFolder();
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos || IsProtectedFolder(folder)) {
        return Fail(problem, folder, "a protected folder");
    }
    EmptiedFolder scope;
    scope.ownName = GetProgramFileName();
    FolderHandle parent(slash == 0 ? std::string("/") : folder.substr(0, slash));
    FolderHandle handle(parent.fd(), folder.substr(slash + 1));
    if (stat("/proc/self/exe", &scope.ownFile) != 0 || handle.fd() < 0 ||
        !FileSystemOf(handle.fd(), scope.fileSystem)) {
        return Fail(problem, folder, std::strerror(errno));
    }
    if (!WalkEmptiedFolder(scope, handle.fd(), folder, true, walk, problem)) {
        return false;
    }
    if (walk == Walk::Remove && unlinkat(parent.fd(), folder.substr(slash + 1).c_str(), AT_REMOVEDIR) != 0) {
        return Fail(problem, folder, std::strerror(errno));
    }
    return true;
}

int RefuseFinalRemoval(const std::string& problem) {
    std::fprintf(stderr, "OrvaneUnLoad %s: the folder stays: %s\n", kFinalRemovalArgument, problem.c_str());
    return 1;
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
    std::string problem;
    // Started anywhere but in a folder that a removal has emptied (by hand, say), it ends at once.
    if (!VisitInstallFolder(Walk::Check, problem)) {
        return RefuseFinalRemoval(problem);
    }
    WaitForEndOfInput();
    // Checked again in full before anything goes: the folder may have changed while it waited.
    if (!VisitInstallFolder(Walk::Check, problem) || !VisitInstallFolder(Walk::Remove, problem)) {
        return RefuseFinalRemoval(problem);
    }
    return 0;
}
