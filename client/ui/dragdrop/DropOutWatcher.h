#pragma once
// CDropOutWatcher: finds where the desktop put a copy of the drag-out marker. It watches the folders a
// user drops into (the home folder, the XDG user folders, mounted removable media below /media and
// /run/media, the set following mounts) with inotify on a thread of its own, and posts the full path of
// a marker copied or moved into one of them to its owner window as WM_DROPOUT_TARGET (a heap
// std::string that the window frees).
//
// Only while a drag out runs, or a few seconds after it ended with a drop, is anything reported: the file's
// name must be exactly the marker's, it must not be the drag's own marker, and a copy is reported when it is
// complete (closed after writing) or moved into place; each path once per drag. After a drag that ended with
// a drop the folders are scanned once more (events that overflowed or came before a folder was watched). Stop
// wakes the thread and joins it at once.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/WindowTypes.h"

// One inotify record, as the examination sees it.
struct DropOutEvent {
    std::string folder;  // the watched folder, without a trailing "/"
    std::string name;    // the entry's name in it
    std::uint32_t mask = 0;
};

// The paths of the records that name a marker copy to report, in order: every record is examined. A path
// in reported (or the own marker) is skipped; reported paths are added.
std::vector<std::string> ExamineDropOutEvents(const std::vector<DropOutEvent>& events,
                                              const std::string& ownMarker, bool dragActive,
                                              std::set<std::string>& reported);

// The folders to watch: the home folder, its XDG user folders that exist, and the mount points below
// /media/<user> and /run/media/<user> (from the mount table).
std::vector<std::string> DefaultDropOutFolders();

class CDropOutWatcher {
public:
    CDropOutWatcher() = default;
    ~CDropOutWatcher();
    CDropOutWatcher(const CDropOutWatcher&) = delete;
    CDropOutWatcher& operator=(const CDropOutWatcher&) = delete;

    // Starts watching the folders (folders that cannot be watched are left out) and tells the owner.
    // ownMarker: the drag's own marker, never reported. The folder source is asked again whenever the
    // mount table changes. False when inotify or the thread cannot be had.
    bool Start(HWND owner, std::string ownMarker,
               std::vector<std::string> (*folders)() = &DefaultDropOutFolders);
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    static constexpr int kDropGraceMs = 5000;

    // A drag out began: reports are on, and the paths reported for earlier drags are forgotten.
    void DragBegan();
    // The drag ended: with a drop, reports stay on for kDropGraceMs and every watched folder is looked
    // into once more; without one, reports end now.
    void DragEnded(bool dropped);
    bool IsDragActive() const;
    // The folders watched now (for tests).
    std::vector<std::string> WatchedFolders() const;

private:
    void Routine();
    void Wake();
    void UpdateWatches();
    void ReadEvents();
    void ScanFolders();
    void Report(const std::vector<DropOutEvent>& events);

    HWND m_owner = 0;
    std::string m_ownMarker;
    std::vector<std::string> (*m_folders)() = nullptr;
    int m_inotify = -1;
    int m_wake = -1;    // eventfd: stop or rescan
    int m_mounts = -1;  // /proc/self/mounts, readable with POLLPRI when the mount table changes
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_rescan{false};
    std::atomic<bool> m_dragRunning{false};
    std::atomic<std::int64_t> m_activeUntilMs{0};  // steady clock
    std::atomic<unsigned> m_dragGeneration{0};
    mutable std::mutex m_lock;             // guards m_watches for WatchedFolders()
    std::map<int, std::string> m_watches;  // watch descriptor -> folder
    // Thread only.
    unsigned m_seenGeneration = 0;
    std::set<std::string> m_reported;
};
