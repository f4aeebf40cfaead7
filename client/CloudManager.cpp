/*
 * Runs the cloud manager's worker. A post puts an operation in the queue and sets the command
 * event; Run wakes on the command or stop event, drains the queue and hands each operation to
 * DoOperationWork with the file opener, bracketed by the listener's begin and end calls. After
 * StopForClose sets the closing flag, only confirmed changes are still worked.
 */
#include "client/CloudManager.h"

#include "Modules/CloudTree.h"
#include "client/OperationWork.h"
#include "common/Log.h"

CCloudManager* g_pCloudManager = nullptr;

CCloudManager::CCloudManager(std::unique_ptr<IFileOpener> opener) : m_opener(std::move(opener)) {}

CCloudManager::~CCloudManager() {
    // The worker is stopped and joined before the cached root is replaced, so the root is let go
    // only after the worker has ended.
    Stop();
    Join();
    ReplaceCachedRoot(nullptr);
}

void CCloudManager::PostTaskCommond(CUIOperation operation) {
    CLOUD_LOG << "CCloudManager Post new task command,taskType:" << operation.GetKind();
    m_queue.Push(std::move(operation));
    // The event is auto-reset, so several posts may wake the worker only once; ProcessCommands
    // pops until the queue reports empty, so no posted operation is left behind.
    m_commandEvent.Set();
}

void CCloudManager::Stop() {
    m_stopEvent.Set();
    CThreadBase::Stop();
}

void CCloudManager::StopForClose() {
    // The flag is set before the stop so that a drain already in progress drops the unconfirmed
    // operations it has not reached yet.
    m_closing = true;
    Stop();
}

bool CCloudManager::IsConfirmedChange(int kind) {
    switch (kind) {
        case UIOP_MAKEDIR:
        case UIOP_REMOVE:
        case UIOP_RENAME:
        case UIOP_MOVE:
        case UIOP_UPLOADSYNC:
        case UIOP_CANCELSHARE:
            return true;
        default:
            return false;
    }
}

bool CCloudManager::IsInCloudTree(const CCloudResource* resource, const CloudFolderPtr& folder) const {
    return IsResourceInTree(resource, folder);
}

CloudResourcePtr CCloudManager::FindResourceById(const std::string& resourceId,
                                                 const CloudFolderPtr& folder) const {
    return FindResourceInTree(resourceId, folder);
}

void CCloudManager::Run() {
    // The command event comes first: a command signalled together with the stop is served before it.
    while (WaitAny({&m_commandEvent, &m_stopEvent}) == 0) {
        ProcessCommands();
    }
}

void CCloudManager::ProcessCommands() {
    CUIOperation operation;
    std::size_t count = 0;
    for (;;) {
        // Results other than empty or popped are passed over, and the loop pops again.
        const int popped = m_queue.Pop(operation, count);
        if (popped == CTaskCommandQueue::kQueueEmpty) {
            return;
        }
        if (popped == CTaskCommandQueue::kQueuePopped) {
            HandleOperation(operation);
        }
    }
}

void CCloudManager::HandleOperation(CUIOperation& operation) {
    if (m_closing && !IsConfirmedChange(operation.GetKind())) {
        CLOUD_LOG << "CCloudManager drops task command on close,taskType:" << operation.GetKind();
        operation.Release();
        return;
    }
    IOperateListener* listener = operation.GetListener();
    // Begin is reported only for operations that ask for notice; end is reported to every
    // listener, and the records are then left to it.
    if (listener != nullptr && operation.GetNotify()) {
        listener->OnOperateBegin(operation.GetKind());
    }
    DoOperationWork(operation, OperationContext{*m_opener});
    if (listener != nullptr) {
        listener->OnOperateEnd(&operation);
    } else {
        // Nobody else holds these records.
        operation.Release();
    }
}
