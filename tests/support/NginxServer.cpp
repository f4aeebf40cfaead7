/*
 * Runs nginx as a child process for tests on a loopback port. Start picks a port, writes a
 * configuration for it into the work folder, spawns nginx and polls until the port accepts
 * connections; it retries with a new port when nginx exits or never listens. Stop and the
 * destructor end the child with SIGTERM and reap it. AccessLog and AccessLogOfAtLeast read the
 * access log file that the configuration sets up.
 */
#include "tests/support/NginxServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// The address's port is left at 0, so bind lets the kernel choose a free port, which getsockname
// then reports; 0 is returned when either call fails.
int FindFreePort() {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    // The probe is closed before nginx binds, so the port can be taken in between; Start handles
    // that by trying again.
    close(probe);
    return port;
}

bool Connects(int port) {
    int client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool connected = connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(client);
    return connected;
}

// Uses the Debian path when it exists; otherwise the bare name, which posix_spawnp looks up in
// PATH.
std::string NginxProgram() {
    struct stat status {};
    return stat("/usr/sbin/nginx", &status) == 0 ? "/usr/sbin/nginx" : "nginx";
}

}  // namespace

NginxServer::NginxServer(std::string root, std::string workFolder)
    : m_root(std::move(root)), m_work(std::move(workFolder)) {}

NginxServer::~NginxServer() {
    Stop();
}

std::string NginxServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

// "daemon off" and "master_process off" keep nginx in the spawned process itself, so m_pid is the
// process that Stop signals and reaps. The temp paths keep nginx out of system folders. The map
// gives $slow_start_rate 1k only for a Range of exactly "bytes=0-"; any other value is 0, which
// means no rate limit.
bool NginxServer::WriteConfig(int port) const {
    mkdir((m_work + "/temp").c_str(), 0700);
    std::ofstream config(m_work + "/nginx.conf");
    const std::string temp = m_work + "/temp";
    config << "daemon off;\n"
              "master_process off;\n"
              "worker_processes 1;\n"
              "pid "
           << m_work << "/nginx.pid;\n"
           << "error_log " << m_work << "/error.log warn;\n"
           << "events { worker_connections 1024; }\n"
              "http {\n"
              "  log_format ranges '$uri \"$http_range\" $status';\n"
              "  access_log "
           << m_work << "/access.log ranges;\n"
           << "  client_body_temp_path " << temp << "/body;\n"
           << "  proxy_temp_path " << temp << "/proxy;\n"
           << "  fastcgi_temp_path " << temp << "/fastcgi;\n"
           << "  uwsgi_temp_path " << temp << "/uwsgi;\n"
           << "  scgi_temp_path " << temp << "/scgi;\n"
           << "  default_type application/octet-stream;\n"
              "  map $http_range $slow_start_rate { \"bytes=0-\" 1k; default 0; }\n"
              "  sendfile on;\n"
              "  tcp_nopush on;\n"
              "  server {\n"
              "    listen 127.0.0.1:"
           << port << ";\n"
           << "    root " << m_root << ";\n"
           << "    location /slow/ { alias " << m_root << "/; limit_rate 1k; }\n"
           << "    location /slowstart/ { alias " << m_root << "/; limit_rate $slow_start_rate; }\n"
           << "    location /norange/ { alias " << m_root << "/; max_ranges 0; }\n"
           << "    location /postable/ { alias " << m_root << "/; error_page 405 =200 $uri; }\n"
           << "    location /postable-slow/ { alias " << m_root
           << "/; limit_rate 1k; error_page 405 =200 $uri; }\n"
           << "  }\n"
              "}\n";
    // Reports whether the file opened and every write so far succeeded.
    return static_cast<bool>(config);
}

// Polls every 10 ms for up to 20 seconds.
bool NginxServer::WaitUntilListening(int port) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        if (Connects(port)) {
            return true;
        }
        int status = 0;
        // WNOHANG only checks; a result equal to m_pid means nginx has exited, so waiting longer
        // is pointless.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            return false;  // nginx ended (for instance the port was taken meanwhile)
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool NginxServer::Start(std::string* error) {
    // Up to five attempts, each with a new port and a rewritten configuration.
    for (int attempt = 0; attempt < 5; ++attempt) {
        int port = FindFreePort();
        if (port == 0 || !WriteConfig(port)) {
            continue;
        }
        const std::string program = NginxProgram();
        const std::string errorLog = m_work + "/error.log";
        const std::string config = m_work + "/nginx.conf";
        const std::string prefix = m_work + "/";
        // -p sets the prefix for relative paths, and -e sends nginx's startup errors to the same
        // error.log that the configuration names.
        const char* arguments[] = {program.c_str(),  "-p", prefix.c_str(), "-e",
                                   errorLog.c_str(), "-c", config.c_str(), nullptr};
        if (posix_spawnp(&m_pid, program.c_str(), nullptr, nullptr, const_cast<char* const*>(arguments),
                         environ) != 0) {
            m_pid = -1;
            continue;
        }
        if (WaitUntilListening(port)) {
            m_port = port;
            return true;
        }
        // Ends a child that is still running but did not listen in time, and resets m_pid before
        // the next attempt.
        Stop();
    }
    // The error text comes from the last attempt's error.log; an unreadable log gives just the
    // prefix.
    if (error != nullptr) {
        std::ifstream log(m_work + "/error.log");
        std::stringstream text;
        text << log.rdbuf();
        *error = "nginx did not start: " + text.str();
    }
    return false;
}

void NginxServer::Stop() {
    // m_pid is -1 when nothing runs, so a second call, as from the destructor, does nothing.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

// Rereads the whole file on every call; a missing log gives an empty vector.
std::vector<std::string> NginxServer::AccessLog() const {
    std::ifstream log(m_work + "/access.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Rereads the log every 5 ms until it reaches the count or 60 seconds pass.
std::vector<std::string> NginxServer::AccessLogOfAtLeast(std::size_t lines) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::vector<std::string> log = AccessLog();
    while (log.size() < lines && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        log = AccessLog();
    }
    return log;
}
