/*
 * Splits at the last dot, moving the by-value name into the stem; the extension leaves the dot
 * out.
 */
#include "client/ui/msgbox/SplitFileName.h"

void SplitFileName(std::string name, std::string& stem, std::string& extension) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        stem = std::move(name);
        extension.clear();
        return;
    }
    extension = name.substr(dot + 1);
    name.resize(dot);
    stem = std::move(name);
}
