/*
 * Runs a raw loopback HTTP server that answers each connection with scripted bytes. An accept
 * thread starts one thread per connection; each takes the next scripted answer, reads the request
 * head and any announced body, records the head, writes the bytes, then half-closes or holds the
 * connection until Stop. A pipe whose write end Stop closes wakes every blocked poll, which is how
 * accept and connection threads end.
 */
#include "tests/support/HostileHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr size_t kHeadLimit = 64 * 1024;

// The value of "Content-Length" in a request head; 0 without one.
size_t AnnouncedBodyLength(const std::string& head) {
    // The leading "\r\n" keeps the request line from matching, so only a header line counts; the
    // match is case-insensitive and strtoull skips blanks after the colon. Example:
    // "Content-Length: 12" gives 12.
    static const char kName[] = "\r\ncontent-length:";
    for (size_t at = 0; at + sizeof(kName) - 1 <= head.size(); ++at) {
        if (strncasecmp(head.c_str() + at, kName, sizeof(kName) - 1) == 0) {
            return std::strtoull(head.c_str() + at + sizeof(kName) - 1, nullptr, 10);
        }
    }
    return 0;
}

bool SendAll(int socket, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a closed peer give an error instead of SIGPIPE; partial sends loop,
        // and an error or zero bytes gives false.
        ssize_t count = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        sent += static_cast<size_t>(count);
    }
    return true;
}

}  // namespace

HostileAnswer HostileAnswer::Http(const std::string& statusLine, const std::vector<std::string>& headers,
                                  const std::string& body, size_t bodySent) {
    HostileAnswer answer;
    answer.bytes = statusLine + "\r\n";
    for (const std::string& header : headers) {
        answer.bytes += header + "\r\n";
    }
    answer.bytes += "Connection: close\r\n\r\n";
    // Only bodySent bytes of the body follow, so a header can announce more than is sent; a count
    // past the end sends the whole body.
    answer.bytes += body.substr(0, bodySent);
    return answer;
}

HostileHttpServer::HostileHttpServer() = default;

HostileHttpServer::~HostileHttpServer() {
    Stop();
}

bool HostileHttpServer::Start() {
    if (pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        return false;
    }
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the kernel choose; getsockname reads the chosen port back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_listener, 64) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
    return true;
}

void HostileHttpServer::Stop() {
    if (m_stopPipe[1] >= 0) {
        // Joined first so that no connection thread is added after the swap.
        close(m_stopPipe[1]);  // every poll on the other end wakes
        m_stopPipe[1] = -1;
    }
    if (m_acceptor.joinable()) {
        m_acceptor.join();
    }
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        connections.swap(m_connections);
    }
    // Joined outside the lock, because Serve takes the lock to take answers and record requests.
    // Repeated calls are harmless since closed descriptors are set to -1.
    for (std::thread& connection : connections) {
        connection.join();
    }
    for (int* descriptor : {&m_listener, &m_stopPipe[0]}) {
        if (*descriptor >= 0) {
            close(*descriptor);
            *descriptor = -1;
        }
    }
}

std::string HostileHttpServer::Url(const std::string& path, const std::string& scheme) const {
    return scheme + "://127.0.0.1:" + std::to_string(m_port) + path;
}

void HostileHttpServer::Script(const HostileAnswer& answer, int times) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (int index = 0; index < times; ++index) {
        m_script.push_back(answer);
    }
}

std::vector<std::string> HostileHttpServer::Requests() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

size_t HostileHttpServer::ConnectionCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_connectionCount;
}

// Blocks without a timeout; true only when the socket is readable and the stop pipe is quiet,
// false once the pipe's write end is closed or poll fails.
bool HostileHttpServer::WaitReadable(int socket) {
    pollfd watched[2] = {{socket, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
    for (;;) {
        int ready = poll(watched, 2, -1);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        return ready > 0 && watched[1].revents == 0;
    }
}

void HostileHttpServer::AcceptLoop() {
    while (WaitReadable(m_listener)) {
        int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            // A failed accept is skipped and not counted.
            continue;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_connectionCount;
        m_connections.emplace_back([this, connection] { Serve(connection); });
    }
}

HostileAnswer HostileHttpServer::NextAnswer() {
    std::lock_guard<std::mutex> guard(m_lock);
    // Once the script runs out, the last answer taken is repeated for every later connection.
    if (!m_script.empty()) {
        m_last = m_script.front();
        m_script.pop_front();
    }
    return m_last;
}

void HostileHttpServer::Serve(int connection) {
    const HostileAnswer answer = NextAnswer();
    // A silent answer reads nothing and sends nothing.
    if (!answer.silent) {
        std::string head;
        char block[4096];
        size_t end = std::string::npos;
        // Stops at the blank line, at 64 KiB, when the peer closes or when the server stops;
        // without the blank line nothing is recorded or sent.
        while ((end = head.find("\r\n\r\n")) == std::string::npos && head.size() < kHeadLimit &&
               WaitReadable(connection)) {
            ssize_t count = recv(connection, block, sizeof(block), 0);
            if (count <= 0) {
                break;
            }
            head.append(block, static_cast<size_t>(count));
        }
        if (end != std::string::npos) {
            // Read the announced body too, so that closing does not reset the connection under the client.
            size_t body = head.size() - end - 4;
            const size_t announced = AnnouncedBodyLength(head.substr(0, end + 2));
            while (body < announced && WaitReadable(connection)) {
                ssize_t count = recv(connection, block, sizeof(block), 0);
                if (count <= 0) {
                    break;
                }
                body += static_cast<size_t>(count);
            }
            {
                std::lock_guard<std::mutex> guard(m_lock);
                // The recorded head leaves out the final blank line.
                m_requests.push_back(head.substr(0, end));
            }
            SendAll(connection, answer.bytes);
        }
    }
    if (answer.stall || answer.silent) {
        // A stalled or silent connection stays open until Stop.
        WaitReadable(m_stopPipe[0]);  // until the server stops
    } else {
        // Half-closing sends the end of the reply before the descriptor is closed.
        shutdown(connection, SHUT_WR);
    }
    close(connection);
}
