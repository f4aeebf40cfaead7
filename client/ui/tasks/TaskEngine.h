#pragma once
// The transfer engine as the task window uses it: the members of TotalTaskManager (engine/) that rows,
// lists and the main window's results call, with the engine's names and meaning. The program uses the
// adapter over its one engine (GetProgramTaskEngine); tests give the window a scripted engine instead.
// Every call comes from the user-interface thread.
#include <cstdint>
#include <string>

#include "engine/TaskTypes.h"

class ITaskEngine {
public:
    virtual ~ITaskEngine() = default;

    // True when a task other than a completed one downloads the address (blanks read as "+") or into the
    // same folder and name.
    virtual bool IsTaskExist(const std::string& url, const std::string& dir, const std::string& name) = 0;
    // Adds a task and answers its id (0 when none could be added).
    virtual std::uint32_t AddDLtask(const std::string& url, const std::string& tag, const std::string& dir,
                                    const std::string& name, std::uint64_t totalSize, bool keepTempFile,
                                    bool usePost) = 0;
    virtual std::uint32_t AddCPtask(const std::string& srcPath, const std::string& dstPath,
                                    const std::string& name) = 0;
    virtual std::uint32_t AddUploadtask(const std::string& url, const std::string& initBody,
                                        const std::string& dir, const std::string& name,
                                        const std::string& token, const std::string& userId,
                                        const std::string& appId, const std::string& serialNumber,
                                        std::uint64_t totalSize) = 0;

    virtual void PauseTask(std::uint32_t id) = 0;
    virtual void ContineTask(std::uint32_t id) = 0;
    virtual void CancelTask(std::uint32_t id) = 0;

    // The state, error code and status text; TDS_NONE with the outputs untouched for an unknown id.
    virtual _TASKDOWNLOADSTATE GetTaskState(std::uint32_t id, std::uint32_t& errCode, std::string& text) = 0;
    // Total, completed and the completed size of the previous call; false, untouched, for an unknown id.
    virtual bool GetTaskSizeInfo(std::uint32_t id, std::uint64_t& total, std::uint64_t& completed,
                                 std::uint64_t& previous) = 0;
    // Uploads: true once per arrival in TDS_PRESUCCESS; then the server's file sid, file uid and finished
    // flag; the completion's result ends the task with SetTaskStatus.
    virtual bool NeedReqPreSuccess(std::uint32_t id) = 0;
    virtual bool GetTaskRefreshInfo(std::uint32_t id, std::string& fileSid, std::string& fileUid,
                                    std::string& finishedFlag) = 0;
    virtual void SetTaskStatus(std::uint32_t id, _TASKDOWNLOADSTATE state, const std::string& text) = 0;
};

// The adapter over the process's one engine (engine/access/TotalTaskManagerAccess.h), built on first
// use. Once the engine has been destroyed at tear-down, adds answer 0, polls TDS_NONE or false, and the
// other calls do nothing.
ITaskEngine& GetProgramTaskEngine();
