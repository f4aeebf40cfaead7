/*
 * Queues one direct picture task for each icon request and holds it in m_pending so that the
 * workers still run it. The task's completion callback posts the result to the window.
 */
#include "client/ui/thumbs/GameIconCache.h"

#include <algorithm>

#include "client/ui/ClientMessages.h"
#include "client/ui/thumbs/ThumbCache.h"
#include "platform/WindowMessages.h"
#include "uilib/core/UiBackend.h"

void CGameIconCache::RequestIcon(HWND window, std::uint64_t tileId, const std::string& address) {
    UI_THREAD_ONLY();
    // Tasks whose state has left kQueued are dropped before the new one is added; those still
    // kQueued are kept.
    m_pending.erase(
        std::remove_if(m_pending.begin(), m_pending.end(),
                       [](const ThumbTaskPtr& task) { return task->GetState() != stThumbTask::kQueued; }),
        m_pending.end());
    auto task = std::make_shared<stThumbTask>();
    task->direct = 1;
    task->address = address;
    // This runs on a worker thread. The heap message passes to the window through WPARAM, and its
    // path stays empty unless the task is kReady.
    task->onFinished = [window, tileId](const stThumbTask& finished) {
        auto* ready = new GameIconReady;
        ready->tileId = tileId;
        if (finished.GetState() == stThumbTask::kReady) {
            ready->path = finished.GetLocalPath();
        }
        if (!PostMessage(window, WM_GAME_ICON_READY, reinterpret_cast<WPARAM>(ready), 0)) {
            delete ready;  // the window is gone
        }
    };
    m_pending.push_back(task);
    CThumbCache::GetInstance()->AddTask(std::move(task));
}
