/*
 * Runs each quota refresh on a worker thread. Request sets a pending flag under the lock and wakes
 * Run, which clears the flag, fetches, and posts a heap stUserSpace to the window. Requests made
 * in the meantime merge into one further run.
 */
#include "client/ui/mainframe/QuotaRefresher.h"

#include "Modules/UserModule.h"
#include "client/ui/ClientMessages.h"
#include "platform/WindowMessages.h"
#include "uilib/core/MessageQueue.h"

namespace {

// Registered for WM_USER_SPACE; frees the stUserSpace that Run allocates and passes in wParam.
void ReleaseUserSpace(WPARAM wParam, LPARAM) {
    delete reinterpret_cast<stUserSpace*>(wParam);
}

}  // namespace

CQuotaRefresher::CQuotaRefresher(HWND target, std::function<stUserSpace()> fetch)
    : m_target(target), m_fetch(std::move(fetch)) {
    UiLib::SetPostedMessageReleaser(WM_USER_SPACE, &ReleaseUserSpace);
    m_thread = std::thread([this] { Run(); });
}

CQuotaRefresher::~CQuotaRefresher() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void CQuotaRefresher::Request() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pending = true;
    }
    m_changed.notify_all();
}

void CQuotaRefresher::Run() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_lock);
            // Stopping wins over a pending request. Clearing the flag before fetching lets a
            // request made during the fetch cause exactly one more run.
            m_changed.wait(lock, [this] { return m_pending || m_stopping; });
            if (m_stopping) {
                return;
            }
            m_pending = false;
        }
        auto* space = new stUserSpace(m_fetch());
        if (!PostMessage(m_target, WM_USER_SPACE, reinterpret_cast<WPARAM>(space), 0)) {
            delete space;  // the window is gone
        }
    }
}

stUserSpace CQuotaRefresher::FetchFromSession() {
    CUserModule* session = CUserModule::GetInstance();
    session->RefreshUserInfo();
    const stUserInfo info = session->GetUserInfo();
    return {info.used, info.quota};
}
