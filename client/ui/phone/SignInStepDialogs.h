#pragma once
// The dialogs that the sign-in window runs when the service holds a sign-in back: the phone binding
// (code 10806), the phone check on a new device (10807) and the user agreement (10828).
#include <functional>
#include <string>

#include "platform/WindowTypes.h"

enum class SignInStep {
    kNone,
    kBindPhone,   // CBindPhoneWnd in mode 3
    kCheckPhone,  // CBindPhoneWnd in mode 5
    kAgreement,   // CAgreeProtoWnd
};

// The step that the service's code asks for; kNone for every other code.
SignInStep SignInStepOf(int code);

struct SignInStepRequest {
    SignInStep step = SignInStep::kNone;
    std::wstring phone;  // the refused sign-in's phone, for the phone dialogs
    HWND parent = 0;
};

// Runs the step's dialog modally over the parent and answers whether the user completed it: the phone
// was bound or checked, or the agreement accepted. kNone runs nothing and answers false. Only on the
// user-interface thread.
bool RunSignInStepDialog(const SignInStepRequest& request);

// The dialogs themselves, whatever runner is installed (a test's runner may act in them and call this).
bool RunSignInStepWindow(const SignInStepRequest& request);

// Replaces the dialogs for every RunSignInStepDialog until reset with an empty runner; returns the
// previous one (tests script the user's answer this way).
using SignInStepRunner = std::function<bool(const SignInStepRequest&)>;
SignInStepRunner SetSignInStepRunner(SignInStepRunner runner);
