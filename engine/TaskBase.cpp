/*
 * Holds the state every task shares. A run changes its state through a compare-and-swap that gives
 * way to a pause or cancel, while Pause and Cancel store theirs directly; sizes are atomics
 * sampled for progress, and the libcurl handle is made on first use and freed with the task.
 */
#include "engine/TaskBase.h"

#include "engine/TransferTimings.h"

CTaskBase::CTaskBase(std::mutex& textLock, std::uint32_t id, _TASKTYPE kind, std::string url, std::string dir,
                     std::string name, std::uint64_t totalSize)
    : m_textLock(textLock),
      m_id(id),
      m_url(std::move(url)),
      m_dir(std::move(dir)),
      m_name(std::move(name)),
      m_totalSize(totalSize),
      m_kind(kind) {
    // The list links point back to the task, so the table can turn a list node into its task.
    m_links.task = this;
}

CTaskBase::~CTaskBase() {
    if (m_transfer != nullptr) {
        curl_easy_cleanup(m_transfer);
    }
}

int CTaskBase::StartTask() {
    ChangeRunState(TDS_RUNNING);
    return 0;
}

int CTaskBase::Pause() {
    m_state.store(TDS_PAUSED);
    return 0;
}

int CTaskBase::Cancel() {
    m_state.store(TDS_CANCELED);
    return 0;
}

bool CTaskBase::GetRefreshInfo(std::string&, std::string&, std::string&) {
    return false;
}

std::uint64_t CTaskBase::GetCompletedSize(std::uint64_t& previous) {
    // Returns the completed size and, through previous, the size returned by the last call, so the
    // caller's difference is the progress since then. With sample 500 and completed 300, previous
    // becomes 300 and the difference 0, never negative.
    std::uint64_t completed = m_completedSize.load();
    std::uint64_t sample = m_previousSample.load();
    if (sample > completed) {
        sample = completed;
    }
    previous = sample;
    m_previousSample.store(completed);
    return completed;
}

std::string CTaskBase::GetStatusText() const {
    std::lock_guard<std::mutex> guard(m_textLock);
    return m_statusText;
}

int CTaskBase::OnTransferProgress(void* task, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<CTaskBase*>(task)->IsPausedOrCanceled() ? CURLE_ABORTED_BY_CALLBACK : 0;
}

bool CTaskBase::IsPausedOrCanceled() const {
    _TASKDOWNLOADSTATE state = m_state.load();
    return state == TDS_PAUSED || state == TDS_CANCELED;
}

bool CTaskBase::ChangeRunState(_TASKDOWNLOADSTATE state) {
    _TASKDOWNLOADSTATE current = m_state.load();
    do {
        // compare_exchange_weak reloads current on each failure, so this test is made again
        // against the newest state, and a cancel or pause stored between the load and the swap
        // still wins.
        if (current == TDS_CANCELED || (state == TDS_RUNNING && current == TDS_PAUSED)) {
            return false;
        }
    } while (!m_state.compare_exchange_weak(current, state));
    return true;
}

void CTaskBase::SetStatusText(std::string text) {
    std::lock_guard<std::mutex> guard(m_textLock);
    m_statusText = std::move(text);
}

void CTaskBase::ResetSizes(std::uint64_t size) {
    m_completedSize.store(size);
    m_previousSample.store(size);
}

CURL* CTaskBase::TransferHandle() {
    if (m_transfer == nullptr) {
        m_transfer = curl_easy_init();
    }
    return m_transfer;
}

bool CTaskBase::WatchStateBeforeRetry() const {
    const TransferTimings timings = GetTransferTimings();
    // The state is checked before each of retryWatchCount sleeps and once after the last, so a
    // pause or cancel ends the wait within one interval.
    for (int look = 0; look < timings.retryWatchCount; ++look) {
        if (IsPausedOrCanceled()) {
            return false;
        }
        SleepMilliseconds(timings.retryWatchIntervalMs);
    }
    return !IsPausedOrCanceled();
}
