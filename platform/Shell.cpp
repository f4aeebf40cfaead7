/*
 * Turns paths and addresses into URIs and hands them to GIO. ShellOpen launches the default
 * handler for the URI that ToUri builds. ShellOpenDownloadedFile first clears execute and special
 * bits through one descriptor, then opens the file. ShellShowInFileManager tries the FileManager1
 * ShowItems call over the session bus and falls back to opening the parent folder.
 * LocalFileAddress is the shared path-to-URI step, and the two folder lookups read GLib's user
 * directories and keep no state.
 */
#include "platform/Shell.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// False for an empty path, a missing one or anything that is not a folder; stat follows links, so
// a link to a folder counts as a folder.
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

constexpr char kFileManagerName[] = "org.freedesktop.FileManager1";
constexpr char kFileManagerPath[] = "/org/freedesktop/FileManager1";
constexpr char kFileManagerInterface[] = "org.freedesktop.FileManager1";

// Asks the session bus's file manager to show the item; true when it answered without an error.
bool ShowItemOverSessionBus(const std::string& uri) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        g_clear_error(&error);
        return false;
    }
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&uris, "s", uri.c_str());
    // The argument tuple is (as s): a list holding the one URI, and an empty startup id. The -1
    // timeout means D-Bus's default, and the call blocks until an answer or that timeout.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, kFileManagerName, kFileManagerPath, kFileManagerInterface, "ShowItems",
        g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    // The connection is released before the reply is examined; the error is cleared either way,
    // because only a non-null reply counts as success.
    g_object_unref(bus);
    g_clear_error(&error);
    if (reply == nullptr) {
        return false;
    }
    g_variant_unref(reply);
    return true;
}

}  // namespace

std::string LocalFileAddress(const std::string& absolutePath) {
    if (absolutePath.empty() || absolutePath[0] != '/') {
        return {};
    }
    // g_filename_to_uri escapes the path and returns null on failure, which becomes an empty
    // string here.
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
    // Success is read from the return value alone; the error object is only freed.
    gboolean ok = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
    if (error != nullptr) {
        g_error_free(error);
    }
    return ok != FALSE;
}

bool ShellOpenDownloadedFile(const std::string& path) {
    if (path.empty() || path[0] != '/') {
        return false;
    }
    // The checks and the permission change go through one descriptor, so they concern the same file.
    int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // O_NOFOLLOW makes a link as the last path component fail here, and O_NONBLOCK keeps the open
    // from blocking on a pipe.
    if (file < 0) {
        return false;
    }
    struct stat info {};
    bool usable = fstat(file, &info) == 0 && S_ISREG(info.st_mode);
    // 07111 is the three execute bits plus setuid, setgid and sticky; masking with 0666 keeps only
    // the read and write bits, so 0755 becomes 0644.
    if (usable && (info.st_mode & 07111) != 0) {
        usable = fchmod(file, info.st_mode & 0666) == 0;
    }
    close(file);
    return usable && ShellOpen(path);
}

bool ShellShowInFileManager(const std::string& path) {
    if (path.empty() || path[0] != '/') {
        return false;
    }
    const std::string uri = LocalFileAddress(path);
    if (uri.empty()) {
        return false;
    }
    if (ShowItemOverSessionBus(uri)) {
        return true;
    }
    // g_path_get_dirname gives the parent, e.g. "/home/u/a.txt" gives "/home/u"; the result must
    // be freed.
    gchar* folder = g_path_get_dirname(path.c_str());
    const bool opened = IsFolder(folder) && ShellOpen(folder);
    g_free(folder);
    return opened;
}

std::string GetDesktopFolder() {
    // The special folder may be null or may name a folder that does not exist; both cases fall
    // back to the home folder.
    const gchar* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP);
    if (desktop != nullptr && IsFolder(desktop)) {
        return desktop;
    }
    return g_get_home_dir();
}

std::string GetApplicationsFolder() {
    // No existence check is made: the built path is returned as it is.
    gchar* folder = g_build_filename(g_get_user_data_dir(), "applications", nullptr);
    std::string result = folder;
    g_free(folder);
    return result;
}
