#pragma once
// The desktop's shell services that need no window: opening a file or a web address with the
// application the user chose for its type, and the user's desktop folder.
#include <string>

// Opens a local file (absolute path) or an address ("https://...", "http://...", "file://...") with
// the default application of its type. True when an application was started for it.
bool ShellOpen(const std::string& pathOrAddress);

// The "file://" address of an absolute path (escaped as addresses need); empty for any other text.
std::string LocalFileAddress(const std::string& absolutePath);

// The user's desktop folder (XDG user-dirs, else ~/Desktop) when it exists, otherwise the home folder.
std::string GetDesktopFolder();
