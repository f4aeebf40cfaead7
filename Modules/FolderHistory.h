#pragma once
// The one process-wide list of folders that the main window showed, oldest first, with the index of the
// folder shown now. Entries do not keep their folders alive: a folder leaves the history when it is
// destroyed, and a step back or forward only answers a folder that is still alive and in the cached tree.
// Every operation takes the history's own lock; none of them takes the tree lock while holding it.
#include <mutex>
#include <vector>

#include "Modules/CloudFolder.h"

class CFolderHistory {
public:
    // Records a folder that is now shown: the forward part of the history is dropped, and the folder is
    // appended unless it is the last entry already. False only for a null folder.
    bool Push(const CloudFolderPtr& folder);
    // Drops every entry of a folder that is being destroyed or moved and merges neighbours that became
    // equal. The current index may end one past the last entry.
    void Remove(const CCloudFolder* folder);
    // Steps back one entry; the folder there when it is still in the cached tree, else null. Null, with
    // nothing changed, at the start of the history.
    CloudFolderPtr Back();
    // Steps forward one entry (an index past the end goes to the last); the folder there when it is still
    // in the cached tree, else null. Null, with nothing changed, at the last entry.
    CloudFolderPtr Forward();
    int GetCurrentIndex() const;
    int GetCount() const;
    // The entries, oldest first; null where a folder is gone.
    std::vector<CloudFolderPtr> GetEntries() const;
    // Forgets every entry (the main window does so when the user signs in anew).
    void Clear();

private:
    struct Entry {
        const CCloudFolder* folder;         // identity, compared by Remove
        std::weak_ptr<CCloudFolder> alive;  // the folder, while it lives
    };

    // Takes the entry at index under the lock; null when there is none or it is gone.
    CloudFolderPtr EntryAt(int index) const;

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    int m_current = 0;
};

// The process's history, made on first use and never freed.
CFolderHistory* GetFolderHistory();
