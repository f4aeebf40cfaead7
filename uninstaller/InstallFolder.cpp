/*
 * Decides which folders the uninstaller may treat as an install folder. A folder is protected when
 * it is empty or "/", equals a fixed list entry exactly, or equals or contains a home folder.
 * CheckInstallFolder adds checks of form, ownership and the running uninstaller's place.
 */
#include "uninstaller/InstallFolder.h"

#include <pwd.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// Folders of the system that no install record may name.
const char* const kSystemFolders[] = {
    "/bin",
    "/boot",
    "/dev",
    "/etc",
    "/home",
    "/lib",
    "/lib32",
    "/lib64",
    "/libx32",
    "/media",
    "/mnt",
    "/opt",
    "/proc",
    "/root",
    "/run",
    "/sbin",
    "/snap",
    "/srv",
    "/sys",
    "/tmp",
    "/usr",
    "/var",
    "/usr/bin",
    "/usr/sbin",
    "/usr/lib",
    "/usr/lib32",
    "/usr/lib64",
    "/usr/libx32",
    "/usr/libexec",
    "/usr/include",
    "/usr/share",
    "/usr/src",
    "/usr/games",
    "/usr/local",
    "/usr/local/bin",
    "/usr/local/sbin",
    "/usr/local/lib",
    "/usr/local/share",
    "/usr/local/include",
    "/usr/local/etc",
    "/usr/local/games",
    "/usr/local/src",
    "/var/lib",
    "/var/cache",
    "/var/log",
    "/var/tmp",
    "/var/spool",
    "/var/mail",
    "/var/opt",
    "/var/local",
    "/var/backups",
    "/run/user",
};

// The home folders of every user the system knows, and $HOME.
std::vector<std::string> HomeFolders() {
    std::vector<std::string> homes;
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        homes.emplace_back(home);
    }
    setpwent();
    while (const passwd* entry = getpwent()) {
        if (entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
            homes.emplace_back(entry->pw_dir);
        }
    }
    endpwent();
    // Trailing slashes are dropped, so "/home/u/" compares equal to "/home/u"; "/" alone keeps its
    // slash.
    for (std::string& home : homes) {
        while (home.size() > 1 && home.back() == '/') {
            home.pop_back();
        }
    }
    return homes;
}

// True only when path lies strictly below folder. "/opt/a/b" is inside "/opt/a", while "/opt/ab"
// and "/opt/a" itself are not, since the next character must be "/".
bool IsInside(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

std::string Canonical(const std::string& path) {
    char resolved[PATH_MAX];
    // Returns an empty result when the path does not exist or cannot be resolved, and that result
    // never equals an absolute path.
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

bool IsProtectedFolder(const std::string& folder) {
    if (folder.empty() || folder == "/") {
        return true;
    }
    for (const char* system : kSystemFolders) {
        if (folder == system) {
            return true;
        }
    }
    // A folder that holds a home folder is protected too: "/home" is refused because "/home/u" is
    // inside it. List entries match only exactly, so "/usr/local/App" passes the list.
    for (const std::string& home : HomeFolders()) {
        if (folder == home || IsInside(home, folder)) {
            return true;
        }
    }
    return false;
}

bool CheckInstallFolder(const std::string& folder, uid_t owner, const std::string& uninstallerPath,
                        std::string& reason) {
    if (folder.empty() || folder[0] != '/') {
        reason = "the install folder is not an absolute path";
        return false;
    }
    // realpath resolves links, ".", ".." and extra slashes, so any of them, or a missing folder,
    // makes the two strings differ.
    if (Canonical(folder) != folder) {
        reason = "the install folder is missing or not written in its canonical form";
        return false;
    }
    if (IsProtectedFolder(folder)) {
        reason = "the install folder is a system or home folder";
        return false;
    }
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != owner) {
        reason = "the install folder is not a folder owned like the install record";
        return false;
    }
    struct stat self {};
    // The uninstaller must sit directly in the folder: "/opt/App/un" has the folder "/opt/App".
    // lstat makes a link in its place fail the regular-file test.
    if (FolderOf(uninstallerPath) != folder || lstat(uninstallerPath.c_str(), &self) != 0 ||
        !S_ISREG(self.st_mode)) {
        reason = "the install folder does not hold the running uninstaller";
        return false;
    }
    return true;
}
