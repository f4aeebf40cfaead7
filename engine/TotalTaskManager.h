#pragma once
// The transfer engine's task table, the only class the TransferEngine library exports. It runs download,
// upload and local-copy tasks on five workers of its own and answers polls for their state and sizes;
// it never calls back. Callers steer tasks by the id that the Add operations hand out.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/IntrusiveList.h"
#include "engine/TaskTypes.h"

#define TRANSFER_ENGINE_API __attribute__((visibility("default")))

class CTaskBase;
class Semaphore;
struct stThreadPool;

class TRANSFER_ENGINE_API TotalTaskManager {
public:
    TotalTaskManager();
    ~TotalTaskManager();
    TotalTaskManager(const TotalTaskManager&) = delete;
    TotalTaskManager& operator=(const TotalTaskManager&) = delete;

    // Adds a download of url into dir + name (through dir + name + ".tmp"). The tag is stored only.
    // Blanks in the url are sent as "+", as IsTaskExist compares it.
    std::uint32_t AddDLtask(std::string& url, std::string& tag, std::string& dir, std::string& name,
                            std::uint64_t totalSize, bool keepTempFile, bool usePost);
    // Adds a copy of srcPath to dstPath (the full destination path); name is used by lookups and logs.
    std::uint32_t AddCPtask(std::string& srcPath, std::string& dstPath, std::string& name);
    // Adds an upload of dir + name to the https address url in 1 MiB chunks; initBody is the upload
    // initialisation body, sent again to renew the token.
    std::uint32_t AddUploadtask(std::string& url, std::string& initBody, std::string& dir, std::string& name,
                                std::string token, std::string userId, std::string appId,
                                std::string serialNumber, std::uint64_t totalSize);

    void PauseTask(std::uint32_t id);
    void ContineTask(std::uint32_t id);
    void CancelTask(std::uint32_t id);

    bool GetTaskPathInfo(std::uint32_t id, std::string& dir, std::string& name);
    bool GetTaskRefreshInfo(std::uint32_t id, std::string& fileSid, std::string& fileUid,
                            std::string& finishedFlag);
    // True once per arrival of the task in TDS_PRESUCCESS.
    bool NeedReqPreSuccess(std::uint32_t id);
    void SetTaskStatus(std::uint32_t id, _TASKDOWNLOADSTATE state, std::string text);
    // TDS_NONE, outputs untouched, when no task has the id.
    _TASKDOWNLOADSTATE GetTaskState(std::uint32_t id, std::uint32_t& errCode, std::string& text);
    // False, outputs untouched, when no task has the id.
    bool GetTaskSizeInfo(std::uint32_t id, std::uint64_t& total, std::uint64_t& completed,
                         std::uint64_t& previous);
    // True when a task other than a completed one has the url (blanks read as "+") or the same dir and
    // name. The caller's strings are left as they are.
    bool IsTaskExist(std::string& url, std::string& dir, std::string& name);
    bool IsStopping();

private:
    static int WorkerLoop(void* manager);
    void RunOneWake();
    std::uint32_t AppendTask(CTaskBase* task);
    CTaskBase* FindLocked(std::uint32_t id) const;
    CTaskBase* TakeNextLocked(CTaskBase*& canceled);
    void UnlinkLocked(CTaskBase* task);
    void FinishRun(CTaskBase* task);
    void SignalWorkers(long count);

    Semaphore* m_wake;
    std::mutex m_tableLock;
    stListLinks m_tasks;
    std::unordered_map<std::uint32_t, CTaskBase*> m_index;
    std::atomic<std::uint32_t> m_idCounter{0};
    stThreadPool* m_pool = nullptr;
    std::atomic<bool> m_stopping{false};
};
