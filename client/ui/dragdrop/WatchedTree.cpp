#include "client/ui/dragdrop/WatchedTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/Trace.h"

namespace {

// Complete files and folder changes; never a link's target below a root.
constexpr std::uint32_t kWatchMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_ONLYDIR;

bool IsHidden(const char* name) {
    return name[0] == '.';  // also "." and ".."
}

std::string Join(const std::string& folder, const char* name) {
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// The entry's type, without following a link; DT_UNKNOWN when it cannot be had.
unsigned char EntryType(int folder, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN) {
        return entry.d_type;
    }
    struct stat info {};
    if (::fstatat(folder, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return DT_UNKNOWN;
    }
    return S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
}

}  // namespace

bool CWatchedTree::Open(std::size_t maxWatches) {
    Close();
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_maxWatches = maxWatches;
    return m_fd >= 0;
}

void CWatchedTree::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);  // the kernel drops every watch of the instance
        m_fd = -1;
    }
    m_queue.clear();
    std::lock_guard<std::mutex> guard(m_lock);
    m_byWd.clear();
    m_byPath.clear();
}

void CWatchedTree::SetMountPoints(const std::vector<std::string>& mountPoints) {
    m_mountPoints.clear();
    for (const std::string& point : mountPoints) {
        m_mountPoints.insert(WithoutTrailingSlashes(point));
    }
}

void CWatchedTree::AddRoots(const std::vector<std::string>& roots) {
    for (const std::string& root : roots) {
        if (!root.empty() && m_byPath.count(WithoutTrailingSlashes(root)) == 0) {
            m_queue.push_back({WithoutTrailingSlashes(root), 0});
        }
    }
}

void CWatchedTree::Walk(std::size_t count, const std::atomic<bool>& stop, std::vector<DropOutEvent>& found) {
    for (; count > 0 && !m_queue.empty() && !stop; --count) {
        const Pending next = std::move(m_queue.front());
        m_queue.pop_front();
        if (m_byPath.count(next.path) != 0) {
            continue;  // a root that a walk from above reached first, or the reverse
        }
        if (m_byPath.size() >= m_maxWatches) {
            LimitReached(next);
            return;
        }
        // A root may be a link; below it a link is never followed.
        const int wd =
            inotify_add_watch(m_fd, next.path.c_str(), kWatchMask | (next.depth > 0 ? IN_DONT_FOLLOW : 0));
        if (wd < 0) {
            if (errno == ENOSPC) {
                LimitReached(next);  // other programs hold the rest of the user's watches
                return;
            }
            continue;  // gone meanwhile, or not readable
        }
        if (Remember(wd, next)) {
            List(next, found);
        }
    }
}

// False when the folder is watched already under another path (a bind mount, a root inside a root).
bool CWatchedTree::Remember(int wd, const Pending& folder) {
    if (m_byWd.count(wd) != 0) {
        return false;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    const auto [place, added] = m_byPath.emplace(folder.path, Watch{wd, folder.depth});
    if (added) {
        m_byWd.emplace(wd, place);
    }
    return added;
}

void CWatchedTree::List(const Pending& folder, std::vector<DropOutEvent>& found) {
    const int fd =
        ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (folder.depth > 0 ? O_NOFOLLOW : 0));
    DIR* listing = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (listing == nullptr) {
        if (fd >= 0) {
            ::close(fd);
        }
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (IsHidden(entry->d_name)) {
            continue;
        }
        const unsigned char type = EntryType(fd, *entry);
        if (type == DT_DIR) {
            Enqueue(Join(folder.path, entry->d_name), folder.depth + 1);
        } else if (type == DT_REG && m_listedName == entry->d_name) {
            found.push_back({folder.path, entry->d_name, IN_CLOSE_WRITE});
        }
    }
    ::closedir(listing);
}

void CWatchedTree::Enqueue(std::string path, int depth) {
    if (m_mountPoints.count(path) == 0) {
        m_queue.push_back({std::move(path), depth});
    }
}

bool CWatchedTree::ReadEvents(std::vector<DropOutEvent>& events) {
    alignas(inotify_event) char buffer[16384];
    bool overflowed = false;
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0) {
            break;  // EAGAIN: every record was read
        }
        for (ssize_t offset = 0; offset < length;) {
            const auto* record = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + record->len);
            if (record->mask & IN_Q_OVERFLOW) {
                overflowed = true;
            } else if (record->mask & IN_IGNORED) {
                ForgetWatch(record->wd);  // the folder was removed, or its file system unmounted
            } else if (const auto watch = m_byWd.find(record->wd); watch != m_byWd.end() && record->len > 0) {
                const WatchMap::iterator parent = watch->second;
                events.push_back({parent->first, record->name, record->mask});
                if (record->mask & IN_ISDIR) {
                    FolderEvent(parent, events.back());
                }
            }
        }
    }
    return overflowed;
}

void CWatchedTree::FolderEvent(const WatchMap::iterator& parent, const DropOutEvent& event) {
    if (IsHidden(event.name.c_str())) {
        return;
    }
    const std::string path = Join(event.folder, event.name.c_str());
    if (event.mask & IN_MOVED_FROM) {
        ForgetTree(path);  // moved away; a move inside the trees walks it again at its new place
    } else if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
        Enqueue(path, parent->second.depth + 1);
    }
}

void CWatchedTree::ForgetWatch(int wd) {
    const auto watch = m_byWd.find(wd);
    if (watch == m_byWd.end()) {
        return;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_byPath.erase(watch->second);
    m_byWd.erase(watch);
}

// The folder and every watched folder below it ("path/..." sorts after "path" and after names such as
// "path-x", so the folders below it are one run of the map).
void CWatchedTree::ForgetTree(const std::string& path) {
    std::vector<int> gone;
    if (const auto self = m_byPath.find(path); self != m_byPath.end()) {
        gone.push_back(self->second.wd);
    }
    const std::string below = path + "/";
    for (auto it = m_byPath.lower_bound(below);
         it != m_byPath.end() && it->first.compare(0, below.size(), below) == 0; ++it) {
        gone.push_back(it->second.wd);
    }
    for (const int wd : gone) {
        ::inotify_rm_watch(m_fd, wd);
        ForgetWatch(wd);
    }
}

void CWatchedTree::LimitReached(const Pending& first) {
    if (!m_limitLogged) {
        m_limitLogged = true;
        OutputDebugFormat(
            "[WARNING]CWatchedTree::Walk: %zu folders are watched, as many as the inotify limit leaves; the "
            "folders "
            "from [%s] on (depth %d and deeper) are not watched, so drops there are not seen.",
            m_byPath.size(), first.path.c_str(), first.depth);
    }
    m_queue.clear();
}

std::vector<std::string> CWatchedTree::Folders() const {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> folders;
    folders.reserve(m_byPath.size());
    for (const auto& [path, watch] : m_byPath) {
        folders.push_back(path);
    }
    return folders;
}

std::size_t CWatchedTree::Count() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_byPath.size();
}
