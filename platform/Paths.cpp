/*
 * Each folder comes from an environment variable that holds an absolute path, else from the home
 * folder. It is then created with MakePrivateFolder, and any failure gives the empty string. The
 * home folder comes from HOME and, failing that, from the password database. The program's own
 * folder and file name both come from the /proc/self/exe link.
 */
#include "platform/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/FileUtil.h"

namespace {

const char kProductFolder[] = "OrvaneCloud";

// An environment variable that holds an absolute path; empty otherwise (the XDG rule: relative
// values are ignored).
std::string AbsolutePathFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return std::string();
    }
    return value;
}

std::string HomeFolder() {
    std::string home = AbsolutePathFromEnvironment("HOME");
    if (!home.empty()) {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    // getpwuid may return null for a user with no entry; the empty result then makes every folder
    // that depends on it empty.
    return entry != nullptr && entry->pw_dir != nullptr ? std::string(entry->pw_dir) : std::string();
}

// The XDG base folder named by the variable, else the fallback below the home folder.
std::string XdgBaseFolder(const char* variable, const char* underHome) {
    std::string base = AbsolutePathFromEnvironment(variable);
    if (!base.empty()) {
        return base;
    }
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/" + underHome;
}

std::string PrivateFolderOrEmpty(std::string folder) {
    // Trims slashes here too, so a value like "/data/" is returned as "/data", matching what
    // MakePrivateFolder created.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    if (folder.empty() || !MakePrivateFolder(folder)) {
        return std::string();
    }
    return folder;
}

std::string ProductFolderBelow(const std::string& base) {
    return base.empty() ? std::string() : PrivateFolderOrEmpty(base + "/" + kProductFolder);
}

std::string ExecutablePath() {
    std::vector<char> buffer(4096);
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink does not terminate the text and truncates silently; a length equal to the buffer
    // may be cut off, so it counts as failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) {
        return std::string();
    }
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace

std::string GetUserDataFolder() {
    std::string home = AbsolutePathFromEnvironment("ORVANE_HOME");
    if (!home.empty()) {
        return PrivateFolderOrEmpty(home);
    }
    return ProductFolderBelow(XdgBaseFolder("XDG_DATA_HOME", ".local/share"));
}

std::string GetWorkFolder() {
    return ProductFolderBelow(XdgBaseFolder("XDG_CACHE_HOME", ".cache"));
}

std::string GetRuntimeFolder() {
    std::string folder = ProductFolderBelow(AbsolutePathFromEnvironment("XDG_RUNTIME_DIR"));
    // Without the runtime variable, or when that folder cannot be made, the data folder is used
    // instead.
    return folder.empty() ? GetUserDataFolder() : folder;
}

std::string GetProgramFolder() {
    std::string path = ExecutablePath();
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return std::string();
    }
    // An executable directly in the root, "/prog", gives "/" rather than empty.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string GetProgramFileName() {
    std::string path = ExecutablePath();
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(slash + 1);
}
