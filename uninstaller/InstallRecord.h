#pragma once
// The install record that the install script writes and the uninstaller reads and deletes.
//
// It is one file holding one line, "imagepath=" followed by the value: the install folder, "/", and
// the file names of the installed programs joined with ":" (main program first), for instance
// "/opt/OrvaneCloud/Orvane_Cloud:OrvaneDownloaderShell:OrvaneUnLoad". A system install keeps it at
// /etc/OrvaneCloud/install-record, owned by root; a per-user install (and every test) names it in
// $ORVANE_INSTALL_RECORD, owned by that user.
#include <sys/types.h>

#include <string>
#include <vector>

// Where the record lies and who must own it for it to be trusted.
struct InstallRecordLocation {
    std::string path;
    uid_t owner = 0;
};

// $ORVANE_INSTALL_RECORD (owned by the running user) when set, else the system record (owned by root).
InstallRecordLocation GetInstallRecordLocation();

// The record's value taken apart.
struct InstallRecord {
    std::string value;               // the value as read
    std::string folder;              // the text before the value's last "/"
    std::vector<std::string> names;  // the text after it, split at every ":"
    std::vector<std::string> paths;  // folder + "/" + each name, in order
};

// The longest value read, in characters (a buffer of 260 with its terminator).
constexpr std::size_t kMaxInstallRecordValue = 259;

// Takes a value apart and checks its form: valid UTF-8 of at most kMaxInstallRecordValue characters,
// an absolute folder other than "/", and every name one plain file name (not empty, ".", ".." and
// without NUL). False with the reason otherwise; record then holds what could be taken apart.
bool ParseInstallRecordValue(const std::string& value, InstallRecord& record, std::string& reason);

// Reads the record and tells whether the system is installed: the file is a regular file (not a
// link) of the location's owner that neither group nor others may write, holding one "imagepath"
// line of the right form; the folder passes CheckInstallFolder with that owner and the running
// uninstaller; and the first or the second listed program exists. Anything else is "not installed".
// Writes the diagnostic lines of the step ("bInstalled", "installdir:", "File0:", "File1:").
bool ReadInstallRecord(const InstallRecordLocation& location, const std::string& uninstallerPath,
                       InstallRecord& record);

// Deletes the record's value, which is the whole file; its folder stays. 0, or the errno of the failure
// (a record that is already gone counts as deleted).
int DeleteInstallRecord(const InstallRecordLocation& location);
