#pragma once
// What makes a folder acceptable as the install folder that the uninstaller empties and removes. The
// uninstaller runs with the rights of whoever installed (root for a system install), so the folder
// named by the install record is checked before anything in it is touched.
#include <sys/types.h>

#include <string>

// True for "/", the system's own folders (/usr, /etc, /var/lib, ...), the home folder of any user or
// of $HOME, and any folder that holds a home folder. The final removal checks this again.
bool IsProtectedFolder(const std::string& folder);

// Checks the folder of a trusted install record: absolute and canonical (no ".", "..", doubled or
// trailing "/", no link on the way), an existing folder owned by `owner`, not protected, and the
// folder of the running uninstaller (uninstallerPath), which must be a file in it. False with the
// reason in English otherwise.
bool CheckInstallFolder(const std::string& folder, uid_t owner, const std::string& uninstallerPath,
                        std::string& reason);
