/*
 * Runs window jobs on threads of the set and posts each non-null record to the window; the
 * releaser registered per message number deletes records of messages that were never handled.
 */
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

bool CWindowJobs::Start(HWND window, UINT message, Job job) {
    UI_THREAD_ONLY();
    return m_threads.Start([window, message, job = std::move(job)] {
        std::unique_ptr<PostedRecord> record = job();
        // Released only after a successful post; otherwise the unique_ptr frees the record when
        // the lambda ends.
        if (record != nullptr && PostMessage(window, message, reinterpret_cast<WPARAM>(record.get()), 0)) {
            record.release();  // the window, or the releaser, frees it now
        }
    });
}

bool CWindowJobs::AllEnded() {
    UI_THREAD_ONLY();
    return !m_threads.HasRunning();
}
