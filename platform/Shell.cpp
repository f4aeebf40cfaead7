#include "platform/Shell.h"

#include <gio/gio.h>
#include <sys/stat.h>

namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Only absolute paths and addresses with a scheme are opened; anything else is refused rather than
// taken relative to the current folder.
std::string ToUri(const std::string& pathOrAddress) {
    if (pathOrAddress.empty()) {
        return {};
    }
    if (pathOrAddress[0] == '/') {
        return LocalFileAddress(pathOrAddress);
    }
    gchar* scheme = g_uri_parse_scheme(pathOrAddress.c_str());
    bool hasScheme = scheme != nullptr;
    g_free(scheme);
    return hasScheme ? pathOrAddress : std::string();
}

}  // namespace

std::string LocalFileAddress(const std::string& absolutePath) {
    if (absolutePath.empty() || absolutePath[0] != '/') {
        return {};
    }
    gchar* uri = g_filename_to_uri(absolutePath.c_str(), nullptr, nullptr);
    std::string result = uri != nullptr ? uri : "";
    g_free(uri);
    return result;
}

bool ShellOpen(const std::string& pathOrAddress) {
    std::string uri = ToUri(pathOrAddress);
    if (uri.empty()) {
        return false;
    }
    GError* error = nullptr;
    gboolean ok = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
    if (error != nullptr) {
        g_error_free(error);
    }
    return ok != FALSE;
}

std::string GetDesktopFolder() {
    const gchar* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP);
    if (desktop != nullptr && IsFolder(desktop)) {
        return desktop;
    }
    return g_get_home_dir();
}
