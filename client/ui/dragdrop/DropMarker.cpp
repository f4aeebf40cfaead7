#include "client/ui/dragdrop/DropMarker.h"

#include <cstdio>
#include <random>

#include "client/LocalPaths.h"
#include "common/StringUtil.h"

std::string DropMarkerPath() {
    const std::string folder = GetTempWorkFolder();
    return folder.empty() ? std::string() : folder + kDropMarkerName;
}

bool IsDropMarkerPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    return path.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, kDropMarkerName) == 0;
}

std::string MarkerIdsText(const std::vector<std::string>& ids) {
    if (ids.size() == 1) {
        return ids.front();
    }
    std::string text;
    for (const std::string& id : ids) {
        text += id + ";";
    }
    return text;
}

std::string MakeDragToken() {
    std::random_device source;
    std::string token;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
        token += part;
    }
    return token;
}

std::string MarkerContent(const std::string& token, const std::string& idsText) {
    return token + "\n" + idsText;
}

std::vector<std::string> MarkerIds(const std::string& content) {
    const size_t line = content.find('\n');
    return line == std::string::npos ? std::vector<std::string>()
                                     : SplitString(content.substr(line + 1), ";");
}
