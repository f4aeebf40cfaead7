#pragma once
// A local process's connection to a single-instance gate's socket (platform/SingleInstance.h) as a test
// plays it: it connects, sends raw bytes (a whole message, part of one, or nothing) and keeps the
// connection open until it goes, so that a test can stand for a silent or slow peer or a hostile one.
// Header-only, so every suite can use it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace testsupport {

// The wire form: the lead-in, the announced length (32-bit big-endian), then the body as given.
inline std::string FramedInstanceMessage(const std::string& magic, std::uint32_t announced,
                                         const std::string& body) {
    const std::uint32_t length = htonl(announced);
    return magic + std::string(reinterpret_cast<const char*>(&length), sizeof(length)) + body;
}

class InstancePeer {
public:
    InstancePeer(const std::string& socketPath, const std::string& bytes) {
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
        EXPECT_EQ(connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0)
            << socketPath << ": " << std::strerror(errno);
        EXPECT_EQ(send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    ~InstancePeer() { close(m_fd); }
    InstancePeer(const InstancePeer&) = delete;
    InstancePeer& operator=(const InstancePeer&) = delete;

    // Says that nothing more comes.
    void ShutDownSending() { shutdown(m_fd, SHUT_WR); }

    // The one-byte answer once it has come within timeoutMs; '\0' when the running copy closed the
    // connection without one; nothing when neither happened (the connection is still open and unanswered).
    std::optional<char> Answer(int timeoutMs) const {
        pollfd ready{m_fd, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) != 1) {
            return std::nullopt;
        }
        char answer = 0;
        return recv(m_fd, &answer, 1, MSG_DONTWAIT) == 1 ? answer : '\0';
    }

private:
    int m_fd = -1;
};

}  // namespace testsupport
