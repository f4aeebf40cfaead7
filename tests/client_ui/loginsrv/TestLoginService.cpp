// The tests' login-service module: it answers as the test scripted (TestLoginSrvScript) and records what
// the sign-in window tells it (TestLoginSrvRecord).
#include "tests/client_ui/loginsrv/TestLoginService.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "client/ui/login/LoginSrvEntries.h"

namespace {

// What the module answers; the defaults are no running service and no token entry.
struct Script {
    int serviceRunning = 0;
    bool offersToken = false;
    std::string token;
    uint32_t neededLength = 0;
    int32_t userId = 0;
};

// The window's calls into the entries and the test's control calls share these globals, so every
// function takes this lock.
std::mutex g_lock;
Script g_script;
TestLoginSrvRecord g_record{};

// Copies at most 127 characters and always ends with a NUL; a null text is stored as empty.
void CopyText(char (&to)[128], const char* from) {
    std::strncpy(to, from != nullptr ? from : "", sizeof to - 1);
    to[sizeof to - 1] = '\0';
}

int IsServiceRunning() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_script.serviceRunning;
}

void OnUserLogin(const char* account, const char* password) {
    std::lock_guard<std::mutex> lock(g_lock);
    ++g_record.userLogins;
    CopyText(g_record.account, account);
    CopyText(g_record.password, password);
}

// A two-call protocol: a null buffer asks for the needed length, which is the scripted one or the
// token's length plus its NUL. Otherwise at most *length bytes are copied. With the token "abc"
// and a length of 3, "abc" is written without a NUL and 4 is reported.
unsigned char GetUserToken(char* buffer, uint32_t* length, int32_t* userId) {
    std::lock_guard<std::mutex> lock(g_lock);
    const auto whole = static_cast<uint32_t>(g_script.token.size() + 1);
    if (buffer == nullptr) {
        *length = g_script.neededLength != 0 ? g_script.neededLength : whole;
        return 1;
    }
    std::memcpy(buffer, g_script.token.data(), std::min<size_t>(*length, g_script.token.size()));
    *length = whole;
    *userId = g_script.userId;
    return 1;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void LoginSrvInit(stLoginSrvEntries* entries, void* /*window*/) {
    std::lock_guard<std::mutex> lock(g_lock);
    ++g_record.initCalls;
    // A caller whose table is smaller than this module's struct gets no entries; the call is still
    // counted.
    if (entries->size < sizeof(stLoginSrvEntries)) {
        return;
    }
    entries->IsServiceRunning = IsServiceRunning;
    entries->OnUserLogin = OnUserLogin;
    // The token entry is left null unless a token was scripted.
    entries->GetUserToken = g_script.offersToken ? GetUserToken : nullptr;
}

__attribute__((visibility("default"))) void LoginSrvStop(void) {
    std::lock_guard<std::mutex> lock(g_lock);
    ++g_record.stopCalls;
}

__attribute__((visibility("default"))) void TestLoginSrvScript(int serviceRunning, const char* token,
                                                               uint32_t neededLength, int32_t userId) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_script.serviceRunning = serviceRunning;
    g_script.offersToken = token != nullptr;
    g_script.token = token != nullptr ? token : "";
    g_script.neededLength = neededLength;
    g_script.userId = userId;
}

// A copy taken under the lock, so the caller reads a consistent record.
__attribute__((visibility("default"))) TestLoginSrvRecord TestLoginSrvRecordNow(void) {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_record;
}
}
