#include "client/ui/dragdrop/DropOutWatcher.h"

#include <fcntl.h>
#include <glib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "client/ui/ClientMessages.h"
#include "client/ui/dragdrop/DropMarker.h"
#include "common/Trace.h"
#include "platform/FileUtil.h"
#include "platform/WindowMessages.h"

namespace {

constexpr std::uint32_t kWatchMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_ONLYDIR;

// A mount table field with its octal escapes ("\040" for a space) undone.
std::string UnescapeMountField(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            out += static_cast<char>(std::strtol(field.substr(i + 1, 3).c_str(), nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool IsRemovableMediaMount(const std::string& mountPoint) {
    return mountPoint.rfind("/media/", 0) == 0 || mountPoint.rfind("/run/media/", 0) == 0;
}

}  // namespace

std::vector<std::string> ExamineDropOutEvents(const std::vector<DropOutEvent>& events,
                                              const std::string& ownMarker, bool dragActive,
                                              std::set<std::string>& reported) {
    std::vector<std::string> paths;
    if (!dragActive) {
        return paths;
    }
    for (const DropOutEvent& event : events) {
        const bool complete = (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) != 0;
        if (!complete || (event.mask & IN_ISDIR) != 0 || event.name != kDropMarkerName) {
            continue;
        }
        const std::string path = event.folder + "/" + event.name;
        if (path == ownMarker || !reported.insert(path).second) {
            continue;
        }
        paths.push_back(path);
    }
    return paths;
}

std::vector<std::string> DefaultDropOutFolders() {
    std::vector<std::string> folders;
    if (const char* home = g_get_home_dir()) {
        folders.push_back(home);
    }
    for (int kind = G_USER_DIRECTORY_DESKTOP; kind < G_USER_N_DIRECTORIES; ++kind) {
        if (const char* folder = g_get_user_special_dir(static_cast<GUserDirectory>(kind))) {
            folders.push_back(folder);
        }
    }
    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint;
        fields >> device >> mountPoint;
        mountPoint = UnescapeMountField(mountPoint);
        if (IsRemovableMediaMount(mountPoint)) {
            folders.push_back(mountPoint);
        }
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return folders;
}

CDropOutWatcher::~CDropOutWatcher() {
    Stop();
}

bool CDropOutWatcher::Start(HWND owner, std::string ownMarker, std::vector<std::string> (*folders)()) {
    Stop();
    m_owner = owner;
    m_ownMarker = std::move(ownMarker);
    m_folders = folders;
    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_inotify < 0 || m_wake < 0) {
        Stop();
        return false;
    }
    m_mounts = ::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
    UpdateWatches();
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
        m_stop = true;
        Wake();
        m_thread.join();
    }
    for (int* fd : {&m_inotify, &m_wake, &m_mounts}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_watches.clear();
}

void CDropOutWatcher::Wake() {
    if (m_wake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    }
}

namespace {

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void CDropOutWatcher::DragBegan() {
    ++m_dragGeneration;
    m_activeUntilMs = 0;
    m_dragRunning = true;
}

void CDropOutWatcher::DragEnded(bool dropped) {
    m_activeUntilMs = dropped ? SteadyMs() + kDropGraceMs : 0;
    m_dragRunning = false;
    if (dropped) {
        m_rescan = true;
        Wake();
    }
}

bool CDropOutWatcher::IsDragActive() const {
    return m_dragRunning || SteadyMs() < m_activeUntilMs;
}

std::vector<std::string> CDropOutWatcher::WatchedFolders() const {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> folders;
    for (const auto& [wd, folder] : m_watches) {
        folders.push_back(folder);
    }
    return folders;
}

// Adds a watch for every folder of the source that has none; inotify answers the same descriptor for a
// folder watched already, and the watches of unmounted folders end by themselves (IN_IGNORED).
void CDropOutWatcher::UpdateWatches() {
    if (m_folders == nullptr) {
        return;
    }
    for (const std::string& folder : m_folders()) {
        const int wd = inotify_add_watch(m_inotify, folder.c_str(), kWatchMask);
        if (wd >= 0) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_watches[wd] = folder;
        }
    }
}

void CDropOutWatcher::Routine() {
    pollfd fds[3] = {{m_wake, POLLIN, 0}, {m_inotify, POLLIN, 0}, {m_mounts, POLLPRI, 0}};
    const nfds_t count = m_mounts >= 0 ? 3 : 2;
    while (!m_stop) {
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (m_stop) {
            break;
        }
        if (fds[0].revents & POLLIN) {
            std::uint64_t value = 0;
            [[maybe_unused]] const ssize_t got = ::read(m_wake, &value, sizeof value);
        }
        if (count == 3 && (fds[2].revents & (POLLPRI | POLLERR))) {
            UpdateWatches();  // something was mounted or unmounted
        }
        if (fds[1].revents & POLLIN) {
            ReadEvents();
        }
        if (m_rescan.exchange(false)) {
            ScanFolders();
        }
    }
}

void CDropOutWatcher::ReadEvents() {
    alignas(inotify_event) char buffer[16384];
    std::vector<DropOutEvent> events;
    bool overflowed = false;
    for (;;) {
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length <= 0) {
            break;
        }
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            std::lock_guard<std::mutex> guard(m_lock);
            if (event->mask & IN_Q_OVERFLOW) {
                overflowed = true;
            } else if (event->mask & IN_IGNORED) {
                m_watches.erase(event->wd);
            } else if (const auto watch = m_watches.find(event->wd);
                       watch != m_watches.end() && event->len > 0) {
                events.push_back({watch->second, event->name, event->mask});
            }
        }
    }
    Report(events);
    if (overflowed) {
        ScanFolders();
    }
}

void CDropOutWatcher::ScanFolders() {
    std::vector<DropOutEvent> found;
    for (const std::string& folder : WatchedFolders()) {
        if (IsRegularFile(folder + "/" + kDropMarkerName)) {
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
    for (const std::string& path : ExamineDropOutEvents(events, m_ownMarker, IsDragActive(), m_reported)) {
        auto* record = new std::string(path);
        if (PostMessage(m_owner, WM_DROPOUT_TARGET, reinterpret_cast<WPARAM>(record), 0)) {
            OutputDebugFormat("CDropOutWatcher::Routine notify to download file[%s].", path.c_str());
        } else {
            delete record;
        }
    }
}
