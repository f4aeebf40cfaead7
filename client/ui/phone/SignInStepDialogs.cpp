/*
 * Maps the service's hold-back codes to sign-in steps and runs the matching modal dialog, or an
 * installed runner in its place. RunSignInStepDialog picks the runner when one is set, while
 * RunSignInStepWindow always builds the real dialog, so a runner may call it itself. The runner
 * lives in one function-local static and is reached only from the user-interface thread.
 */
#include "client/ui/phone/SignInStepDialogs.h"

#include <utility>

#include "client/ui/phone/AgreeProtoWnd.h"
#include "client/ui/phone/BindPhoneWnd.h"
#include "uilib/core/UiBackend.h"

namespace {

constexpr int kCodeBindPhone = 10806;
constexpr int kCodeCheckPhone = 10807;
constexpr int kCodeAgreement = 10828;

SignInStepRunner& Runner() {
    // Built on first use, so a runner can be set before any dialog has run.
    static SignInStepRunner runner;
    return runner;
}

// Creates the dialog over the parent, centred, and runs it modally.
void RunModal(UiLib::IWindowBase& dialog, HWND parent) {
    dialog.Create(parent, std::wstring(), UiLib::UI_WNDSTYLE_DIALOG, 0);
    dialog.CenterWindow();
    dialog.ShowModal();
}

}  // namespace

SignInStep SignInStepOf(int code) {
    switch (code) {
        case kCodeBindPhone:
            return SignInStep::kBindPhone;
        case kCodeCheckPhone:
            return SignInStep::kCheckPhone;
        case kCodeAgreement:
            return SignInStep::kAgreement;
        default:
            return SignInStep::kNone;
    }
}

bool RunSignInStepDialog(const SignInStepRequest& request) {
    UI_THREAD_ONLY();
    if (request.step == SignInStep::kNone) {
        return false;
    }
    // An empty std::function tests false, so after SetSignInStepRunner with an empty runner the
    // real dialogs run again.
    return Runner() ? Runner()(request) : RunSignInStepWindow(request);
}

bool RunSignInStepWindow(const SignInStepRequest& request) {
    UI_THREAD_ONLY();
    if (request.step == SignInStep::kNone) {
        return false;
    }
    if (request.step == SignInStep::kAgreement) {
        CAgreeProtoWnd dialog;
        RunModal(dialog, request.parent);
        return dialog.IsAgreed();
    }
    // Every step past kNone and kAgreement is a phone step: kBindPhone gives mode 3 and
    // kCheckPhone gives mode 5.
    CBindPhoneWnd dialog(request.step == SignInStep::kBindPhone ? CBindPhoneWnd::kModeBind
                                                                : CBindPhoneWnd::kModeCheck);
    dialog.SetPhone(request.phone);
    RunModal(dialog, request.parent);
    // The dialog lives on this stack frame, so IsBound is read after ShowModal has returned and
    // before the dialog is destroyed.
    return dialog.IsBound();
}

SignInStepRunner SetSignInStepRunner(SignInStepRunner runner) {
    UI_THREAD_ONLY();
    // std::exchange stores the new runner and hands back the old one, so a test can put it back
    // afterwards.
    return std::exchange(Runner(), std::move(runner));
}
