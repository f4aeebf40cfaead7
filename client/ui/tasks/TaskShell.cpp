/*
 * Passes the rows' desktop requests on to the platform shell functions.
 */
#include "client/ui/tasks/TaskShell.h"

#include <thread>

#include "platform/Shell.h"

namespace {

class CDesktopTaskShell : public ITaskShell {
public:
    void OpenDownloadedFile(const std::string& path) override { ShellOpenDownloadedFile(path); }
    void ShowInFileManager(const std::string& path) override {
        // The lambda holds its own copy of path, so the detached thread does not depend on the
        // caller's string.
        std::thread([path] { ShellShowInFileManager(path); }).detach();
    }
};

}  // namespace

ITaskShell& GetDesktopTaskShell() {
    static CDesktopTaskShell shell;
    return shell;
}
