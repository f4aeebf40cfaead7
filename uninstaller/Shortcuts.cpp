/*
 * Works out where the program's two desktop-entry shortcuts lie and deletes one without following
 * a link. When root runs for another user (SUDO_UID, then PKEXEC_UID), the paths come from that
 * user's home in the password database and the desktop line of its ~/.config/user-dirs.dirs.
 * Otherwise they come from GetDesktopFolder and GetApplicationsFolder.
 */
#include "uninstaller/Shortcuts.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/FileUtil.h"
#include "platform/Shell.h"

const char kShortcutFileName[] = "Pellar云盘.desktop";

namespace {

const char kDesktopKey[] = "XDG_DESKTOP_DIR";

std::string TrimLeft(const std::string& text) {
    std::size_t start = text.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : text.substr(start);
}

// The folder of one user-dirs line of the desktop key; empty for other lines.
std::string DesktopFolderOfLine(const std::string& home, std::string line) {
    line = TrimLeft(line);
    if (line.rfind(kDesktopKey, 0) != 0) {
        return std::string();
    }
    // sizeof counts the terminating NUL, hence the -1; a longer key such as "XDG_DESKTOP_DIRX"
    // leaves "X", which then fails the '=' check.
    line = TrimLeft(line.substr(sizeof kDesktopKey - 1));
    if (line.empty() || line[0] != '=') {
        return std::string();
    }
    line = TrimLeft(line.substr(1));
    // Searching from 1 skips the opening quote; on an empty line find gives npos, and the
    // emptiness test comes first anyway.
    std::size_t close = line.find('"', 1);
    if (line.empty() || line[0] != '"' || close == std::string::npos) {
        return std::string();
    }
    std::string value = line.substr(1, close - 1);
    // "$HOME" alone or followed by '/' is expanded: home "/home/a" with "$HOME/Desk" gives
    // "/home/a/Desk"; "$HOMEX" is not, and then fails the absolute-path test.
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
        return home + value.substr(5);
    }
    // A relative value gives empty, so the caller keeps its earlier or default folder.
    return !value.empty() && value[0] == '/' ? value : std::string();
}

// The user root acts for: $SUDO_UID or $PKEXEC_UID while running as root; -1 otherwise.
long InvokingUser() {
    if (geteuid() != 0) {
        return -1;
    }
    for (const char* variable : {"SUDO_UID", "PKEXEC_UID"}) {
        const char* value = std::getenv(variable);
        char* end = nullptr;
        long uid = value != nullptr ? std::strtol(value, &end, 10) : -1;
        // Rejects an empty value, trailing text ("1000x"), 0 (root itself) and negatives; SUDO_UID
        // wins when both are valid.
        if (value != nullptr && *value != '\0' && *end == '\0' && uid > 0) {
            return uid;
        }
    }
    return -1;
}

std::vector<std::string> ShortcutPathsIn(const std::string& desktop, const std::string& applications) {
    return {desktop + "/" + kShortcutFileName, applications + "/" + kShortcutFileName};
}

std::vector<std::string> ShortcutPathsOfUser(uid_t uid) {
    const passwd* entry = getpwuid(uid);
    // Without an absolute home no path is built, so no shortcut is removed for that user.
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') {
        return {};
    }
    std::string home = entry->pw_dir;
    std::string userDirs;
    ReadWholeFile(home + "/.config/user-dirs.dirs", userDirs);
    std::string desktop = DesktopFolderOfHome(home, userDirs);
    // A named desktop folder that does not exist puts the desktop shortcut in the home folder
    // itself.
    return ShortcutPathsIn(IsFolder(desktop) ? desktop : home, home + "/.local/share/applications");
}

}  // namespace

std::string DesktopFolderOfHome(const std::string& home, const std::string& userDirsText) {
    std::string desktop = home + "/Desktop";
    std::istringstream lines(userDirsText);
    std::string line;
    // Every valid desktop line replaces the one before, so the last one in the file wins.
    while (std::getline(lines, line)) {
        std::string named = DesktopFolderOfLine(home, line);
        if (!named.empty()) {
            desktop = named;
        }
    }
    return desktop;
}

std::vector<std::string> GetShortcutPaths() {
    long invoking = InvokingUser();
    if (invoking > 0) {
        return ShortcutPathsOfUser(static_cast<uid_t>(invoking));
    }
    return ShortcutPathsIn(GetDesktopFolder(), GetApplicationsFolder());
}

int RemoveShortcut(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        // A shortcut that is already missing counts as removed.
        return errno == ENOENT ? 0 : errno;
    }
    // A folder, device or other non-file by that name is left alone and reported as success.
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
        return 0;
    }
    // ENOENT here means it vanished after lstat, which also counts as removed.
    return unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}
