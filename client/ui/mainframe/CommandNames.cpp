/*
 * Picks a free name for a new folder and builds the names and kind a share shows, reading only the
 * arguments passed in.
 */
#include "client/ui/mainframe/CommandNames.h"

#include <algorithm>

namespace {

constexpr char kNewFolderName[] = "新建文件夹";

}  // namespace

std::string FreeNewFolderName(const std::vector<std::string>& taken) {
    const auto isTaken = [&](const std::string& name) {
        return std::find(taken.begin(), taken.end(), name) != taken.end();
    };
    std::string name = kNewFolderName;
    // The loop stops at the first candidate not in taken. Example: with the base name and its "
    // (1)" form taken, counter 1 fails and counter 2 gives " (2)".
    for (unsigned counter = 1; isTaken(name); ++counter) {
        name = std::string(kNewFolderName) + " (" + std::to_string(counter) + ")";
    }
    return name;
}

std::string ShareDisplayName(const std::vector<CloudResourcePtr>& resources) {
    if (resources.empty() || resources.front() == nullptr) {
        return std::string();
    }
    // Only the first resource is checked for null. Example: "report.docx" plus one more item gives
    // "report" followed by the suffix, while "notes" has no dot and keeps its whole name.
    std::string name = resources.front()->GetName();
    if (resources.size() > 1) {
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos) {
            name.erase(dot);
        }
        name += "等.zip";
    }
    return name;
}

int SharedKindOf(const std::vector<CloudResourcePtr>& resources) {
    const bool oneFolder = resources.size() == 1 && resources.front() != nullptr &&
                           resources.front()->GetResourceKind() == RESOURCE_KIND_FOLDER;
    return oneFolder ? 2 : 1;
}
