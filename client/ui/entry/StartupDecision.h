#pragma once
// What the program does after the modal sign-in window closed with a result: 1 (signed in) goes on to
// the main window, 8 (closed or cancelled) ends the program, any other result goes on only while the
// session holds an access token. Each outcome writes its log line.
#include "platform/WindowTypes.h"

enum class StartupOutcome { ShowMainFrame, End };

StartupOutcome JudgeSignInResult(UINT result, bool hasAccessToken);
