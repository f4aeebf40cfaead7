/*
 * Load builds an absolute path, opens the library and resolves LoginSrvInit and LoginSrvStop, then
 * lets init fill m_entries. Every later call goes through an entry and first checks that entry for
 * null. Stop zeroes the entries, so every call after it does nothing.
 */
#include "client/ui/login/LoginServiceModule.h"

#include <dlfcn.h>

#include <cstring>
#include <vector>

CLoginServiceModule::LoadResult CLoginServiceModule::Load(const std::string& programFolder, void* window) {
    // An empty or relative folder counts as missing, so dlopen never falls back to the search
    // path.
    if (programFolder.empty() || programFolder[0] != '/') {
        return LoadResult::kMissing;
    }
    std::string path = programFolder;
    // "/opt/app" and "/opt/app/" yield the same module path.
    if (path.back() != '/') {
        path += '/';
    }
    path += LOGINSRV_MODULE_FILE_NAME;
    m_module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_module == nullptr) {
        return LoadResult::kMissing;
    }
    auto init = reinterpret_cast<LoginSrvInitFunction>(dlsym(m_module, "LoginSrvInit"));
    m_stop = reinterpret_cast<LoginSrvStopFunction>(dlsym(m_module, "LoginSrvStop"));
    if (init == nullptr) {
        return LoadResult::kNoInit;
    }
    // Zeroed first, so entries the module does not fill stay null and count as not offered.
    m_entries = stLoginSrvEntries{};
    m_entries.size = sizeof(stLoginSrvEntries);
    m_entries.version = LOGINSRV_ENTRIES_VERSION;
    init(&m_entries, window);
    return LoadResult::kStarted;
}

bool CLoginServiceModule::IsServiceRunning() const {
    return m_entries.IsServiceRunning != nullptr && m_entries.IsServiceRunning() != 0;
}

CLoginServiceModule::UserToken CLoginServiceModule::GetUserToken() const {
    UserToken result;
    if (m_entries.GetUserToken == nullptr) {
        return result;
    }
    std::uint32_t length = 0;
    std::int32_t userId = 0;
    // The first call only sizes the token. A failed answer, zero bytes or more than kMaxTokenBytes
    // all end as kUnavailable.
    if (m_entries.GetUserToken(nullptr, &length, &userId) == 0 || length == 0 || length > kMaxTokenBytes) {
        return result;
    }
    std::vector<char> buffer(length, '\0');
    std::uint32_t filled = length;
    // The length the module writes back into filled is not used.
    if (m_entries.GetUserToken(buffer.data(), &filled, &userId) == 0) {
        return result;
    }
    // Whatever length the module claims now, only the buffer it was given is read.
    result.token.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
    result.userId = userId;
    result.status = result.token.empty() ? TokenStatus::kEmpty : TokenStatus::kToken;
    return result;
}

void CLoginServiceModule::OnUserLogin(const std::string& account, const std::string& password) const {
    if (m_entries.OnUserLogin != nullptr) {
        m_entries.OnUserLogin(account.c_str(), password.c_str());
    }
}

void CLoginServiceModule::Stop() {
    if (m_stop != nullptr) {
        m_stop();
        m_stop = nullptr;
    }
    // Clearing the entries makes every later call a no-op.
    m_entries = stLoginSrvEntries{};
}
