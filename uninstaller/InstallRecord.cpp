/*
 * Reads and checks the one-line install record in stages. First the file's kind, owner, write bits
 * and size are checked, and its single "imagepath=" line is extracted. Then the value is split
 * into a folder and program names and checked for form, the folder goes through
 * CheckInstallFolder, and one of the first two programs must exist. The first failing stage
 * supplies the reason, and the diagnostic lines are written either way with whatever the record
 * held by then.
 */
#include "uninstaller/InstallRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/TextEncoding.h"
#include "uninstaller/Diagnostics.h"
#include "uninstaller/InstallFolder.h"

namespace {

const char kSystemRecord[] = "/etc/OrvaneCloud/install-record";
const char kValueKey[] = "imagepath=";
// A record file larger than this cannot hold a value of the longest length.
constexpr off_t kMaxRecordFileSize = 4096;

bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('\0') == std::string::npos &&
           name.find('/') == std::string::npos;
}

// Always returns at least one part and keeps empty ones: "a::b" gives {"a", "", "b"} and "" gives
// {""}, so a record always has a first path.
std::vector<std::string> SplitAtColons(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos) {
            return parts;
        }
        start = colon + 1;
    }
}

// The bytes of the record file when it may be trusted; false with the reason otherwise.
bool ReadTrustedRecordFile(const InstallRecordLocation& location, std::string& contents,
                           std::string& reason) {
    // O_NOFOLLOW makes a link in the record's place fail to open. O_NONBLOCK keeps the open from
    // waiting on a FIFO, which the regular-file test then refuses.
    int fd = open(location.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = errno == ENOENT ? "there is no install record" : "the install record cannot be opened";
        return false;
    }
    struct stat info {};
    bool trusted = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == location.owner &&
                   (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 && info.st_size <= kMaxRecordFileSize;
    if (!trusted) {
        close(fd);
        reason = "the install record is not a file of its owner that only the owner may write";
        return false;
    }
    // The buffer holds one byte more than the limit, so reading stops even if the file has grown
    // since fstat. A read error ends the loop and keeps what was read.
    contents.assign(static_cast<std::size_t>(kMaxRecordFileSize) + 1, '\0');
    std::size_t length = 0;
    ssize_t got;
    while (length < contents.size() && (got = read(fd, &contents[length], contents.size() - length)) > 0) {
        length += static_cast<std::size_t>(got);
    }
    close(fd);
    contents.resize(length);
    return true;
}

// The value of the one "imagepath" line; false when the file holds anything else.
bool ValueOfRecord(const std::string& contents, std::string& value) {
    std::string line = contents;
    // Only one trailing newline is allowed: "imagepath=/a/b\n\n" still holds a newline after this
    // step and is refused.
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    if (line.rfind(kValueKey, 0) != 0 || line.find('\n') != std::string::npos) {
        return false;
    }
    // sizeof counts the terminator, so this skips exactly the 10 characters of "imagepath=".
    value = line.substr(sizeof kValueKey - 1);
    return true;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

void WriteRecordDiagnostics(const InstallRecord& record) {
    WriteDiagnostic("bInstalled", record.value);
    WriteDiagnostic("installdir:", record.folder);
    for (std::size_t i = 0; i < record.paths.size() && i < 2; ++i) {
        WriteDiagnostic("File" + std::to_string(i) + ":", record.paths[i]);
    }
}

bool CheckRecord(const InstallRecordLocation& location, const std::string& uninstallerPath,
                 InstallRecord& record, std::string& reason) {
    std::string contents;
    if (!ReadTrustedRecordFile(location, contents, reason)) {
        return false;
    }
    if (!ValueOfRecord(contents, record.value)) {
        reason = "the install record does not hold one imagepath line";
        return false;
    }
    if (!ParseInstallRecordValue(record.value, record, reason) ||
        !CheckInstallFolder(record.folder, location.owner, uninstallerPath, reason)) {
        return false;
    }
    // paths[0] exists because SplitAtColons returns at least one part, and the record passes when
    // either of the first two programs exists.
    if (!Exists(record.paths[0]) && (record.paths.size() < 2 || !Exists(record.paths[1]))) {
        reason = "neither the first nor the second listed program exists";
        return false;
    }
    return true;
}

}  // namespace

InstallRecordLocation GetInstallRecordLocation() {
    const char* perUser = std::getenv("ORVANE_INSTALL_RECORD");
    if (perUser != nullptr && perUser[0] != '\0') {
        return {perUser, geteuid()};
    }
    return {kSystemRecord, 0};
}

bool ParseInstallRecordValue(const std::string& value, InstallRecord& record, std::string& reason) {
    // The record is filled before any check, so a refused value still leaves its parts for the
    // diagnostics. "/opt/App/a:b" gives the folder "/opt/App", the names {"a", "b"} and the paths
    // {"/opt/App/a", "/opt/App/b"}.
    record.value = value;
    std::size_t slash = value.rfind('/');
    record.folder = slash == std::string::npos ? value : value.substr(0, slash);
    record.names = SplitAtColons(slash == std::string::npos ? value : value.substr(slash + 1));
    record.paths.clear();
    for (const std::string& name : record.names) {
        record.paths.push_back(record.folder + "/" + name);
    }
    std::wstring characters;
    if (!DecodeUtf8(value, characters) || characters.size() > kMaxInstallRecordValue) {
        reason = "the value is not text of at most 259 characters";
        return false;
    }
    // A slash at position 0, as in "/a", would leave an empty folder, and no slash leaves no
    // folder at all.
    if (slash == std::string::npos || slash == 0 || value[0] != '/') {
        reason = "the value does not start with an absolute folder other than /";
        return false;
    }
    for (const std::string& name : record.names) {
        if (!IsPlainFileName(name)) {
            reason = "a listed program is not a plain file name";
            return false;
        }
    }
    return true;
}

bool ReadInstallRecord(const InstallRecordLocation& location, const std::string& uninstallerPath,
                       InstallRecord& record) {
    record = InstallRecord{};
    std::string reason;
    bool installed = CheckRecord(location, uninstallerPath, record, reason);
    WriteRecordDiagnostics(record);
    if (!installed) {
        WriteDiagnostic("install record refused: ", reason);
    }
    return installed;
}

int DeleteInstallRecord(const InstallRecordLocation& location) {
    // A record that is already gone counts as deleted; errno is returned only for other failures.
    if (unlink(location.path.c_str()) != 0 && errno != ENOENT) {
        return errno;
    }
    return 0;
}
