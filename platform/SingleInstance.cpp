#include "platform/SingleInstance.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

#include "platform/LockHolder.h"
#include "platform/Paths.h"

namespace {

constexpr char kMagic[4] = {'O', 'S', 'I', '1'};
constexpr std::size_t kHeaderBytes = 8;
constexpr char kTaken = 'A';
constexpr char kRefused = 'R';
constexpr int kRetryPauseMs = 20;

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool IsValidKey(const std::string& key) {
    if (key.empty() || key == "." || key == "..") {
        return false;
    }
    for (char c : key) {
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// Waits until the descriptor is ready for `events` or the deadline passes; false on time-out, on an
// error, and when the wake descriptor (optional) is signalled.
bool WaitReady(int fd, short events, long long deadlineMs, int wakeFd) {
    for (;;) {
        long long left = deadlineMs - NowMs();
        if (left <= 0) {
            return false;
        }
        pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
        int ready = poll(fds, wakeFd >= 0 ? 2 : 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0 || (wakeFd >= 0 && fds[1].revents != 0)) {
            return false;
        }
        return true;
    }
}

// Reads exactly `length` bytes from a non-blocking socket before the deadline, never more.
bool ReadExactly(int fd, char* buffer, std::size_t length, long long deadlineMs, int wakeFd = -1) {
    std::size_t done = 0;
    while (done < length) {
        ssize_t got = recv(fd, buffer + done, length - done, 0);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (got == 0) {
            return false;  // the peer closed before the end
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!WaitReady(fd, POLLIN, deadlineMs, wakeFd)) {
                return false;
            }
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool WriteAll(int fd, const char* data, std::size_t length, long long deadlineMs) {
    std::size_t done = 0;
    while (done < length) {
        ssize_t sent = send(fd, data + done, length - done, MSG_NOSIGNAL);
        if (sent > 0) {
            done += static_cast<std::size_t>(sent);
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitReady(fd, POLLOUT, deadlineMs, -1)) {
                return false;
            }
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

bool PeerIsSameUser(int socketFd) {
    ucred peer{};
    socklen_t length = sizeof(peer);
    return getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof(peer) &&
           peer.uid == geteuid();
}

sockaddr_un SocketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

void Answer(int connection, char answer) {
    WriteAll(connection, &answer, 1, NowMs() + 1000);
}

void CloseIfOpen(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

}  // namespace

CSingleInstance::CSingleInstance(SingleInstanceOptions options) : m_options(std::move(options)) {}

CSingleInstance::~CSingleInstance() {
    Release();
}

std::string CSingleInstance::LockPath() const {
    return m_folder + "/" + m_options.programKey + ".lock";
}

std::string CSingleInstance::SocketPath() const {
    return m_folder + "/" + m_options.programKey + ".sock";
}

bool CSingleInstance::PrepareFolder() {
    if (!IsValidKey(m_options.programKey)) {
        m_error = "the program key is not a plain file name";
        return false;
    }
    m_folder = GetRuntimeFolder();
    if (m_folder.empty()) {
        m_error = "no runtime folder";
        return false;
    }
    if (SocketPath().size() >= sizeof(sockaddr_un{}.sun_path)) {
        m_error = "the socket path is too long: " + SocketPath();
        return false;
    }
    return true;
}

bool CSingleInstance::OpenLockFile() {
    if (m_lockFd >= 0) {
        return true;
    }
    m_lockFd = open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat info {};
    if (m_lockFd < 0 || fstat(m_lockFd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        m_error = "the lock file cannot be used: " + LockPath();
        CloseIfOpen(m_lockFd);
        return false;
    }
    return true;
}

InstanceClaim CSingleInstance::Claim(const std::string& message) {
    if (m_lockHeld) {
        return InstanceClaim::kRunning;
    }
    if (!PrepareFolder() || !OpenLockFile()) {
        return InstanceClaim::kFailed;
    }
    long long deadline = NowMs() + m_options.answerTimeoutMs;
    bool endedStaleCopy = false;
    for (;;) {
        if (flock(m_lockFd, LOCK_EX | LOCK_NB) == 0) {
            return BecomeRunning() ? InstanceClaim::kRunning : InstanceClaim::kFailed;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            m_error = std::string("the lock cannot be taken: ") + std::strerror(errno);
            return InstanceClaim::kFailed;
        }
        // A copy that has just taken the lock may not listen yet: keep trying until the deadline.
        switch (ForwardMessage(message, deadline)) {
            case Forward::kTaken:
                return InstanceClaim::kForwarded;
            case Forward::kRefused:
                return InstanceClaim::kRefused;
            case Forward::kNoAnswer:
                break;
        }
        if (NowMs() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kRetryPauseMs));
            continue;
        }
        if (endedStaleCopy) {
            m_error = "the lock stays held after its stale holder was ended";
            return InstanceClaim::kFailed;
        }
        if (!EndLockHolder(ReadRecordedLockHolder(m_lockFd), LockPath(), m_options.answerTimeoutMs,
                           m_error)) {
            m_error = "the running copy does not answer and is not ended: " + m_error;
            return InstanceClaim::kFailed;
        }
        endedStaleCopy = true;
        deadline = NowMs() + m_options.answerTimeoutMs;
    }
}

bool CSingleInstance::BecomeRunning() {
    m_lockHeld = true;
    // Only the lock's holder touches the socket's name, so a leftover of a copy that died goes now.
    const std::string path = SocketPath();
    unlink(path.c_str());
    m_listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address = SocketAddress(path);
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_listenFd < 0 || m_wakeFd < 0 ||
        bind(m_listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_listenFd, 16) != 0 || !RecordLockHolder(m_lockFd)) {
        m_error = std::string("the instance socket cannot be made: ") + std::strerror(errno);
        CloseAll();
        return false;
    }
    m_listener = std::thread([this] { ListenLoop(); });
    return true;
}

CSingleInstance::Forward CSingleInstance::ForwardMessage(const std::string& message, long long deadlineMs) {
    if (message.size() > m_options.maxMessageBytes) {
        m_error = "the message is longer than the running copy takes";
        return Forward::kRefused;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address = SocketAddress(SocketPath());
    Forward result = Forward::kNoAnswer;
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        PeerIsSameUser(fd)) {
        char header[kHeaderBytes];
        std::memcpy(header, kMagic, sizeof(kMagic));
        const std::uint32_t length = htonl(static_cast<std::uint32_t>(message.size()));
        std::memcpy(header + sizeof(kMagic), &length, sizeof(length));
        char answer = 0;
        if (WriteAll(fd, header, sizeof(header), deadlineMs) &&
            WriteAll(fd, message.data(), message.size(), deadlineMs) &&
            ReadExactly(fd, &answer, 1, deadlineMs)) {
            if (answer == kTaken) {
                result = Forward::kTaken;
            } else if (answer == kRefused) {
                m_error = "the running copy refused the message";
                result = Forward::kRefused;
            }
        }
    }
    if (fd >= 0) {
        close(fd);
    }
    return result;
}

void CSingleInstance::ListenLoop() {
    for (;;) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[1].revents != 0) {
            return;
        }
        int connection = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection >= 0) {
            ServeConnection(connection);
            close(connection);
        }
    }
}

void CSingleInstance::ServeConnection(int connection) {
    if (!PeerIsSameUser(connection)) {
        return;  // not a word to another user's process
    }
    const long long deadline = NowMs() + m_options.readTimeoutMs;
    char header[kHeaderBytes];
    if (!ReadExactly(connection, header, sizeof(header), deadline, m_wakeFd)) {
        return;
    }
    std::uint32_t length = 0;
    std::memcpy(&length, header + sizeof(kMagic), sizeof(length));
    length = ntohl(length);
    if (std::memcmp(header, kMagic, sizeof(kMagic)) != 0 || length > m_options.maxMessageBytes) {
        Answer(connection, kRefused);
        return;
    }
    std::string message(length, '\0');
    if (!ReadExactly(connection, message.data(), length, deadline, m_wakeFd)) {
        Answer(connection, kRefused);
        return;
    }
    Answer(connection, Deliver(std::move(message)) ? kTaken : kRefused);
}

bool CSingleInstance::Deliver(std::string message) {
    std::lock_guard<std::mutex> lock(m_receiverLock);
    if (m_receiver) {
        m_receiver(std::move(message));
        return true;
    }
    if (m_kept.size() >= kMaxKeptMessages) {
        return false;
    }
    m_kept.push_back(std::move(message));
    return true;
}

void CSingleInstance::SetReceiver(Receiver receiver) {
    std::lock_guard<std::mutex> lock(m_receiverLock);
    m_receiver = std::move(receiver);
    while (m_receiver && !m_kept.empty()) {
        m_receiver(std::move(m_kept.front()));
        m_kept.pop_front();
    }
}

void CSingleInstance::Release() {
    if (m_listener.joinable()) {
        // An eventfd write fails only when its count would overflow, which one write never does.
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t written = write(m_wakeFd, &one, sizeof(one));
        m_listener.join();
    }
    if (m_lockHeld) {
        unlink(SocketPath().c_str());
    }
    CloseAll();
    std::lock_guard<std::mutex> lock(m_receiverLock);
    m_receiver = nullptr;
    m_kept.clear();
}

void CSingleInstance::CloseAll() {
    CloseIfOpen(m_listenFd);
    CloseIfOpen(m_wakeFd);
    CloseIfOpen(m_lockFd);  // releases the lock
    m_lockHeld = false;
}
