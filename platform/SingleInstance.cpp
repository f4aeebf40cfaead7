/*
 * Implements the single-instance gate. Claim takes an exclusive flock on the lock file; while
 * another process holds it, Claim forwards the message over the Unix socket and retries until its
 * deadline. The lock holder, in BecomeRunning, replaces the socket and starts a listener thread.
 * ListenLoop polls the listening socket, an eventfd that Release uses to stop it, and every open
 * connection; AcceptConnections adds peers, ServeConnections reads them through ReadAvailable and
 * answers, and Deliver passes whole messages to the receiver or keeps them. m_receiverLock is
 * shared by the listener thread, SetReceiver and Release.
 */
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

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

#include "platform/LockHolder.h"
#include "platform/Paths.h"

namespace {

constexpr char kMagic[4] = {'O', 'S', 'I', '1'};
// The four magic bytes plus a four-byte length.
constexpr std::size_t kHeaderBytes = 8;
constexpr char kTaken = 'A';
constexpr char kRefused = 'R';
// Pause between forwarding attempts in Claim.
constexpr int kRetryPauseMs = 20;

// Uses the steady clock, so changes to the wall clock do not move deadlines.
long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool IsValidKey(const std::string& key) {
    // Keeps the key usable as one path component: it has no slash and does not name the folder
    // itself or its parent.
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

// Waits until the descriptor is ready for `events` or the deadline passes; false on time-out and error.
bool WaitReady(int fd, short events, long long deadlineMs) {
    for (;;) {
        // The remaining time is recomputed after each interrupted poll, so EINTR never stretches
        // the deadline.
        long long left = deadlineMs - NowMs();
        if (left <= 0) {
            return false;
        }
        pollfd ready{fd, events, 0};
        int count = poll(&ready, 1, static_cast<int>(left));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // A count of 1 also covers POLLERR or POLLHUP; the recv or send that follows then reports
        // the failure.
        return count > 0;
    }
}

// Reads exactly `length` bytes from a non-blocking socket before the deadline, never more.
bool ReadExactly(int fd, char* buffer, std::size_t length, long long deadlineMs) {
    std::size_t done = 0;
    while (done < length) {
        // recv asks only for the bytes still missing, so nothing after the expected bytes is read.
        ssize_t got = recv(fd, buffer + done, length - done, 0);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (got == 0) {
            return false;  // the peer closed before the end
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!WaitReady(fd, POLLIN, deadlineMs)) {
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
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE signal.
        ssize_t sent = send(fd, data + done, length - done, MSG_NOSIGNAL);
        if (sent > 0) {
            done += static_cast<std::size_t>(sent);
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitReady(fd, POLLOUT, deadlineMs)) {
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
    // Compared with the effective user id; a credential structure of the wrong size counts as
    // another user.
    return getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof(peer) &&
           peer.uid == geteuid();
}

sockaddr_un SocketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies the terminating null too; PrepareFolder has checked that the path and its null fit in
    // sun_path.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// One byte into a connection that has carried nothing the other way fits its buffer at once; the
// listener never waits here.
void Answer(int connection, char answer) {
    // MSG_DONTWAIT means the call does not block; a failed send is ignored, and the connection is
    // closed right after.
    [[maybe_unused]] ssize_t sent = send(connection, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

void CloseIfOpen(int& fd) {
    // Resets the descriptor to -1, so a later call, e.g. CloseAll after a failed BecomeRunning,
    // closes nothing twice.
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

}  // namespace

// A later start's connection as the running copy reads it: the bytes so far, how many it must send in
// all (the header, then the header and the announced message) and its own deadline.
struct IncomingInstanceMessage {
    int fd = -1;
    long long deadlineMs = 0;
    std::string bytes;
    // Starts at the header size; once the header is checked it becomes the header plus the
    // announced length.
    std::size_t wanted = kHeaderBytes;
    bool headerRead = false;
    bool ready = false;  // poll found something to read (or the peer gone)
};

namespace {

enum class ReadStep {
    kMore,    // the message is not whole yet
    kWhole,   // header and message read
    kRefuse,  // a wrong lead-in, a length over the limit, or a message cut short: answered 'R'
    kDrop,    // closed or failed before its header was whole: no answer
};

// Checks the header once its eight bytes are in, then reads what the connection has ready, never past
// the announced length.
ReadStep ReadAvailable(IncomingInstanceMessage& in, std::size_t maxMessageBytes) {
    for (;;) {
        // The header is checked once, when its eighth byte is in: "OSI1" followed by 00 00 00 05
        // sets wanted to 13. A length of 0 is accepted and gives an empty message.
        if (!in.headerRead && in.bytes.size() == kHeaderBytes) {
            std::uint32_t length = 0;
            std::memcpy(&length, in.bytes.data() + sizeof(kMagic), sizeof(length));
            length = ntohl(length);
            if (std::memcmp(in.bytes.data(), kMagic, sizeof(kMagic)) != 0 || length > maxMessageBytes) {
                return ReadStep::kRefuse;
            }
            in.headerRead = true;
            in.wanted = kHeaderBytes + length;
        }
        if (in.headerRead && in.bytes.size() == in.wanted) {
            return ReadStep::kWhole;
        }
        char buffer[4096];
        // recv never asks past wanted, so the header arrives on its own and bytes sent after the
        // message are never read.
        const std::size_t room = std::min(sizeof(buffer), in.wanted - in.bytes.size());
        ssize_t got = recv(in.fd, buffer, room, 0);
        if (got > 0) {
            in.bytes.append(buffer, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return ReadStep::kMore;
        } else {
            // A got of 0 or a real error: the peer is treated as gone.
            return in.headerRead ? ReadStep::kRefuse : ReadStep::kDrop;  // the peer closed early
        }
    }
}

// How long the listener may sleep: until the first connection's deadline, or for ever without one.
int MsUntilFirstDeadline(const std::vector<IncomingInstanceMessage>& incoming) {
    if (incoming.empty()) {
        return -1;
    }
    long long first = incoming.front().deadlineMs;
    for (const IncomingInstanceMessage& connection : incoming) {
        first = std::min(first, connection.deadlineMs);
    }
    // Clamped to 0..60000 ms, so a passed deadline wakes the loop at once and the cast to int
    // cannot overflow.
    return static_cast<int>(std::clamp(first - NowMs(), 0LL, 60000LL));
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
    // sun_path must also hold the terminating null, hence >=; only the socket path is limited this
    // way.
    if (SocketPath().size() >= sizeof(sockaddr_un{}.sun_path)) {
        m_error = "the socket path is too long: " + SocketPath();
        return false;
    }
    return true;
}

bool CSingleInstance::OpenLockFile() {
    // A later Claim after a failed attempt reuses the descriptor that is already open.
    if (m_lockFd >= 0) {
        return true;
    }
    m_lockFd = open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat info {};
    // The file must be a regular file owned by the effective user; O_NOFOLLOW makes the open fail
    // when a link stands in its place.
    if (m_lockFd < 0 || fstat(m_lockFd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        m_error = "the lock file cannot be used: " + LockPath();
        CloseIfOpen(m_lockFd);
        return false;
    }
    return true;
}

InstanceClaim CSingleInstance::Claim(const std::string& message) {
    // A repeated Claim from the running copy changes nothing.
    if (m_lockHeld) {
        return InstanceClaim::kRunning;
    }
    if (!PrepareFolder() || !OpenLockFile()) {
        return InstanceClaim::kFailed;
    }
    // One deadline covers every forwarding attempt, so the wait lasts about answerTimeoutMs plus
    // at most one pause.
    const long long deadline = NowMs() + m_options.answerTimeoutMs;
    for (;;) {
        // Free when no copy runs, also when the last one died: its lock went with it.
        if (flock(m_lockFd, LOCK_EX | LOCK_NB) == 0) {
            return BecomeRunning() ? InstanceClaim::kRunning : InstanceClaim::kFailed;
        }
        // EWOULDBLOCK means another process holds the lock, and EINTR falls through to the same
        // forwarding attempt; any other error ends the claim.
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
        // kNoAnswer covers a missing socket, a failed connection, a peer of another user and an
        // unknown answer byte; all of these are retried.
        if (NowMs() >= deadline) {
            m_error = NoAnswerError();
            return InstanceClaim::kFailed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kRetryPauseMs));
    }
}

std::string CSingleInstance::NoAnswerError() const {
    // The recorded pid only appears in the message; a value of zero or less is left out.
    const pid_t holder = ReadRecordedLockHolder(m_lockFd);
    const std::string who = holder > 0 ? " (pid " + std::to_string(holder) + ")" : "";
    return "the running copy" + who + " holds the lock but did not take the message within " +
           std::to_string(m_options.answerTimeoutMs) + " ms; it is left running";
}

bool CSingleInstance::BecomeRunning() {
    // Set before the socket work so that CloseAll, on failure, clears it together with the lock.
    m_lockHeld = true;
    // Only the lock's holder touches the socket's name, so a leftover of a copy that died goes now.
    const std::string path = SocketPath();
    // Unlinking first lets bind succeed where a dead copy left its socket file behind.
    unlink(path.c_str());
    m_listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address = SocketAddress(path);
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Any failure here undoes everything, the lock included, so the start reports kFailed rather
    // than running without a socket.
    if (m_listenFd < 0 || m_wakeFd < 0 ||
        bind(m_listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_listenFd, 16) != 0 || !RecordLockHolder(m_lockFd)) {
        m_error = std::string("the instance socket cannot be made: ") + std::strerror(errno);
        CloseAll();
        return false;
    }
    // The thread starts only once every descriptor is ready; Release joins it before any of them
    // is closed.
    m_listener = std::thread([this] { ListenLoop(); });
    return true;
}

CSingleInstance::Forward CSingleInstance::ForwardMessage(const std::string& message, long long deadlineMs) {
    // Refused before connecting, so an overlong message never reaches the running copy.
    if (message.size() > m_options.maxMessageBytes) {
        m_error = "the message is longer than the running copy takes";
        return Forward::kRefused;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address = SocketAddress(SocketPath());
    Forward result = Forward::kNoAnswer;
    // A failed non-blocking connect, e.g. no socket file yet or a full backlog, leaves the result
    // at kNoAnswer.
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        PeerIsSameUser(fd)) {
        char header[kHeaderBytes];
        std::memcpy(header, kMagic, sizeof(kMagic));
        // The length goes out big-endian: 300 bytes gives 00 00 01 2C.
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
    std::vector<IncomingInstanceMessage> incoming;  // oldest first
    for (;;) {
        // Slots 0 and 1 are the listening socket and the wake eventfd; connection i sits at slot i
        // + 2.
        std::vector<pollfd> fds = {{m_listenFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        for (const IncomingInstanceMessage& connection : incoming) {
            fds.push_back({connection.fd, POLLIN, 0});
        }
        // The timeout is -1 when no connection is open, so an idle listener sleeps until a new
        // connection or a wake arrives.
        if (poll(fds.data(), fds.size(), MsUntilFirstDeadline(incoming)) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        // Any event on the eventfd ends the loop; Release writes to it before joining.
        if (fds[1].revents != 0) {
            break;
        }
        for (std::size_t i = 0; i < incoming.size(); ++i) {
            // Readiness is copied first, because ServeConnections erases entries and the poll
            // slots would no longer line up with them.
            incoming[i].ready = fds[i + 2].revents != 0;
        }
        // Connections are served before new ones are accepted, so a new connection stays unready
        // until the next poll.
        ServeConnections(incoming);
        if (fds[0].revents != 0) {
            AcceptConnections(incoming);
        }
    }
    for (IncomingInstanceMessage& connection : incoming) {
        CloseIfOpen(connection.fd);
    }
}

void CSingleInstance::AcceptConnections(std::vector<IncomingInstanceMessage>& incoming) {
    for (;;) {
        // Accepted sockets are non-blocking, which lets ReadAvailable return kMore instead of
        // waiting.
        int connection = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) {
            return;  // none left (or a failed one: the next poll tells)
        }
        if (!PeerIsSameUser(connection)) {
            close(connection);  // not a word to another user's process
            continue;
        }
        if (incoming.size() >= kMaxOpenConnections) {
            // The oldest connection is closed without an answer, so at most kMaxOpenConnections
            // stay open.
            CloseIfOpen(incoming.front().fd);
            incoming.erase(incoming.begin());
        }
        IncomingInstanceMessage added;
        added.fd = connection;
        // Each connection's deadline runs from the moment it is accepted.
        added.deadlineMs = NowMs() + m_options.readTimeoutMs;
        incoming.push_back(std::move(added));
    }
}

void CSingleInstance::ServeConnections(std::vector<IncomingInstanceMessage>& incoming) {
    for (auto connection = incoming.begin(); connection != incoming.end();) {
        ReadStep step =
            connection->ready ? ReadAvailable(*connection, m_options.maxMessageBytes) : ReadStep::kMore;
        // A connection that is not whole by its deadline is refused if its header arrived, and
        // dropped without an answer if not.
        if (step == ReadStep::kMore && NowMs() >= connection->deadlineMs) {
            step = connection->headerRead ? ReadStep::kRefuse : ReadStep::kDrop;
        }
        if (step == ReadStep::kMore) {
            ++connection;
            continue;
        }
        if (step == ReadStep::kWhole) {
            // The payload is everything after the header; the answer is 'A' only when Deliver
            // passed the message on or kept it.
            Answer(connection->fd, Deliver(connection->bytes.substr(kHeaderBytes)) ? kTaken : kRefused);
        } else if (step == ReadStep::kRefuse) {
            Answer(connection->fd, kRefused);
        }
        CloseIfOpen(connection->fd);
        // erase returns the next entry, so the loop does not advance here.
        connection = incoming.erase(connection);
    }
}

bool CSingleInstance::Deliver(std::string message) {
    // The receiver runs while the lock is held, so SetReceiver and Release wait for a call that is
    // running.
    std::lock_guard<std::mutex> lock(m_receiverLock);
    if (m_receiver) {
        m_receiver(std::move(message));
        return true;
    }
    // Past kMaxKeptMessages a message is refused, and its sender gets 'R'.
    if (m_kept.size() >= kMaxKeptMessages) {
        return false;
    }
    m_kept.push_back(std::move(message));
    return true;
}

void CSingleInstance::SetReceiver(Receiver receiver) {
    std::lock_guard<std::mutex> lock(m_receiverLock);
    m_receiver = std::move(receiver);
    // Kept messages go to the receiver oldest first under the lock, so none of them can overtake a
    // newly delivered one; a null receiver leaves them kept.
    while (m_receiver && !m_kept.empty()) {
        m_receiver(std::move(m_kept.front()));
        m_kept.pop_front();
    }
}

void CSingleInstance::Release() {
    // joinable only after BecomeRunning has started the thread; the write makes ListenLoop end.
    if (m_listener.joinable()) {
        // An eventfd write fails only when its count would overflow, which one write never does.
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t written = write(m_wakeFd, &one, sizeof(one));
        m_listener.join();
    }
    if (m_lockHeld) {
        // Only the holder removes the socket, and it does so before releasing the lock, so the
        // socket of a newer holder is never removed.
        unlink(SocketPath().c_str());
    }
    CloseAll();
    // Taken last: after the join no listener call can still be running, and clearing the receiver
    // keeps later deliveries from reaching it.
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
