#pragma once
/* The C interface of the login-service module: an optional shared library, "libOrvaneLoginServerSDK.so"
 * in the program's folder, through which a separately running login service hands the sign-in window a
 * user token and learns of each sign-in by account. The client works without it.
 *
 * The window sets `size` and `version` of a zeroed record and calls LoginSrvInit, which fills the entries
 * it offers that lie within `size` (a later version only appends entries); a null entry is not offered.
 * Every text is UTF-8. LoginSrvStop is called when the sign-in window goes; the module is never
 * unloaded. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LOGINSRV_MODULE_FILE_NAME "libOrvaneLoginServerSDK.so"
#define LOGINSRV_ENTRIES_VERSION 1u

typedef struct stLoginSrvEntries {
    uint32_t size;    /* set by the window: sizeof(stLoginSrvEntries) */
    uint32_t version; /* set by the window: LOGINSRV_ENTRIES_VERSION */

    /* Non-zero while the login service runs, so that asking it for a token makes sense. */
    int (*IsServiceRunning)(void);

    /* A sign-in by account completed. The texts live only for the call. */
    void (*OnUserLogin)(const char* account, const char* password);

    /* Asked twice. With a null buffer: sets *length to the bytes the token needs (its NUL included) and
     * answers non-zero when the service holds a token. Then with a zeroed buffer of *length bytes: writes
     * the token (ended by a NUL or by the buffer's end), sets *userId and answers non-zero on success. */
    unsigned char (*GetUserToken)(char* buffer, uint32_t* length, int32_t* userId);
} stLoginSrvEntries;

/* The module's two exported functions. `window` only identifies the sign-in window. */
void LoginSrvInit(stLoginSrvEntries* entries, void* window);
void LoginSrvStop(void);

typedef void (*LoginSrvInitFunction)(stLoginSrvEntries* entries, void* window);
typedef void (*LoginSrvStopFunction)(void);

#ifdef __cplusplus
}
#endif
