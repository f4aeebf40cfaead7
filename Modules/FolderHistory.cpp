/*
 * Records visited folders as a list with a current index, each entry holding the folder's address
 * for comparison and a weak pointer for getting it back; one mutex guards both. Push trims forward
 * entries before appending, Remove drops a dying folder's entries, and Back and Forward move the
 * index, then answer the folder only if it is still alive and reachable from the cached root.
 */
#include "Modules/FolderHistory.h"

#include "Modules/CloudTree.h"

namespace {

// Only a folder that is still reachable from the cached root may be shown again.
CloudFolderPtr IfInTree(CloudFolderPtr folder) {
    if (folder && IsResourceInTree(folder.get(), nullptr)) {
        return folder;
    }
    return nullptr;
}

}  // namespace

bool CFolderHistory::Push(const CloudFolderPtr& folder) {
    if (!folder) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_entries.empty()) {
        m_entries.push_back({folder.get(), folder});
        m_current = 0;
        return true;
    }
    // Example: entries [A, B, C] with current 1; pushing D gives [A, B, D] with current 2, while
    // pushing B gives [A, B] with current 1.
    if (static_cast<std::size_t>(m_current) < m_entries.size() - 1) {
        m_entries.erase(m_entries.begin() + m_current + 1, m_entries.end());
    }
    if (m_entries.back().folder != folder.get()) {
        m_entries.push_back({folder.get(), folder});
        m_current = static_cast<int>(m_entries.size()) - 1;
    }
    return true;
}

void CFolderHistory::Remove(const CCloudFolder* folder) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Example: [A, B, A, C] with current 3; removing B gives [A, A, C] with current 2, and the
    // merge below gives [A, C] with current 1.
    for (int i = 0; i < static_cast<int>(m_entries.size());) {
        if (m_entries[i].folder == folder) {
            m_entries.erase(m_entries.begin() + i);
            if (i < m_current) {
                --m_current;
            }
        } else {
            ++i;
        }
    }
    if (m_entries.size() < 2) {
        return;
    }
    for (int i = 0; i + 1 < static_cast<int>(m_entries.size());) {
        if (m_entries[i].folder == m_entries[i + 1].folder) {
            m_entries.erase(m_entries.begin() + i);
            if (i < m_current) {
                --m_current;
            }
        } else {
            ++i;
        }
    }
    if (m_current < 0) {
        m_current = 0;
    }
}

// Expects m_mutex held; an out-of-range index or an expired folder gives null.
CloudFolderPtr CFolderHistory::EntryAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_entries.size())) {
        return nullptr;
    }
    return m_entries[index].alive.lock();
}

CloudFolderPtr CFolderHistory::Back() {
    CloudFolderPtr folder;  // declared before the lock: a last reference is let go after unlocking
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_current == 0) {
            return nullptr;
        }
        // The index moves even when the folder turns out gone and null is answered.
        --m_current;
        folder = EntryAt(m_current);
    }
    // Checked after the history lock is released, because IfInTree takes the tree lock, which must
    // never come after this one.
    return IfInTree(std::move(folder));
}

CloudFolderPtr CFolderHistory::Forward() {
    CloudFolderPtr folder;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const int last = static_cast<int>(m_entries.size()) - 1;
        if (last < 0 || m_current == last) {
            return nullptr;
        }
        m_current = std::min(m_current + 1, last);
        folder = EntryAt(m_current);
    }
    return IfInTree(std::move(folder));
}

int CFolderHistory::GetCurrentIndex() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_current;
}

int CFolderHistory::GetCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_entries.size());
}

std::vector<CloudFolderPtr> CFolderHistory::GetEntries() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<CloudFolderPtr> folders;
    for (const Entry& entry : m_entries) {
        folders.push_back(entry.alive.lock());
    }
    return folders;
}

void CFolderHistory::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    m_current = 0;
}

CFolderHistory* GetFolderHistory() {
    static auto* history = new CFolderHistory;
    return history;
}
