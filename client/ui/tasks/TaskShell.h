#pragma once
// What the task rows ask of the desktop: opening a finished download and showing a file in the file
// manager. The program uses the desktop's services (platform/Shell.h); tests record the requests.
#include <string>

class ITaskShell {
public:
    virtual ~ITaskShell() = default;
    // A download asked to be opened when finished has completed: open it with its default application.
    virtual void OpenDownloadedFile(const std::string& path) = 0;
    // Show the file selected in the file manager. Returns at once; the desktop is asked meanwhile.
    virtual void ShowInFileManager(const std::string& path) = 0;
};

// The desktop's services: a downloaded file is opened only as a regular file without execute permission;
// the file manager is asked on a short thread of its own, since its answer may take seconds.
ITaskShell& GetDesktopTaskShell();
