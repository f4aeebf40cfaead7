/*
 * Collects the roots that a drag-out watch walks. DefaultDropOutRoots joins the home folder, the
 * set XDG user folders and those mount points from MountPoints that lie below /media or /run/media
 * and can be written; MountPoints undoes the octal escapes of each mount table field.
 */
#include "client/ui/dragdrop/DropOutRoots.h"

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// A mount table field with its octal escapes ("\040" for a space) undone.
std::string UnescapeMountField(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // An escape is taken only when three characters follow the backslash. For "a\040b", at i=1
        // strtol reads "040" in base 8 as 32, a space, and i then skips the three digits.
        if (field[i] == '\\' && i + 3 < field.size()) {
            out += static_cast<char>(std::strtol(field.substr(i + 1, 3).c_str(), nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool IsWritableRemovableMedia(const std::string& mountPoint) {
    // rfind with position 0 is a prefix test, and the trailing slash keeps a path such as
    // "/mediax" out.
    const bool media = mountPoint.rfind("/media/", 0) == 0 || mountPoint.rfind("/run/media/", 0) == 0;
    return media && ::access(mountPoint.c_str(), W_OK) == 0;
}

}  // namespace

std::vector<std::string> MountPoints() {
    std::vector<std::string> points;
    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint;
        fields >> device >> mountPoint;
        points.push_back(UnescapeMountField(mountPoint));
    }
    return points;
}

std::vector<std::string> DefaultDropOutRoots() {
    std::vector<std::string> roots;
    if (const char* home = g_get_home_dir()) {
        roots.push_back(home);
    }
    // Walks the GUserDirectory values from DESKTOP up to the count; folders that are not set come
    // back null and are skipped.
    for (int kind = G_USER_DIRECTORY_DESKTOP; kind < G_USER_N_DIRECTORIES; ++kind) {
        if (const char* folder = g_get_user_special_dir(static_cast<GUserDirectory>(kind))) {
            roots.push_back(folder);
        }
    }
    for (const std::string& mountPoint : MountPoints()) {
        if (IsWritableRemovableMedia(mountPoint)) {
            roots.push_back(mountPoint);
        }
    }
    // Sorting first lets unique drop every repeat, such as a user folder that is the home folder
    // itself.
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    return roots;
}
