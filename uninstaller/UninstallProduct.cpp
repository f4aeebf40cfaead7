#include "uninstaller/UninstallProduct.h"

#include <cerrno>

#include "platform/Paths.h"
#include "platform/Processes.h"
#include "uninstaller/Diagnostics.h"
#include "uninstaller/FinalRemoval.h"
#include "uninstaller/SafeRemoval.h"
#include "uninstaller/Shortcuts.h"

namespace {

// Collects the result of every step: a failed one is written with its error and kept.
class StepResults {
public:
    explicit StepResults(UninstallOutcome& outcome) : m_outcome(outcome) {}

    void Keep(const std::string& path, int error) {
        if (error != 0) {
            WriteDiagnostic("  failed: ", path + ": " + DescribeRemovalError(error));
            m_outcome.failures.push_back({path, error});
        }
    }

private:
    UninstallOutcome& m_outcome;
};

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// Ends the listed programs and deletes their files, in the record's order. The running uninstaller's
// own file is left to the final removal, so that a removal that fails can be run again.
void RemoveListedPrograms(const UninstallContext& context, const InstallRecord& record, int folderFd,
                          StepResults& results) {
    for (std::size_t i = 0; i < record.paths.size(); ++i) {
        const std::string& path = record.paths[i];
        WriteDiagnostic("KillProcessByName", path);
        if (!EndProcessesByExecutable({path}, context.processExitTimeoutMs)) {
            results.Keep(path, errno);
        }
        if (path == context.uninstallerPath) {
            continue;
        }
        WriteDiagnostic("ForceDeleteFile", path);
        results.Keep(path, ForceDeleteFile(folderFd, record.names[i]));
    }
}

void RemoveShortcuts(const UninstallContext& context, StepResults& results) {
    for (const std::string& shortcut : context.shortcuts) {
        WriteDiagnostic("ForceDeleteFile", shortcut);
        results.Keep(shortcut, RemoveShortcut(shortcut));
    }
}

// Every entry of the install folder but the uninstaller's own file, on the install folder's file
// system only. A failure names the entry deep inside where the removal stopped (a mount point, say).
void EmptyInstallFolder(const UninstallContext& context, const InstallRecord& record, int folderFd,
                        StepResults& results) {
    FileSystemId fileSystem;
    if (!FileSystemOf(folderFd, fileSystem)) {
        results.Keep(record.folder, errno);
        return;
    }
    const std::string self = NameOf(context.uninstallerPath);
    std::vector<std::string> names;
    if (!ListFolder(folderFd, names)) {
        results.Keep(record.folder, errno);
        return;
    }
    for (const std::string& name : names) {
        if (name == self) {
            continue;
        }
        const char* step =
            IsRealFolder(folderFd, name) ? "Travel ForceDeleteDirectory" : "Travel ForceDeleteFile";
        WriteDiagnostic(step, record.folder + "/" + name);
        RemovalResult removal = ForceDeleteEntry(folderFd, name, fileSystem);
        results.Keep(record.folder + "/" + removal.stoppedAt, removal.error);
    }
}

}  // namespace

UninstallContext MakeUninstallContext() {
    UninstallContext context;
    context.record = GetInstallRecordLocation();
    context.uninstallerPath = GetProgramFolder() + "/" + GetProgramFileName();
    context.shortcuts = GetShortcutPaths();
    context.startFinalRemoval = DeleteSelf;
    return context;
}

UninstallOutcome UninstallProduct(const UninstallContext& context) {
    UninstallOutcome outcome;
    InstallRecord record;
    if (!ReadInstallRecord(context.record, context.uninstallerPath, record)) {
        WriteDiagnostic("not Installed do...");
        return outcome;
    }
    outcome.installed = true;
    StepResults results(outcome);
    FolderHandle folder(record.folder);
    if (folder.fd() < 0) {
        results.Keep(record.folder, errno);
        return outcome;
    }
    RemoveListedPrograms(context, record, folder.fd(), results);
    RemoveShortcuts(context, results);
    EmptyInstallFolder(context, record, folder.fd(), results);
    if (!outcome.Succeeded()) {
        WriteDiagnostic("the install record stays: not everything could be removed");
        return outcome;
    }
    WriteDiagnostic("DeleteInstallRecord", context.record.path);
    results.Keep(context.record.path, DeleteInstallRecord(context.record));
    if (outcome.Succeeded() && !context.startFinalRemoval(context.uninstallerPath)) {
        results.Keep(record.folder, errno != 0 ? errno : ECHILD);
    }
    return outcome;
}
