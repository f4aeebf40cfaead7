#pragma once
// Control functions of the tests' login-service module (built as libOrvaneLoginServerSDK.so): the tests
// script what the module answers and read what it was told. They reach the functions with dlsym on the
// module the window loaded.
#include <stdint.h>

extern "C" {

// What the module offers from now on. A null token leaves the token entry out. neededLength is what the
// first token call reports (0: the token's length with its NUL); the second call writes the token's
// bytes into the buffer as far as it reaches (without a NUL when it fills it) and reports the token's
// whole length.
typedef void (*TestLoginSrvScriptFunction)(int serviceRunning, const char* token, uint32_t neededLength,
                                           int32_t userId);
// Counts of LoginSrvInit, LoginSrvStop and OnUserLogin calls; the last texts OnUserLogin received.
struct TestLoginSrvRecord {
    int initCalls;
    int stopCalls;
    int userLogins;
    char account[128];
    char password[128];
};
typedef TestLoginSrvRecord (*TestLoginSrvRecordFunction)(void);
}
