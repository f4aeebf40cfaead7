#pragma once
// CWatchedTree: inotify watches on every folder of a few folder trees (the drop-out watcher's). A walk
// watches the roots, then the folders below them breadth first, so the nearest folders come first; each
// folder is watched before it is listed, so nothing made in it meanwhile is missed. Hidden folders (a name
// starting with ".") and mount points below a root are not entered. Folders made or moved in later are
// walked as they appear; removed or moved-away ones are forgotten.
//
// At most maxWatches folders are watched. The rest is left out, and one trace line, once for the
// object's life, says from which folder and depth on the tree is not watched.
//
// One thread uses it (the watcher's thread); Folders() and Count() may be called from any thread.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// One inotify record, or a file that a listing found, as the drop-out watcher examines it.
struct DropOutEvent {
    std::string folder;  // the watched folder, without a trailing "/"
    std::string name;    // the entry's name in it
    std::uint32_t mask = 0;
};

class CWatchedTree {
public:
    // listedName: the name of the files that a listing reports (as IN_CLOSE_WRITE records).
    explicit CWatchedTree(std::string listedName) : m_listedName(std::move(listedName)) {}
    ~CWatchedTree() { Close(); }
    CWatchedTree(const CWatchedTree&) = delete;
    CWatchedTree& operator=(const CWatchedTree&) = delete;

    // A fresh inotify instance without watches; false when none can be had.
    bool Open(std::size_t maxWatches);
    // Every watch and every folder still to walk goes.
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // Readable when records wait (-1 when closed).
    int Descriptor() const { return m_fd; }

    // The folders that are not entered from above (the mount table's mount points).
    void SetMountPoints(const std::vector<std::string>& mountPoints);
    // Queues the roots that are not watched yet.
    void AddRoots(const std::vector<std::string>& roots);
    bool IsWalking() const { return !m_queue.empty(); }
    // Watches and lists up to `count` queued folders, fewer once stop is set. Each regular file of the
    // listed name in them is added to found.
    void Walk(std::size_t count, const std::atomic<bool>& stop, std::vector<DropOutEvent>& found);
    // Reads every waiting record. Records of watched folders go to events; folders made or moved in are
    // queued, folders moved away forgotten with everything below them. True when the kernel's queue
    // overflowed (records were lost).
    bool ReadEvents(std::vector<DropOutEvent>& events);

    std::vector<std::string> Folders() const;
    std::size_t Count() const;

private:
    struct Pending {
        std::string path;
        int depth;  // 0 for a root
    };
    struct Watch {
        int wd;
        int depth;
    };
    using WatchMap = std::map<std::string, Watch>;

    bool Remember(int wd, const Pending& folder);
    void List(const Pending& folder, std::vector<DropOutEvent>& found);
    void Enqueue(std::string path, int depth);
    void FolderEvent(const WatchMap::iterator& parent, const DropOutEvent& event);
    void ForgetWatch(int wd);
    void ForgetTree(const std::string& path);
    void LimitReached(const Pending& first);

    const std::string m_listedName;
    int m_fd = -1;
    std::size_t m_maxWatches = 0;
    bool m_limitLogged = false;
    std::set<std::string> m_mountPoints;
    std::deque<Pending> m_queue;
    mutable std::mutex m_lock;  // guards the two maps against readers on other threads
    WatchMap m_byPath;
    std::unordered_map<int, WatchMap::iterator> m_byWd;
};
