#pragma once
// A real nginx (Debian) serving a folder on a free port of 127.0.0.1, run as the current user with its
// configuration, pid file, logs and temporary folders in a folder of its own. Locations:
//   /            the files, with byte ranges
//   /slow/       the same files at 1 KiB per second (transfers that stay running)
//   /slowstart/  the same files, at 1 KiB per second only when asked from byte 0 (resumes are fast)
//   /norange/    the same files, ranges ignored (always the whole file with 200)
//   /postable/   the same files, also answered to a POST (as to a GET) for peers that ask with POST
//   /postable-slow/  the same as /postable/ at 1 KiB per second
// The access log records the requested path, the Range header and the status of every request.
#include <sys/types.h>

#include <string>
#include <vector>

class NginxServer {
public:
    // root: the folder served; workFolder: where configuration, logs and temporary files go.
    NginxServer(std::string root, std::string workFolder);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    // Starts nginx and waits until it accepts connections; false with `error` when it cannot.
    bool Start(std::string* error = nullptr);
    void Stop();

    int Port() const { return m_port; }
    std::string Url(const std::string& path) const;  // "http://127.0.0.1:<port>" + path

    // One entry per request, in order: `<uri> "<Range header>" <status>`.
    std::vector<std::string> AccessLog() const;
    // The access log once it holds at least `lines` entries, or as it is after the deadline. nginx writes
    // a request's entry only after it has sent the reply, so a client may finish before the entry exists.
    std::vector<std::string> AccessLogOfAtLeast(std::size_t lines) const;

private:
    bool WriteConfig(int port) const;
    bool WaitUntilListening(int port) const;

    std::string m_root;
    std::string m_work;
    int m_port = 0;
    pid_t m_pid = -1;
};
