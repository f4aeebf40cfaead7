/*
 * Keeps the per-folder name lists for uploads in flight: Mark adds a name only when IsMarked finds
 * no case-insensitive match, and Clear removes one and drops the folder once its list empties.
 */
#include "client/ui/view/UploadingTable.h"

#include <strings.h>

#include <algorithm>

#include "common/Trace.h"

namespace {

// The matcher holds a reference to name, so it is only used within the call that made it.
auto SameName(const std::string& name) {
    return [&name](const std::string& other) { return ::strcasecmp(other.c_str(), name.c_str()) == 0; };
}

}  // namespace

bool CUploadingTable::Mark(const std::string& folderId, const std::string& name) {
    if (IsMarked(folderId, name)) {
        return true;
    }
    m_names[folderId].push_back(name);
    return false;
}

void CUploadingTable::Clear(const std::string& folderId, const std::string& name) {
    const auto entry = m_names.find(folderId);
    if (entry == m_names.end()) {
        OutputDebugFormat("CIconViewUI::ClearFileUploadingState for file[%s] is dir uploading?",
                          name.c_str());
        return;
    }
    std::vector<std::string>& names = entry->second;
    const auto found = std::find_if(names.begin(), names.end(), SameName(name));
    if (found != names.end()) {
        names.erase(found);
    }
    // Empty lists are erased, so a folder key exists only while it still holds a name.
    if (names.empty()) {
        m_names.erase(entry);
    }
}

void CUploadingTable::ClearAll() {
    m_names.clear();
}

bool CUploadingTable::IsMarked(const std::string& folderId, const std::string& name) const {
    const auto entry = m_names.find(folderId);
    return entry != m_names.end() && std::any_of(entry->second.begin(), entry->second.end(), SameName(name));
}
