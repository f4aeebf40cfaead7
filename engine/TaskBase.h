#pragma once
// Base of the engine's download, upload and copy tasks: identity, paths, sizes, the state shared with
// the task table, and the libcurl progress function that stops a transfer on pause or cancel.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "engine/IntrusiveList.h"
#include "engine/TaskTypes.h"

#include <curl/curl.h>

class CTaskBase;

// The links of a task in the task table's list, with the task they belong to.
struct stTaskLinks : stListLinks {
    CTaskBase* task = nullptr;
};

class CTaskBase {
public:
    // textLock guards the status text and the texts a run hands to callers; the task table passes its
    // own lock so that its reads and the run's writes never overlap.
    CTaskBase(std::mutex& textLock, std::uint32_t id, _TASKTYPE kind, std::string url, std::string dir,
              std::string name, std::uint64_t totalSize);
    virtual ~CTaskBase();
    CTaskBase(const CTaskBase&) = delete;
    CTaskBase& operator=(const CTaskBase&) = delete;

    virtual int StartTask();
    virtual int Pause();
    virtual int Cancel();
    virtual bool GetRefreshInfo(std::string& fileSid, std::string& fileUid, std::string& finishedFlag);
    virtual std::uint64_t GetCompletedSize(std::uint64_t& previous);

    std::string GetStatusText() const;
    std::string GetUrl() const { return m_url; }
    std::string GetPath() const { return m_dir; }
    std::string GetName() const { return m_name; }

    // libcurl transfer-info function: aborts the transfer (42) once the task is paused or cancelled.
    static int OnTransferProgress(void* task, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    std::uint32_t Id() const { return m_id; }
    _TASKTYPE Kind() const { return m_kind; }
    _TASKDOWNLOADSTATE State() const { return m_state.load(); }
    bool IsPausedOrCanceled() const;
    std::uint32_t ErrorCode() const { return m_errorCode.load(); }
    std::uint64_t TotalSize() const { return m_totalSize.load(); }
    std::uint64_t CompletedSize() const { return m_completedSize.load(); }

protected:
    friend class TotalTaskManager;

    // A run's own state change: never replaces a cancel, and never turns a pause back into running.
    bool ChangeRunState(_TASKDOWNLOADSTATE state);
    // Ends the run in TDS_FAILED unless the task was cancelled.
    void FailRun() { ChangeRunState(TDS_FAILED); }
    void SetStatusText(std::string text);
    // Watches the state between failed attempts (the retry pause); false once paused or cancelled.
    bool WatchStateBeforeRetry() const;
    void SetErrorCode(std::uint32_t code) { m_errorCode.store(code); }
    void SetTotalSize(std::uint64_t size) { m_totalSize.store(size); }
    void SetCompletedSize(std::uint64_t size) { m_completedSize.store(size); }
    void AddCompletedSize(std::uint64_t bytes) { m_completedSize.fetch_add(bytes); }
    // Sets completed size and previous sample together (a run that resumes from a known length).
    void ResetSizes(std::uint64_t size);
    // The task's transfer handle, made on first use and reused for every attempt; null when libcurl
    // cannot make one.
    CURL* TransferHandle();
    std::mutex& TextLock() { return m_textLock; }

    std::atomic<std::uint32_t> m_retryCount{0};

private:
    // Fields the task table changes under its lock.
    stTaskLinks m_links;
    bool m_reportFlag = true;
    std::atomic<int> m_holdCount{0};
    std::thread::id m_holdingThread;
    bool m_inTable = true;

    std::mutex& m_textLock;
    std::atomic<_TASKDOWNLOADSTATE> m_state{TDS_WAITING};
    CURL* m_transfer = nullptr;
    const std::uint32_t m_id;
    const std::string m_url;
    const std::string m_dir;
    const std::string m_name;
    std::atomic<std::uint64_t> m_totalSize;
    std::atomic<std::uint32_t> m_errorCode{0};
    std::string m_statusText;
    const _TASKTYPE m_kind;
    std::atomic<std::uint64_t> m_completedSize{0};
    std::atomic<std::uint64_t> m_previousSample{0};
};
