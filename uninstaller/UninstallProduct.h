#pragma once
// The removal procedure, run on the removal thread: read and check the install record, end the listed
// programs, delete their files, the shortcuts and everything else in the install folder except the
// running uninstaller, delete the record, and start the final removal of the folder. One diagnostic
// line per step goes to standard output.
#include <functional>
#include <string>
#include <vector>

#include "uninstaller/InstallRecord.h"

// Everything the procedure touches besides what the record names; the program fills it with
// MakeUninstallContext, tests with places in a temporary folder.
struct UninstallContext {
    InstallRecordLocation record;
    std::string uninstallerPath;         // the running uninstaller's file, canonical
    std::vector<std::string> shortcuts;  // full paths of the shortcuts
    // Starts the removal of the uninstaller's own file and folder once the uninstaller has ended
    // (DeleteSelf); true when it was started.
    std::function<bool(const std::string& uninstallerPath)> startFinalRemoval;
    int processExitTimeoutMs = 10000;
};

// The program's context: GetInstallRecordLocation, /proc/self/exe, GetShortcutPaths and DeleteSelf.
UninstallContext MakeUninstallContext();

// Something that could not be removed (a program still running counts too).
struct RemovalFailure {
    std::string path;
    int error = 0;  // errno
};

struct UninstallOutcome {
    bool installed = false;
    std::vector<RemovalFailure> failures;
    bool Succeeded() const { return failures.empty(); }
};

// Runs the removal. Not installed: nothing is touched and nothing started. When anything could not be
// removed, the record stays and no final removal starts, so the uninstaller can be run again.
UninstallOutcome UninstallProduct(const UninstallContext& context);
