#pragma once
// The final removal of the install folder, the uninstaller's own file included, once the uninstaller
// has ended. The uninstaller starts a copy of itself as a detached helper, with an argument list and
// no command interpreter; the helper waits for the uninstaller's exit and then removes the folder it
// runs from, which by then holds nothing but the uninstaller's file.
#include <string>

// The argument that makes OrvaneUnLoad the final-removal helper.
extern const char kFinalRemovalArgument[];

// Starts the helper from the uninstaller's file: arguments {uninstallerPath, kFinalRemovalArgument},
// a session of its own, standard input the reading end of a pipe whose writing end this process keeps
// until it ends, standard output and error /dev/null. Writes "DeleteSelf:" with the argument list and
// "CreateProcessA:" with 1 or 0. True when the helper was started.
bool DeleteSelf(const std::string& uninstallerPath);

// The helper's side. It acts only as the uninstaller's last step: the folder of its own executable
// must hold nothing but that executable and empty folders, all on the folder's own file system, and
// must not be a protected folder; otherwise it removes nothing, says why on standard error and returns
// 1 at once (started by hand in a folder of other files, say). Then it waits until its standard input
// ends (the uninstaller has exited), checks again and removes the executable, the empty folders and
// the folder. Returns the exit code: 0 when the folder is gone.
int RunFinalRemoval();
