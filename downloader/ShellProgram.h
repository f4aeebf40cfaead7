#pragma once
// The download shell from its start to its end. A start first claims the single instance with its
// request (platform/SingleInstance.h, key "OrvaneDownloaderShell"): a later start hands the request to
// the running copy and ends. The running copy handles its own request and every forwarded one on its
// user-interface thread, and waits for forwarded ones when it has no window. When the task window has
// closed, the gate is released before the program waits for its downloads, so a new start is never held
// up by a copy that is only finishing.
#include <memory>
#include <string>

#include "platform/SingleInstance.h"

class CDonwloadDealer;

inline constexpr char kShellProgramKey[] = "OrvaneDownloaderShell";
inline constexpr std::size_t kMaxRequestBytes = 64 * 1024;

class CDownloaderShell {
public:
    CDownloaderShell();
    ~CDownloaderShell();  // Stop()
    CDownloaderShell(const CDownloaderShell&) = delete;
    CDownloaderShell& operator=(const CDownloaderShell&) = delete;

    // Becomes the running copy, or hands the request to it.
    InstanceClaim Claim(const std::string& request);
    // The running copy, on the user-interface thread (its toolkit set up): forwarded requests go to the
    // request handler from now on, and the own request is handled (returns when its dialog has closed).
    void HandleRequests(const std::string& request);
    // Releases the gate; forwarded requests that were not handled yet are dropped with the handler.
    void Stop();

    CDonwloadDealer* Dealer() const { return m_dealer.get(); }

private:
    CSingleInstance m_gate;
    std::shared_ptr<CDonwloadDealer> m_dealer;
};

// The program: returns its exit code.
int RunDownloaderShell(int argc, char** argv);
