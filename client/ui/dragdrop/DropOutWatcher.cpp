/*
 * Runs the drag-out watch on a thread of its own. Start opens an eventfd, an inotify tree and the
 * mount table, and Routine polls those three. DragBegan, DragEnded and MarkerTaken only change
 * atomics and wake the thread; FollowDrag then opens or closes the tree as IsDragActive changes.
 * Each turn, Watch follows the mounts, reads the records and walks one batch, and every finding
 * passes through Report, which posts each new version to the owner window.
 */
#include "client/ui/dragdrop/DropOutWatcher.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <system_error>

#include "client/ui/ClientMessages.h"
#include "common/Trace.h"
#include "platform/WindowMessages.h"

namespace {

// Folders watched and listed between two looks at the records and the stop flag.
constexpr std::size_t kWalkBatch = 256;
// The kernel's default limit before it was derived from the memory size.
constexpr std::size_t kDefaultUserWatches = 8192;

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One version of a file: a copy written again, or another file moved to its place, is another.
std::string VersionOf(const std::string& path, const struct stat& info) {
    // The newline keeps the path apart from the numbers. A copy rewritten in place keeps its path
    // and inode but gets a new modification time or size, so its key differs.
    return path + '\n' + std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino) + ':' +
           std::to_string(info.st_mtim.tv_sec) + '.' + std::to_string(info.st_mtim.tv_nsec) + ':' +
           std::to_string(info.st_size);
}

}  // namespace

std::vector<std::string> ExamineDropOutEvents(const std::vector<DropOutEvent>& events,
                                              const std::string& ownMarker, bool dragActive) {
    std::vector<std::string> paths;
    if (!dragActive) {
        return paths;
    }
    for (const DropOutEvent& event : events) {
        // A bare IN_CREATE is not enough: a copy counts only once its writer has closed it or it
        // was moved in whole.
        const bool complete = (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) != 0;
        if (!complete || (event.mask & IN_ISDIR) != 0 || event.name != kDropMarkerName) {
            continue;
        }
        std::string path = event.folder + "/" + event.name;
        if (path != ownMarker) {
            paths.push_back(std::move(path));
        }
    }
    return paths;
}

std::size_t DropOutWatchBudget() {
    std::size_t limit = 0;
    // When the file cannot be read, limit stays 0 and the default applies, giving 8192 / 2 = 4096
    // watches; a limit of 65536 gives 32768.
    std::ifstream("/proc/sys/fs/inotify/max_user_watches") >> limit;
    return (limit > 0 ? limit : kDefaultUserWatches) / 2;
}

CDropOutWatcher::~CDropOutWatcher() {
    Stop();
}

bool CDropOutWatcher::Start(HWND owner, std::string ownMarker, const DropOutWatchOptions& options) {
    Stop();
    m_owner = owner;
    m_ownMarker = std::move(ownMarker);
    m_options = options;
    if (m_options.maxWatches == 0) {
        m_options.maxWatches = DropOutWatchBudget();
    }
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wake < 0 || !m_tree.Open(m_options.maxWatches)) {
        Stop();
        return false;
    }
    // A failed open leaves -1, which poll ignores, so mount changes are then not followed while
    // everything else still works.
    m_mounts = ::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
    m_stop = false;
    try {
        m_thread = std::thread(&CDropOutWatcher::Routine, this);
    } catch (const std::system_error&) {
        Stop();
        return false;
    }
    return true;
}

void CDropOutWatcher::Stop() {
    if (m_thread.joinable()) {
        // The flag is set before the wake, so the thread sees it as soon as poll returns. The join
        // comes before the descriptors are closed, so the thread never polls a closed one.
        m_stop = true;
        Wake();
        m_thread.join();
    }
    for (int* fd : {&m_wake, &m_mounts}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
    m_tree.Close();
    m_treeWatched = false;
}

void CDropOutWatcher::Wake() {
    if (m_wake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    }
}

void CDropOutWatcher::DragBegan() {
    // A new generation makes an earlier MarkerTaken stop matching, and makes Report forget the
    // versions seen in earlier drags.
    ++m_dragGeneration;
    m_activeUntilMs = 0;
    m_dragRunning = true;
    Wake();
}

void CDropOutWatcher::DragEnded(bool dropped) {
    m_activeUntilMs = dropped ? SteadyMs() + kDropGraceMs : 0;
    m_dragRunning = false;
    Wake();
}

void CDropOutWatcher::MarkerTaken() {
    m_takenGeneration = m_dragGeneration.load();
    Wake();
}

bool CDropOutWatcher::IsDragActive() const {
    // For example, a drop that ends at 1000 ms keeps the drag active until 6000 ms, unless
    // MarkerTaken for the same generation ends it at once.
    return m_takenGeneration != m_dragGeneration && (m_dragRunning || SteadyMs() < m_activeUntilMs);
}

// The watches live while a drag is active: set up when it begins, all dropped together (the inotify
// instance is closed) when it is over.
void CDropOutWatcher::Routine() {
    bool watching = false;
    while (!m_stop) {
        FollowDrag(watching);
        pollfd fds[3] = {{m_wake, POLLIN, 0}, {m_tree.Descriptor(), POLLIN, 0}, {m_mounts, POLLPRI, 0}};
        // Without watches, the thread sleeps until it is woken; EINTR just starts another turn.
        if (::poll(fds, 3, watching ? PollTimeoutMs() : -1) < 0 && errno != EINTR) {
            break;
        }
        if (m_stop) {
            break;
        }
        if (fds[0].revents & POLLIN) {
            std::uint64_t value = 0;
            [[maybe_unused]] const ssize_t got = ::read(m_wake, &value, sizeof value);
        }
        if (watching) {
            Watch((fds[1].revents & POLLIN) != 0, (fds[2].revents & (POLLPRI | POLLERR)) != 0);
        }
    }
    m_tree.Close();
}

void CDropOutWatcher::FollowDrag(bool& watching) {
    if (IsDragActive() != watching) {
        watching = !watching;
        // Cleared before the set-up starts, so IsTreeWatched never reports the walk of the
        // previous drag for a new one.
        m_treeWatched = false;
        if (watching) {
            BeginWatching();
        } else {
            m_tree.Close();
        }
    }
    m_treeWatched = watching && !m_tree.IsWalking();
}

void CDropOutWatcher::Watch(bool records, bool mountsChanged) {
    if (mountsChanged) {
        // AddRoots skips roots that are already watched, so only new ones, such as a freshly
        // mounted medium, are queued.
        m_tree.SetMountPoints(MountPoints());
        m_tree.AddRoots(m_options.roots());
    }
    if (records) {
        ReadEvents();
    }
    std::vector<DropOutEvent> found;
    m_tree.Walk(kWalkBatch, m_stop, found);
    Report(found);
}

void CDropOutWatcher::BeginWatching() {
    // FollowDrag closes the tree when a drag ends, so it is reopened here; if that fails, nothing
    // is watched for this drag.
    if (m_tree.IsOpen() || m_tree.Open(m_options.maxWatches)) {
        m_tree.SetMountPoints(MountPoints());
        m_tree.AddRoots(m_options.roots());
    }
}

// While folders wait to be walked: none; during the drag: until woken; after its drop: until the reports
// end.
int CDropOutWatcher::PollTimeoutMs() const {
    if (m_tree.IsWalking()) {
        return 0;
    }
    if (m_dragRunning) {
        return -1;
    }
    // For example, a deadline of 6000 ms at 4000 ms gives 2001. The extra millisecond wakes the
    // thread just after the deadline, so FollowDrag then sees the drag as inactive; the clamp
    // keeps the value within 0..5001.
    return static_cast<int>(std::clamp<std::int64_t>(m_activeUntilMs - SteadyMs() + 1, 0, kDropGraceMs + 1));
}

void CDropOutWatcher::ReadEvents() {
    std::vector<DropOutEvent> events;
    const bool overflowed = m_tree.ReadEvents(events);
    Report(events);
    if (overflowed) {
        ScanFolders();
    }
}

void CDropOutWatcher::ScanFolders() {
    std::vector<DropOutEvent> found;
    for (const std::string& folder : m_tree.Folders()) {
        struct stat info {};
        if (::lstat((folder + "/" + kDropMarkerName).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            // Marked IN_CLOSE_WRITE so that ExamineDropOutEvents treats the file as a complete
            // copy; repeats are dropped by the version set in Report.
            found.push_back({folder, kDropMarkerName, IN_CLOSE_WRITE});
        }
    }
    Report(found);
}

void CDropOutWatcher::Report(const std::vector<DropOutEvent>& events) {
    const unsigned generation = m_dragGeneration;
    if (generation != m_seenGeneration) {
        m_seenGeneration = generation;
        m_reported.clear();
    }
    for (const std::string& path : ExamineDropOutEvents(events, m_ownMarker, IsDragActive())) {
        struct stat info {};
        // lstat does not follow links, so a link named like the marker is not reported.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;  // gone already, or no file at all
        }
        // insert returns false when this version was already reported during the current drag.
        if (!m_reported.insert(VersionOf(path, info)).second) {
            continue;
        }
        auto* record = new std::string(path);
        // The string passes to the window only when the message is posted; otherwise it is freed
        // here.
        if (PostMessage(m_owner, WM_DROPOUT_TARGET, reinterpret_cast<WPARAM>(record), 0)) {
            OutputDebugFormat("CDropOutWatcher::Routine notify to download file[%s].", path.c_str());
        } else {
            delete record;
        }
    }
}
