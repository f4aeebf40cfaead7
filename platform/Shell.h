#pragma once
// The desktop's shell services that need no window: opening a file or a web address with the
// application the user chose for its type, showing a file in the file manager, and the user's desktop
// and applications menu folders. Nothing here goes through a command interpreter: applications get
// their file as an argument.
#include <string>

// Opens a local file (absolute path) or an address ("https://...", "http://...", "file://...") with
// the default application of its type. True when an application was started for it.
bool ShellOpen(const std::string& pathOrAddress);

// Opens a downloaded file (absolute path) with the default application of its type. Only a regular file
// is opened (no link, folder, pipe or device), and any execute permission is taken off it first, so a
// download is never started as a program. True when an application was started for it.
bool ShellOpenDownloadedFile(const std::string& path);

// Shows the file (absolute path) selected in the desktop's file manager, through the session bus's
// org.freedesktop.FileManager1 ShowItems; when no file manager answers, opens the folder that holds the
// file with its default application. Waits for the file manager's answer (at most D-Bus's default
// timeout), so call it off the user-interface thread. True when the file manager or an application took it.
bool ShellShowInFileManager(const std::string& path);

// The "file://" address of an absolute path (escaped as addresses need); empty for any other text.
std::string LocalFileAddress(const std::string& absolutePath);

// The user's desktop folder (XDG user-dirs, else ~/Desktop) when it exists, otherwise the home folder.
std::string GetDesktopFolder();

// The user's applications menu folder, ${XDG_DATA_HOME:-~/.local/share}/applications (it need not exist).
std::string GetApplicationsFolder();
