/*
 * Turns the sign-in window's modal result into a startup outcome; only results other than 1 and 8
 * consult the access token, and with a token they go on with a warning.
 */
#include "client/ui/entry/StartupDecision.h"

#include "common/Log.h"

StartupOutcome JudgeSignInResult(UINT result, bool hasAccessToken) {
    if (result == 1) {
        CLOUD_LOG << "Login ok, show mainframe.";
        return StartupOutcome::ShowMainFrame;
    }
    if (result == 8) {
        CLOUD_LOG << "User cancel login.";
        return StartupOutcome::End;
    }
    if (!hasAccessToken) {
        return StartupOutcome::End;
    }
    CLOUD_LOG << "[WARNING]pLoginWnd->ShowModal return undefined value:" << result;
    return StartupOutcome::ShowMainFrame;
}
