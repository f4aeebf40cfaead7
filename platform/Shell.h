#pragma once
// The desktop's shell services that need no window: opening a file or a web address with the
// application the user chose for its type, and the user's desktop and applications menu folders.
#include <string>

// Opens a local file (absolute path) or an address ("https://...", "http://...", "file://...") with
// the default application of its type. True when an application was started for it.
bool ShellOpen(const std::string& pathOrAddress);

// The user's desktop folder (XDG user-dirs, else ~/Desktop) when it exists, otherwise the home folder.
std::string GetDesktopFolder();

// The user's applications menu folder, ${XDG_DATA_HOME:-~/.local/share}/applications (it need not exist).
std::string GetApplicationsFolder();
