#pragma once
// The sign-in window's side of the login-service module (client/ui/login/LoginSrvEntries.h): loads it
// from the program's folder by its absolute path only (never through the library search path, so no
// other folder can slip a module in), starts it for one sign-in window, asks it for a user token and
// tells it of sign-ins by account. Every call is a no-op without the module. The library stays loaded.
#include <cstdint>
#include <string>

#include "client/ui/login/LoginSrvEntries.h"

class CLoginServiceModule {
public:
    enum class LoadResult {
        kStarted,  // loaded and LoginSrvInit called
        kNoInit,   // loaded, but it exports no LoginSrvInit
        kMissing,  // no module in the folder (or the folder is not absolute)
    };
    enum class TokenStatus {
        kUnavailable,  // no token entry, or the service holds no token
        kEmpty,        // the service answered an empty token
        kToken,
    };
    struct UserToken {
        TokenStatus status = TokenStatus::kUnavailable;
        std::string token;
        int userId = 0;
    };

    // The longest token buffer the window accepts from the module.
    static constexpr std::uint32_t kMaxTokenBytes = 64 * 1024;

    CLoginServiceModule() = default;
    CLoginServiceModule(const CLoginServiceModule&) = delete;
    CLoginServiceModule& operator=(const CLoginServiceModule&) = delete;

    // Loads "<programFolder>/libOrvaneLoginServerSDK.so" and starts it for the window.
    LoadResult Load(const std::string& programFolder, void* window);

    bool IsServiceRunning() const;
    // The token is only the text within the buffer the module filled, up to its first NUL.
    UserToken GetUserToken() const;
    void OnUserLogin(const std::string& account, const std::string& password) const;
    // LoginSrvStop, once, when the module exports it.
    void Stop();

private:
    void* m_module = nullptr;  // dlopen handle; never closed
    stLoginSrvEntries m_entries{};
    LoginSrvStopFunction m_stop = nullptr;
};
