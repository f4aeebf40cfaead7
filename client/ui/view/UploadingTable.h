#pragma once
// The uploads in progress that were started from this program: for each cloud folder (by resource id),
// the names of the local files being uploaded into it. A second upload of the same name into the same
// folder is refused while the first runs. Names are compared without regard to the case of ASCII
// letters. User-interface thread only.
#include <map>
#include <string>
#include <vector>

class CUploadingTable {
public:
    // True when the name is already marked for the folder; otherwise marks it and answers false.
    bool Mark(const std::string& folderId, const std::string& name);
    // Removes the first mark of the name under the folder (the upload ended); an unknown folder only
    // writes a trace line.
    void Clear(const std::string& folderId, const std::string& name);
    void ClearAll();
    bool IsMarked(const std::string& folderId, const std::string& name) const;

private:
    std::map<std::string, std::vector<std::string>> m_names;
};
