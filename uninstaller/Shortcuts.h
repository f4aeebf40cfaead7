#pragma once
// The shortcuts that the install script writes: "Pellar云盘.desktop" on the user's desktop and in the
// user's applications menu folder. For an uninstaller run as root through sudo or pkexec, "the user"
// is the one who invoked it, as for the install.
#include <sys/types.h>

#include <string>
#include <vector>

extern const char kShortcutFileName[];  // "Pellar云盘.desktop"

// The user's desktop folder as its XDG user-dirs file (text) names it: a "XDG_DESKTOP_DIR" value of
// "$HOME/..." or an absolute path; "<home>/Desktop" without one. The folder need not exist.
std::string DesktopFolderOfHome(const std::string& home, const std::string& userDirsText);

// Full paths of both shortcuts of the user: the running user's (GLib's desktop folder and XDG data
// folder), or, when root runs on behalf of the user in $SUDO_UID or $PKEXEC_UID, that user's (from
// the password database and ~/.config/user-dirs.dirs).
std::vector<std::string> GetShortcutPaths();

// Deletes the shortcut when it is a file or a link (the link itself, never its target); anything else
// by that name is not ours and stays. 0 when no shortcut of ours is left, else the errno of the failure.
int RemoveShortcut(const std::string& path);
