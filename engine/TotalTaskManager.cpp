/*
 * Keeps the tasks in an intrusive list in the order they were added, plus an id index, both
 * guarded by m_tableLock, which is also each task's text lock. Five loops run on the thread pool
 * and block on a counting semaphore; each add, continue or cancel releases one permit, and each
 * permit lets one loop delete one unheld cancelled task or run one waiting task to its end. A
 * nonzero hold count marks a task a loop is running; such a task is deleted only by FinishRun once
 * its run returns.
 */
#include "engine/TotalTaskManager.h"

#include <climits>
#include <vector>

#include "common/Trace.h"
#include "engine/SingleCopyTask.h"
#include "engine/SingleDownLoadTask.h"
#include "engine/SingleUploadTask.h"
#include "engine/TaskBase.h"
#include "engine/ThreadPool.h"
#include "platform/Sync.h"

namespace {

// The number of loops queued on the pool, so the most tasks that run at once, and the number of
// permits the destructor releases so each loop wakes and leaves.
constexpr int kWorkerLoops = 5;

CTaskBase* TaskOfLinks(stListLinks* links) {
    return static_cast<stTaskLinks*>(links)->task;
}

// Each space becomes '+', so "a b" is kept as "a+b"; IsTaskExist normalises the URL it is given
// the same way before comparing.
std::string WithBlanksAsPlus(std::string url) {
    for (char& character : url) {
        if (character == ' ') {
            character = '+';
        }
    }
    return url;
}

}  // namespace

TotalTaskManager::TotalTaskManager() {
    curl_global_init(CURL_GLOBAL_ALL);
    ListInit(&m_tasks);
    // Unbounded, so that no wake-up is lost however many tasks wait at once.
    m_wake = new Semaphore(0, LONG_MAX);
    m_pool = ThreadPoolCreate();
    if (m_pool != nullptr) {
        for (int loop = 0; loop < kWorkerLoops; ++loop) {
            ThreadPoolQueueWork(m_pool, &TotalTaskManager::WorkerLoop, this);
        }
    }
}

TotalTaskManager::~TotalTaskManager() {
    // Set before the permits are released so that each loop that wakes sees it and leaves.
    m_stopping.store(true);
    SignalWorkers(kWorkerLoops);
    std::vector<CTaskBase*> unheld;
    {
        std::lock_guard<std::mutex> guard(m_tableLock);
        while (stListLinks* links = ListPopFront(&m_tasks)) {
            CTaskBase* task = TaskOfLinks(links);
            task->m_inTable = false;
            // A held task is still being run; with m_inTable cleared, FinishRun deletes it when
            // its run returns.
            if (task->m_holdCount.load() != 0) {
                OutputDebugFormat("Found Task[%s] is still locked, just leave it.", task->GetName().c_str());
            } else {
                unheld.push_back(task);
            }
        }
        m_index.clear();
    }
    for (CTaskBase* task : unheld) {
        delete task;
    }
    // Waits until every loop has returned, which for a loop in the middle of a run means after
    // that run's FinishRun.
    ThreadPoolDestroy(m_pool);
    delete m_wake;
}

std::uint32_t TotalTaskManager::AddDLtask(std::string& url, std::string& tag, std::string& dir,
                                          std::string& name, std::uint64_t totalSize, bool keepTempFile,
                                          bool usePost) {
    std::uint32_t id = ++m_idCounter;
    return AppendTask(new SingleDownLoadTask(m_tableLock, id, WithBlanksAsPlus(url), tag, dir, name,
                                             totalSize, keepTempFile, usePost));
}

std::uint32_t TotalTaskManager::AddCPtask(std::string& srcPath, std::string& dstPath, std::string& name) {
    std::uint32_t id = ++m_idCounter;
    return AppendTask(new SingleCopyTask(m_tableLock, id, srcPath, dstPath, name));
}

std::uint32_t TotalTaskManager::AddUploadtask(std::string& url, std::string& initBody, std::string& dir,
                                              std::string& name, std::string token, std::string userId,
                                              std::string appId, std::string serialNumber,
                                              std::uint64_t totalSize) {
    std::uint32_t id = ++m_idCounter;
    auto* task = new SingleUploadTask(m_tableLock, id, url, initBody, dir, name, totalSize);
    task->SetHeader("token", std::move(token));
    task->SetHeader("userId", std::move(userId));
    task->SetHeader("appId", std::move(appId));
    task->SetHeader("serialNumber", std::move(serialNumber));
    return AppendTask(task);
}

std::uint32_t TotalTaskManager::AppendTask(CTaskBase* task) {
    {
        std::lock_guard<std::mutex> guard(m_tableLock);
        // Appended at the back, so the scan in TakeNextLocked reaches older tasks first.
        ListPushBack(&m_tasks, &task->m_links);
        m_index.emplace(task->Id(), task);
    }
    SignalWorkers(1);
    return task->Id();
}

void TotalTaskManager::PauseTask(std::uint32_t id) {
    std::lock_guard<std::mutex> guard(m_tableLock);
    CTaskBase* task = FindLocked(id);
    if (task != nullptr && task->State() != TDS_CANCELED) {
        // No permit is released: a running task notices the pause through its own state checks,
        // and a paused task is not taken by a worker.
        task->m_state.store(TDS_PAUSED);
        task->m_statusText.clear();
        task->m_reportFlag = true;
    }
}

void TotalTaskManager::ContineTask(std::uint32_t id) {
    {
        std::lock_guard<std::mutex> guard(m_tableLock);
        CTaskBase* task = FindLocked(id);
        if (task == nullptr) {
            return;
        }
        // A held task's run has not returned yet; it is left as it is, so it cannot become waiting
        // while still running.
        if (task->m_holdCount.load() != 0) {
            OutputDebugFormat("点的累不累，休息一下吧!");
        } else if (task->State() != TDS_CANCELED) {
            task->m_state.store(TDS_WAITING);
            task->m_statusText.clear();
            task->m_reportFlag = true;
        }
    }
    SignalWorkers(1);
}

void TotalTaskManager::CancelTask(std::uint32_t id) {
    {
        std::lock_guard<std::mutex> guard(m_tableLock);
        CTaskBase* task = FindLocked(id);
        if (task == nullptr) {
            return;
        }
        // Stored whether or not a worker holds the task: a held task is deleted by FinishRun, an
        // unheld one by the loop this permit wakes.
        task->m_state.store(TDS_CANCELED);
        task->m_statusText.clear();
        task->m_reportFlag = true;
    }
    SignalWorkers(1);
}

bool TotalTaskManager::GetTaskPathInfo(std::uint32_t id, std::string& dir, std::string& name) {
    std::lock_guard<std::mutex> guard(m_tableLock);
    CTaskBase* task = FindLocked(id);
    if (task == nullptr) {
        return false;
    }
    dir = task->GetPath();
    name = task->GetName();
    return true;
}

bool TotalTaskManager::GetTaskRefreshInfo(std::uint32_t id, std::string& fileSid, std::string& fileUid,
                                          std::string& finishedFlag) {
    std::lock_guard<std::mutex> guard(m_tableLock);
    CTaskBase* task = FindLocked(id);
    // GetRefreshInfo runs with the table lock held, as its override expects; the base version
    // returns false.
    return task != nullptr && task->GetRefreshInfo(fileSid, fileUid, finishedFlag);
}

bool TotalTaskManager::NeedReqPreSuccess(std::uint32_t id) {
    std::lock_guard<std::mutex> guard(m_tableLock);
    CTaskBase* task = FindLocked(id);
    if (task == nullptr || task->State() != TDS_PRESUCCESS || !task->m_reportFlag) {
        return false;
    }
    // Cleared so that only the first query after the task reaches TDS_PRESUCCESS answers true;
    // SetTaskStatus leaves it clear when it sets TDS_PRESUCCESS and sets it for any other state.
    task->m_reportFlag = false;
    return true;
}

void TotalTaskManager::SetTaskStatus(std::uint32_t id, _TASKDOWNLOADSTATE state, std::string text) {
    std::lock_guard<std::mutex> guard(m_tableLock);
    CTaskBase* task = FindLocked(id);
    if (task == nullptr || task->State() == TDS_CANCELED) {
        return;
    }
    task->m_state.store(state);
    task->m_statusText = std::move(text);
    if (state != TDS_PRESUCCESS) {
        task->m_reportFlag = true;
    }
}

_TASKDOWNLOADSTATE TotalTaskManager::GetTaskState(std::uint32_t id, std::uint32_t& errCode,
                                                  std::string& text) {
    std::lock_guard<std::mutex> guard(m_tableLock);
    CTaskBase* task = FindLocked(id);
    if (task == nullptr) {
        return TDS_NONE;
    }
    errCode = task->ErrorCode();
    text = task->m_statusText;
    return task->State();
}

bool TotalTaskManager::GetTaskSizeInfo(std::uint32_t id, std::uint64_t& total, std::uint64_t& completed,
                                       std::uint64_t& previous) {
    std::lock_guard<std::mutex> guard(m_tableLock);
    CTaskBase* task = FindLocked(id);
    if (task == nullptr) {
        return false;
    }
    total = task->TotalSize();
    // Also moves the previous sample to the current size, so each call reports progress since the
    // last one.
    completed = task->GetCompletedSize(previous);
    return true;
}

bool TotalTaskManager::IsTaskExist(std::string& url, std::string& dir, std::string& name) {
    const std::string wanted = WithBlanksAsPlus(url);
    std::lock_guard<std::mutex> guard(m_tableLock);
    for (stListLinks* links = m_tasks.next; links != &m_tasks; links = links->next) {
        CTaskBase* task = TaskOfLinks(links);
        // Matches by normalised URL or by the same name and directory; only completed tasks are
        // passed over, so paused, failed or cancelled ones still count as existing.
        bool matches = task->GetUrl() == wanted || (task->GetName() == name && task->GetPath() == dir);
        if (matches && task->State() != TDS_COMPLETED) {
            OutputDebugFormat("TotalTaskManager::IsTaskExist fount task exist,filepath[%s],filename[%s].",
                              dir.c_str(), name.c_str());
            return true;
        }
    }
    return false;
}

bool TotalTaskManager::IsStopping() {
    return m_stopping.load();
}

int TotalTaskManager::WorkerLoop(void* manager) {
    auto* self = static_cast<TotalTaskManager*>(manager);
    // Each permit wakes one loop for one pass; a false return from Wait ends the loop.
    while (self->m_wake->Wait(-1)) {
        if (self->m_stopping.load()) {
            break;
        }
        self->RunOneWake();
    }
    return 0;
}

// One wake handles at most one task: it deletes the first cancelled task that no worker holds, or runs
// the first waiting one.
void TotalTaskManager::RunOneWake() {
    CTaskBase* canceled = nullptr;
    CTaskBase* taken = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_tableLock);
        taken = TakeNextLocked(canceled);
    }
    // The cancelled task was unlinked under the lock, so it is deleted after the lock is left, and
    // this wake runs nothing else.
    if (canceled != nullptr) {
        OutputDebugFormat("Task[%s] has been canceled by user before it start.", canceled->GetName().c_str());
        delete canceled;
        return;
    }
    if (taken != nullptr) {
        // The whole run happens here, on this pool thread; StartTask's result is not used, and
        // FinishRun reads the state the run left.
        taken->StartTask();
        FinishRun(taken);
    }
}

CTaskBase* TotalTaskManager::TakeNextLocked(CTaskBase*& canceled) {
    // Whichever unheld cancelled or waiting task comes first in the list is taken, held ones
    // skipped: with cancelled A before waiting B, one permit deletes A and B needs another.
    for (stListLinks* links = m_tasks.next; links != &m_tasks; links = links->next) {
        CTaskBase* task = TaskOfLinks(links);
        if (task->m_holdCount.load() != 0) {
            continue;
        }
        if (task->State() == TDS_CANCELED) {
            UnlinkLocked(task);
            canceled = task;
            return nullptr;
        }
        if (task->State() == TDS_WAITING) {
            // Running state and the hold are set under the lock, so no other loop takes the task
            // and ContineTask refuses it until FinishRun releases it.
            task->m_state.store(TDS_RUNNING);
            task->m_statusText.clear();
            task->m_reportFlag = true;
            task->m_holdCount.fetch_add(1);
            task->m_holdingThread = std::this_thread::get_id();
            return task;
        }
    }
    return nullptr;
}

// After a run: a cancelled task leaves the table and is deleted; any other keeps its state and is
// released. The check and the release happen under the lock, so a cancel that comes later finds the
// task released and its signal lets a worker delete it. A task that the destructor took off the table
// while it ran is deleted here.
void TotalTaskManager::FinishRun(CTaskBase* task) {
    bool canceled = false;
    bool orphaned = false;
    {
        std::lock_guard<std::mutex> guard(m_tableLock);
        // A cleared m_inTable means the destructor already took the task off the list, so it is
        // deleted without touching the table.
        orphaned = !task->m_inTable;
        if (!orphaned && task->State() == TDS_CANCELED) {
            UnlinkLocked(task);
            canceled = true;
        } else if (!orphaned) {
            task->m_holdingThread = std::thread::id();
            task->m_holdCount.fetch_sub(1);
        }
    }
    if (canceled) {
        OutputDebugFormat("Task[%s] has been canceled by user when it is downloading.",
                          task->GetName().c_str());
    }
    if (canceled || orphaned) {
        delete task;
    }
}

CTaskBase* TotalTaskManager::FindLocked(std::uint32_t id) const {
    auto found = m_index.find(id);
    return found == m_index.end() ? nullptr : found->second;
}

void TotalTaskManager::UnlinkLocked(CTaskBase* task) {
    ListRemove(&task->m_links);
    m_index.erase(task->Id());
    task->m_inTable = false;
}

void TotalTaskManager::SignalWorkers(long count) {
    m_wake->Release(count);
}
