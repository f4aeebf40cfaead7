#pragma once
// CCloudManager: where the user interface hands work to the service layer. Windows post operations
// (Modules/UIOperation.h) from any thread; one worker thread drains the queue in posting order, does the
// work of each operation's kind (client/OperationWork.h) and tells the operation's listener.
//
// Life: operations posted before Start wait in the queue and run, in order, once the worker starts. Stop
// ends the worker after the drain in progress and after every operation posted before the stop. The
// destructor stops and joins the worker, so no listener is called once it has returned; operations that
// never ran are dropped without callbacks and their records are released. An operation that names no
// listener has its records released by the worker after the work.
//
// Threads: the worker changes the cloud tree only inside the service calls and replaces the cached root
// only after a root listing succeeded (docs/threading.md). The tree searches below may run on any thread.
#include <atomic>
#include <memory>
#include <string>

#include "Modules/CloudFolder.h"
#include "Modules/UIOperation.h"
#include "client/FileOpener.h"
#include "client/TaskCommandQueue.h"
#include "platform/Sync.h"
#include "platform/ThreadBase.h"

class CCloudManager : public CThreadBase {
public:
    // Complete local copies are opened through the opener.
    explicit CCloudManager(std::unique_ptr<IFileOpener> opener);
    // Stops and joins the worker, releases what is still queued and lets go of the cached root.
    ~CCloudManager() override;

    // Queues a copy of the operation and wakes the worker. Any thread.
    void PostTaskCommond(CUIOperation operation);
    // Asks the worker to end once the operations posted so far have run.
    void Stop() override;
    // The stop of a closing window: operations that only read or set up transfers and have not started
    // yet (listings, downloads, uploads, opens, searches, new shares) are dropped with their records; the
    // changes the user confirmed (new folder, delete, rename, move, upload completion, share cancel) still
    // run. The caller joins the worker afterwards.
    void StopForClose();
    // True for the kinds that StopForClose still runs.
    static bool IsConfirmedChange(int kind);

    // True when the resource is the folder or lies below it (pointer identity); a null folder means the
    // cached root, and without one the answer is false.
    bool IsInCloudTree(const CCloudResource* resource, const CloudFolderPtr& folder = nullptr) const;
    // The folder itself or the first node below it whose id equals the id; null for an empty id or when
    // nothing matches. A null folder means the cached root.
    CloudResourcePtr FindResourceById(const std::string& resourceId,
                                      const CloudFolderPtr& folder = nullptr) const;

protected:
    void Run() override;

private:
    void ProcessCommands();
    void HandleOperation(CUIOperation& operation);

    CTaskCommandQueue m_queue;
    Event m_stopEvent{false, false};     // auto-reset
    Event m_commandEvent{false, false};  // auto-reset, set by every post
    std::unique_ptr<IFileOpener> m_opener;
    std::atomic<bool> m_closing{false};
};

// The process's one cloud manager: created by the program entry before the sign-in window, deleted after
// the message loop.
extern CCloudManager* g_pCloudManager;
