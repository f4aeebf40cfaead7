#pragma once
// The final removal of the install folder, the uninstaller's own file included, once the uninstaller
// has ended. The uninstaller starts a copy of itself as a detached helper, with an argument list and
// no command interpreter; the helper waits for the uninstaller's exit and then removes the folder it
// runs from, without following links.
#include <string>

// The argument that makes OrvaneUnLoad the final-removal helper.
extern const char kFinalRemovalArgument[];

// Starts the helper from the uninstaller's file: arguments {uninstallerPath, kFinalRemovalArgument},
// a session of its own, standard input the reading end of a pipe whose writing end this process keeps
// until it ends, standard output and error /dev/null. Writes "DeleteSelf:" with the argument list and
// "CreateProcessA:" with 1 or 0. True when the helper was started.
bool DeleteSelf(const std::string& uninstallerPath);

// The helper's side: waits until its standard input ends (the uninstaller has exited), then removes
// the folder of its own executable with everything in it, unless that is a protected folder. Returns
// the exit code: 0 when the folder is gone.
int RunFinalRemoval();
