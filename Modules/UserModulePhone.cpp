// Sign-ins that the service held back: the verification-code and phone threads that answer the phone
// dialog, and the agreement.
#include <utility>

#include "Modules/CloudAPIModule.h"
#include "Modules/SessionMessages.h"
#include "Modules/UserModule.h"
#include "common/Log.h"
#include "platform/WindowMessages.h"

namespace {

// Null pointers from the dialog become empty strings.
std::string TextOf(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

template <typename Request>
void CUserModule::StartWithTempToken(Request request, void (CUserModule::*run)(const Request&)) {
    // The shut-down check and the start share m_lock, under which StopThreads raises
    // m_shuttingDown. So every thread started here is already in the set when StopThreads joins
    // it.
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_shuttingDown) {
        return;
    }
    // The temporary token is copied now, and the thread runs with it even if the session changes
    // meanwhile.
    request.tempToken = m_userInfo.tempToken;
    m_shortThreads.Start([this, request = std::move(request), run] { (this->*run)(request); });
}

void CUserModule::GetIdenCode(HWND window, const char* phone, int codeType) {
    CLOUD_LOG << "Login By GetIdenCode";
    stGetIdeCodeReq request;
    request.phone = TextOf(phone);
    request.codeType = codeType;
    request.replyWindow = window;
    StartWithTempToken(std::move(request), &CUserModule::ThreadGetIdenCode);
}

void CUserModule::ThreadGetIdenCode(const stGetIdeCodeReq& request) {
    stGetIdeCodeResp reply;
    // IsWindow skips a dialog that has already closed. SendMessage returns only after the window
    // handled the message, so the reply on the stack is still alive for it.
    if (!CCloudAPIModule::GetIdenCode(request, reply) && IsWindow(request.replyWindow)) {
        SendMessage(request.replyWindow, WM_IDENCODE_FAILED, reinterpret_cast<WPARAM>(&reply), 0);
    }
}

void CUserModule::BindOrCheckPhoneNumber(HWND window, UINT message, const char* phone, const char* code,
                                         int kind) {
    CLOUD_LOG << "Login By BindPhoneNumber";
    (void)message;  // the answer is always WM_BINDPHONE_RESULT
    stBindOrCheckPhoneReq request;
    request.kind = kind;
    request.phone = TextOf(phone);
    request.verificationCode = TextOf(code);
    request.replyWindow = window;
    request.replyMessage = WM_BINDPHONE_RESULT;
    StartWithTempToken(std::move(request), &CUserModule::ThreadBindPhone);
}

void CUserModule::ThreadBindPhone(const stBindOrCheckPhoneReq& request) {
    stBindOrCheckPhoneResp reply;
    CCloudAPIModule::BindOrCheckPhoneNumber(request, reply);
    if (IsWindow(request.replyWindow)) {
        // reply.success goes out as wParam, the 1 or 0 that the dialog reads.
        SendMessage(request.replyWindow, request.replyMessage, reply.success,
                    reinterpret_cast<LPARAM>(&reply));
    }
    // The sign-in is completed only after the dialog was answered, on this short thread.
    if (reply.success != 0) {
        CompleteHeldBackLogin(reply);
    }
}

void CUserModule::AgreeRegisterProto() {
    stAgreeProtoReq request;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Checked under the lock, which is released before the network call below.
        if (m_shuttingDown) {
            return;
        }
        request.tempToken = m_userInfo.tempToken;
    }
    stBindOrCheckPhoneResp reply;
    // The agreement's reply has the shape of the phone reply, so both paths share
    // CompleteHeldBackLogin.
    if (CCloudAPIModule::AgreeRegisterProto(request, reply)) {
        CompleteHeldBackLogin(reply);
    }
}

void CUserModule::StartAgreeRegisterProto() {
    std::lock_guard<std::mutex> lock(m_lock);
    // The check under m_lock orders this start against StopThreads, as in StartWithTempToken.
    if (!m_shuttingDown) {
        m_shortThreads.Start([this] { AgreeRegisterProto(); });
    }
}

void CUserModule::CompleteHeldBackLogin(const stBindOrCheckPhoneResp& reply) {
    // m_changeLock comes first, as for every change of the whole session, so no sign-in runs
    // between the sign-out and the completion below.
    std::lock_guard<std::mutex> change(m_changeLock);
    Credentials credentials;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Only a held-back sign-in by account left credentials; otherwise they stay empty.
        if (m_heldBackCredentials) {
            credentials = std::move(*m_heldBackCredentials);
        }
    }
    SignOut();  // a session held meanwhile ends before the granted one replaces it
    // The granted session comes from the reply's open id, tokens and user id.
    CompleteLogin({reply.openId, reply.accessToken, reply.refreshToken, reply.userToken, reply.userId},
                  credentials);
}
