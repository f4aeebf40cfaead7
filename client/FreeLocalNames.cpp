#include "client/FreeLocalNames.h"

#include <sys/stat.h>

#include "common/PathComponent.h"

CFreeLocalNames::CFreeLocalNames(std::string folder) : m_folder(std::move(folder)) {
    if (!m_folder.empty() && m_folder.back() != '/') {
        m_folder.push_back('/');
    }
}

bool CFreeLocalNames::IsFree(const std::string& name) const {
    struct stat info;
    // lstat: a dangling link still takes the name.
    return m_taken.count(name) == 0 && ::lstat((m_folder + name).c_str(), &info) != 0 && errno == ENOENT;
}

std::string CFreeLocalNames::Take(const std::string& cloudName) {
    const std::string name = ToSafePathComponent(cloudName);
    std::string chosen = name;
    if (!IsFree(chosen)) {
        // The counter goes before the last "."; a name without one (or ending in one) gets none after it.
        const std::size_t dot = name.rfind('.');
        const bool hasExtension = dot != std::string::npos && dot + 1 < name.size();
        const std::string stem = dot != std::string::npos ? name.substr(0, dot) : name;
        const std::string extension = hasExtension ? name.substr(dot) : std::string();
        for (unsigned counter = 1;; ++counter) {
            chosen = stem + "(" + std::to_string(counter) + ")" + extension;
            if (IsFree(chosen)) {
                break;
            }
        }
    }
    m_taken.insert(chosen);
    return chosen;
}
