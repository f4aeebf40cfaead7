#pragma once
// A plain-TCP server on 127.0.0.1 that misbehaves on purpose, beside the fake service: each connection
// gets the next scripted answer as raw bytes (any status line, any Content-Range, a body shorter or
// longer than announced), after which the server closes the connection or keeps it open without another
// byte (a stalled transfer). A script can also keep silent from the start, before reading anything (a
// peer that never completes a TLS handshake). The last answer repeats once the script is used up.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HostileAnswer {
    std::string bytes;    // sent once the request head (and its announced body) was read
    bool stall = false;   // keep the connection open without sending more, until the server stops
    bool silent = false;  // read nothing, send nothing, keep the connection open until the server stops

    // A status line, the headers and the body, with "Connection: close"; `bodySent` cuts the body short
    // (npos: the whole body).
    static HostileAnswer Http(const std::string& statusLine, const std::vector<std::string>& headers,
                              const std::string& body, size_t bodySent = std::string::npos);
};

class HostileHttpServer {
public:
    HostileHttpServer();
    ~HostileHttpServer();
    HostileHttpServer(const HostileHttpServer&) = delete;
    HostileHttpServer& operator=(const HostileHttpServer&) = delete;

    // Binds a free port of 127.0.0.1 and accepts on a thread of its own; false when it cannot.
    bool Start();
    // Closes every connection (a stalled one too) and joins the threads. Also done by the destructor.
    void Stop();

    int Port() const { return m_port; }
    std::string Url(const std::string& path, const std::string& scheme = "http") const;

    // Queues answers for the coming connections, in order.
    void Script(const HostileAnswer& answer, int times = 1);

    // The request heads read so far, one per connection that sent one.
    std::vector<std::string> Requests() const;
    size_t ConnectionCount() const;

private:
    void AcceptLoop();
    void Serve(int connection);
    HostileAnswer NextAnswer();
    // Waits until the socket is readable or the server stops; false when it stops.
    bool WaitReadable(int socket);

    int m_listener = -1;
    int m_stopPipe[2] = {-1, -1};
    int m_port = 0;
    std::thread m_acceptor;

    mutable std::mutex m_lock;
    std::deque<HostileAnswer> m_script;
    HostileAnswer m_last;
    std::vector<std::string> m_requests;
    std::vector<std::thread> m_connections;
    size_t m_connectionCount = 0;
};
