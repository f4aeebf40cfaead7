/*
 * Adapts the process's transfer engine to ITaskEngine. Every member fetches the engine through
 * GetTotalTaskManager on each call instead of caching it. When that returns null, the member
 * answers 0, TDS_NONE or false, or does nothing. The texts the engine takes by non-const reference
 * are first copied into locals, while numbers and output references pass straight through. One
 * adapter object, built on first use, serves every caller.
 */
#include "client/ui/tasks/TaskEngine.h"

#include "engine/TotalTaskManager.h"
#include "engine/access/TotalTaskManagerAccess.h"

namespace {

// The engine takes its texts by non-const reference and leaves them as they are; the copies keep the
// callers' strings out of its reach.
class CProgramTaskEngine : public ITaskEngine {
public:
    bool IsTaskExist(const std::string& url, const std::string& dir, const std::string& name) override {
        // Fetched on each call, so a call made after the engine's tear-down sees null instead of a
        // pointer to a destroyed engine.
        TotalTaskManager* engine = GetTotalTaskManager();
        std::string u = url, d = dir, n = name;
        // With no engine the copies are still made but nothing is asked, and the answer is false,
        // as when no matching task exists.
        return engine != nullptr && engine->IsTaskExist(u, d, n);
    }
    std::uint32_t AddDLtask(const std::string& url, const std::string& tag, const std::string& dir,
                            const std::string& name, std::uint64_t totalSize, bool keepTempFile,
                            bool usePost) override {
        TotalTaskManager* engine = GetTotalTaskManager();
        std::string u = url, t = tag, d = dir, n = name;
        // 0 is the same answer the engine gives when it cannot add a task, so callers see one
        // failure value either way.
        return engine != nullptr ? engine->AddDLtask(u, t, d, n, totalSize, keepTempFile, usePost) : 0;
    }
    std::uint32_t AddCPtask(const std::string& srcPath, const std::string& dstPath,
                            const std::string& name) override {
        TotalTaskManager* engine = GetTotalTaskManager();
        std::string s = srcPath, d = dstPath, n = name;
        // The source and destination paths are copied like the other texts before the engine sees
        // them.
        return engine != nullptr ? engine->AddCPtask(s, d, n) : 0;
    }
    std::uint32_t AddUploadtask(const std::string& url, const std::string& initBody, const std::string& dir,
                                const std::string& name, const std::string& token, const std::string& userId,
                                const std::string& appId, const std::string& serialNumber,
                                std::uint64_t totalSize) override {
        TotalTaskManager* engine = GetTotalTaskManager();
        std::string u = url, b = initBody, d = dir, n = name;
        return engine != nullptr
                   ? engine->AddUploadtask(u, b, d, n, token, userId, appId, serialNumber, totalSize)
                   : 0;
    }
    void PauseTask(std::uint32_t id) override {
        // Pause, continue and cancel on a missing engine are dropped, and the caller gets no sign
        // of it.
        if (TotalTaskManager* engine = GetTotalTaskManager()) {
            engine->PauseTask(id);
        }
    }
    void ContineTask(std::uint32_t id) override {
        if (TotalTaskManager* engine = GetTotalTaskManager()) {
            engine->ContineTask(id);
        }
    }
    void CancelTask(std::uint32_t id) override {
        if (TotalTaskManager* engine = GetTotalTaskManager()) {
            engine->CancelTask(id);
        }
    }
    _TASKDOWNLOADSTATE GetTaskState(std::uint32_t id, std::uint32_t& errCode, std::string& text) override {
        TotalTaskManager* engine = GetTotalTaskManager();
        // Without an engine, errCode and text keep the caller's values, just as for an unknown id.
        return engine != nullptr ? engine->GetTaskState(id, errCode, text) : TDS_NONE;
    }
    bool GetTaskSizeInfo(std::uint32_t id, std::uint64_t& total, std::uint64_t& completed,
                         std::uint64_t& previous) override {
        TotalTaskManager* engine = GetTotalTaskManager();
        // Without an engine the answer matches an unknown id: false, with the three sizes
        // untouched.
        return engine != nullptr && engine->GetTaskSizeInfo(id, total, completed, previous);
    }
    bool NeedReqPreSuccess(std::uint32_t id) override {
        TotalTaskManager* engine = GetTotalTaskManager();
        // False without an engine, so no upload reaches its pre-success step after tear-down.
        return engine != nullptr && engine->NeedReqPreSuccess(id);
    }
    bool GetTaskRefreshInfo(std::uint32_t id, std::string& fileSid, std::string& fileUid,
                            std::string& finishedFlag) override {
        TotalTaskManager* engine = GetTotalTaskManager();
        // Without an engine, the three outputs keep the caller's values and the answer is false.
        return engine != nullptr && engine->GetTaskRefreshInfo(id, fileSid, fileUid, finishedFlag);
    }
    void SetTaskStatus(std::uint32_t id, _TASKDOWNLOADSTATE state, const std::string& text) override {
        if (TotalTaskManager* engine = GetTotalTaskManager()) {
            // A status set after tear-down is dropped, so an upload's completion result may go
            // nowhere.
            engine->SetTaskStatus(id, state, text);
        }
    }
};

}  // namespace

ITaskEngine& GetProgramTaskEngine() {
    // A function-local static, initialised once even when first calls come at the same time. It
    // holds no state of its own, since every call looks the engine up again.
    static CProgramTaskEngine engine;
    return engine;
}
