/*
 * Makes outside names into exactly one path component, or checks that a name already is one,
 * rejecting the same cases that the other rewrites.
 */
#include "common/PathComponent.h"

std::string ToSafePathComponent(const std::string& name) {
    if (name.empty() || name == "." || name == "..") {
        return "_" + name;
    }
    std::string component = name;
    for (char& c : component) {
        if (c == '/' || c == '\0') {
            c = '_';
        }
    }
    return component;
}

bool IsSinglePathComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}
