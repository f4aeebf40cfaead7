#include "client/ui/WindowJobs.h"

#include "platform/WindowMessages.h"
#include "uilib/core/MessageQueue.h"
#include "uilib/core/UiBackend.h"

namespace {

void ReleasePostedRecord(WPARAM wParam, LPARAM) {
    delete reinterpret_cast<PostedRecord*>(wParam);
}

}  // namespace

void ReleasePostedRecordsOf(UINT message) {
    UiLib::SetPostedMessageReleaser(message, &ReleasePostedRecord);
}

CWindowJobs::~CWindowJobs() {
    for (JobThread& job : m_jobs) {
        job.thread.join();
    }
}

void CWindowJobs::Start(HWND window, UINT message, Job job) {
    UI_THREAD_ONLY();
    JoinEnded();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([window, message, job = std::move(job), ended] {
        std::unique_ptr<PostedRecord> record = job();
        if (record != nullptr && PostMessage(window, message, reinterpret_cast<WPARAM>(record.get()), 0)) {
            record.release();  // the window, or the releaser, frees it now
        }
        ended->store(true);
    });
    m_jobs.push_back({std::move(thread), std::move(ended)});
}

void CWindowJobs::JoinEnded() {
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        if (it->ended->load()) {
            it->thread.join();
            it = m_jobs.erase(it);
        } else {
            ++it;
        }
    }
}

bool CWindowJobs::AllEnded() {
    UI_THREAD_ONLY();
    JoinEnded();
    return m_jobs.empty();
}
