/*
 * Opens a file through ShellOpen and returns its result.
 */
#include "client/ShellFileOpener.h"

#include "platform/Shell.h"

bool CShellFileOpener::OpenWithDefaultApplication(const std::string& path) {
    return ShellOpen(path);
}
