#pragma once
// CDropOutWatcher: finds where the desktop put a copy of the drag-out marker. From the start of a drag out
// until its drop has been taken, or until kDropGraceMs after it ended with a drop (or at once after a drag
// without one), a thread of its own watches the whole folder trees a user drops into (the home folder,
// the XDG user folders, the writable removable media below /media and /run/media, following the mount
// table) with inotify (CWatchedTree), and posts the full path of a marker copied or moved into any folder
// of them to its owner window as WM_DROPOUT_TARGET (a heap std::string that the window frees). The
// set-up runs on that thread: starting a drag only wakes it.
//
// A file is reported only while the drag runs or in the seconds after its drop: its name must be exactly
// the marker's, it must not be the drag's own marker, and a copy is reported when it is complete (closed
// after writing) or moved into place, or when the set-up lists a folder that holds it (a drop made before
// the set-up reached its folder). Each version of a file (path, inode, modification time, size) is
// reported once per drag, so a stray marker left from before does not hide a copy that replaces it. After
// lost records (the kernel's queue overflowed) the watched folders are looked into once more. Stop wakes the
// thread and joins it at once, also during a set-up.
#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "client/ui/dragdrop/DropMarker.h"
#include "client/ui/dragdrop/DropOutRoots.h"
#include "client/ui/dragdrop/WatchedTree.h"
#include "platform/WindowTypes.h"

// The paths of the records that name a possible marker copy, in order: every record is examined; only
// while the drag is active, only a complete file (closed after writing or moved in) named exactly like
// the marker, never the own marker.
std::vector<std::string> ExamineDropOutEvents(const std::vector<DropOutEvent>& events,
                                              const std::string& ownMarker, bool dragActive);

// How many folders a drag out may watch: half of the user's inotify limit (fs.inotify.max_user_watches),
// the other half stays for the user's other programs.
std::size_t DropOutWatchBudget();

struct DropOutWatchOptions {
    // The roots of the trees to watch; asked at the start of each drag and when the mount table changes.
    std::vector<std::string> (*roots)() = &DefaultDropOutRoots;
    // The most folders to watch; 0: DropOutWatchBudget().
    std::size_t maxWatches = 0;
};

class CDropOutWatcher {
public:
    CDropOutWatcher() = default;
    ~CDropOutWatcher();
    CDropOutWatcher(const CDropOutWatcher&) = delete;
    CDropOutWatcher& operator=(const CDropOutWatcher&) = delete;

    // Starts the thread that will watch for the owner. ownMarker: the drag's own marker, never reported.
    // False when inotify or the thread cannot be had.
    bool Start(HWND owner, std::string ownMarker, const DropOutWatchOptions& options = {});
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    static constexpr int kDropGraceMs = 5000;

    // A drag out began: the trees are watched, and the paths reported for earlier drags are forgotten.
    void DragBegan();
    // The drag ended: with a drop, reports and watches stay for kDropGraceMs; without one, they end now.
    void DragEnded(bool dropped);
    // The owner took this drag's copy: reports and watches end now.
    void MarkerTaken();
    bool IsDragActive() const;
    // True once the set-up for the running drag has walked every folder it may watch.
    bool IsTreeWatched() const { return m_treeWatched; }
    // The folders watched now.
    std::vector<std::string> WatchedFolders() const { return m_tree.Folders(); }

private:
    void Routine();
    void Wake();
    // Begins or ends the watches when the drag's state changed.
    void FollowDrag(bool& watching);
    void BeginWatching();
    // One turn while watching: the mount table, the records, the next folders of the walk.
    void Watch(bool records, bool mountsChanged);
    int PollTimeoutMs() const;
    void ReadEvents();
    void ScanFolders();
    void Report(const std::vector<DropOutEvent>& events);

    HWND m_owner = 0;
    std::string m_ownMarker;
    DropOutWatchOptions m_options;
    CWatchedTree m_tree{kDropMarkerName};
    int m_wake = -1;    // eventfd: stop, a drag's change or a rescan
    int m_mounts = -1;  // /proc/self/mounts, readable with POLLPRI when the mount table changes
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_treeWatched{false};
    std::atomic<bool> m_dragRunning{false};
    std::atomic<std::int64_t> m_activeUntilMs{0};  // steady clock
    std::atomic<unsigned> m_dragGeneration{0};
    std::atomic<unsigned> m_takenGeneration{0};
    // Thread only.
    unsigned m_seenGeneration = 0;
    std::set<std::string> m_reported;  // versions reported for the drag m_seenGeneration
};
