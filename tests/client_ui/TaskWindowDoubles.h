#pragma once
// Stand-ins for what the task window talks to: a scripted transfer engine that keeps the real engine's
// rules (ids from 1, "previous" is the completed size of the previous size query, pre-success answered
// once per arrival, unknown ids leave outputs alone), a shell that records what it was asked to open or
// show, and a main window that records the calls the task window makes on it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "client/ui/tasks/TaskEngine.h"
#include "client/ui/tasks/TaskShell.h"
#include "client/ui/tasks/TaskWindowOwner.h"

namespace client_ui_test {

struct FakeTask {
    int kind = TT_DOWNLOAD;
    // What the add received.
    std::string url, tag, dir, name, token, userId, appId, serialNumber;
    std::uint64_t addedSize = 0;
    bool keepTempFile = false;
    bool usePost = false;
    // What the polls answer; set by the test.
    _TASKDOWNLOADSTATE state = TDS_WAITING;
    std::uint32_t errCode = 0;
    std::string text;
    std::uint64_t total = 0;
    std::uint64_t completed = 0;
    std::string fileSid, fileUid, finishedFlag;
    // Kept as the engine keeps them.
    std::uint64_t reported = 0;       // completed size handed out by the last size query
    bool preSuccessAnswered = false;  // NeedReqPreSuccess answered true for this arrival
};

class FakeTaskEngine : public ITaskEngine {
public:
    std::map<std::uint32_t, FakeTask> tasks;
    std::vector<std::string> calls;  // "pause:<id>", "continue:<id>", "cancel:<id>", "status:<id>:<state>"
    int stateQueries = 0;
    bool refuseAdds = false;  // adds answer 0, as an engine that is gone

    FakeTask& Task(std::uint32_t id) { return tasks.at(id); }
    // Moves a task to a state; a new arrival in TDS_PRESUCCESS may be answered again.
    void Set(std::uint32_t id, _TASKDOWNLOADSTATE state, std::uint64_t total, std::uint64_t completed) {
        FakeTask& task = Task(id);
        if (state == TDS_PRESUCCESS && task.state != TDS_PRESUCCESS) {
            task.preSuccessAnswered = false;
        }
        task.state = state;
        task.total = total;
        task.completed = completed;
    }
    void Forget(std::uint32_t id) { tasks.erase(id); }
    std::uint32_t LastId() const { return m_counter; }

    bool IsTaskExist(const std::string& url, const std::string& dir, const std::string& name) override {
        for (const auto& [id, task] : tasks) {
            if (task.state != TDS_COMPLETED && task.kind == TT_DOWNLOAD &&
                (task.url == url || (task.dir == dir && task.name == name))) {
                return true;
            }
        }
        return false;
    }
    std::uint32_t AddDLtask(const std::string& url, const std::string& tag, const std::string& dir,
                            const std::string& name, std::uint64_t totalSize, bool keepTempFile,
                            bool usePost) override {
        FakeTask task;
        task.kind = TT_DOWNLOAD;
        task.url = url;
        task.tag = tag;
        task.dir = dir;
        task.name = name;
        task.addedSize = totalSize;
        task.total = totalSize;
        task.keepTempFile = keepTempFile;
        task.usePost = usePost;
        return Add(task);
    }
    std::uint32_t AddCPtask(const std::string& srcPath, const std::string& dstPath,
                            const std::string& name) override {
        FakeTask task;
        task.kind = TT_COPY;
        task.url = srcPath;
        task.dir = dstPath;
        task.name = name;
        return Add(task);
    }
    std::uint32_t AddUploadtask(const std::string& url, const std::string& initBody, const std::string& dir,
                                const std::string& name, const std::string& token, const std::string& userId,
                                const std::string& appId, const std::string& serialNumber,
                                std::uint64_t totalSize) override {
        FakeTask task;
        task.kind = TT_UPLOAD;
        task.url = url;
        task.tag = initBody;
        task.dir = dir;
        task.name = name;
        task.token = token;
        task.userId = userId;
        task.appId = appId;
        task.serialNumber = serialNumber;
        task.addedSize = totalSize;
        task.total = totalSize;
        return Add(task);
    }
    void PauseTask(std::uint32_t id) override { calls.push_back("pause:" + std::to_string(id)); }
    void ContineTask(std::uint32_t id) override { calls.push_back("continue:" + std::to_string(id)); }
    // The engine deletes a cancelled task soon after; here at once.
    void CancelTask(std::uint32_t id) override {
        calls.push_back("cancel:" + std::to_string(id));
        tasks.erase(id);
    }
    _TASKDOWNLOADSTATE GetTaskState(std::uint32_t id, std::uint32_t& errCode, std::string& text) override {
        ++stateQueries;
        auto it = tasks.find(id);
        if (it == tasks.end()) {
            return TDS_NONE;
        }
        errCode = it->second.errCode;
        text = it->second.text;
        return it->second.state;
    }
    bool GetTaskSizeInfo(std::uint32_t id, std::uint64_t& total, std::uint64_t& completed,
                         std::uint64_t& previous) override {
        auto it = tasks.find(id);
        if (it == tasks.end()) {
            return false;
        }
        total = it->second.total;
        completed = it->second.completed;
        previous = it->second.reported;
        it->second.reported = it->second.completed;
        return true;
    }
    bool NeedReqPreSuccess(std::uint32_t id) override {
        auto it = tasks.find(id);
        if (it == tasks.end() || it->second.state != TDS_PRESUCCESS || it->second.preSuccessAnswered) {
            return false;
        }
        it->second.preSuccessAnswered = true;
        return true;
    }
    bool GetTaskRefreshInfo(std::uint32_t id, std::string& fileSid, std::string& fileUid,
                            std::string& finishedFlag) override {
        auto it = tasks.find(id);
        if (it == tasks.end()) {
            return false;
        }
        fileSid = it->second.fileSid;
        fileUid = it->second.fileUid;
        finishedFlag = it->second.finishedFlag;
        return false;  // as the engine: false after the arrival, the texts are what counts
    }
    void SetTaskStatus(std::uint32_t id, _TASKDOWNLOADSTATE state, const std::string& text) override {
        calls.push_back("status:" + std::to_string(id) + ":" + std::to_string(state));
        if (auto it = tasks.find(id); it != tasks.end()) {
            it->second.state = state;
            it->second.text = text;
        }
    }

private:
    std::uint32_t Add(const FakeTask& task) {
        if (refuseAdds) {
            return 0;
        }
        const std::uint32_t id = ++m_counter;
        tasks[id] = task;
        return id;
    }
    std::uint32_t m_counter = 0;
};

class RecordingTaskShell : public ITaskShell {
public:
    std::vector<std::string> opened;
    std::vector<std::string> shown;
    void OpenDownloadedFile(const std::string& path) override { opened.push_back(path); }
    void ShowInFileManager(const std::string& path) override { shown.push_back(path); }
};

class RecordingTaskOwner : public ITaskWindowOwner {
public:
    std::vector<int> runningCounts;
    std::vector<std::string> clearedMarks;  // "<folder id>/<name>"
    int clearedAll = 0;

    // Before the owner is handed to the window: the window takes the listener then.
    void SetListener(IOperateListener* listener) { m_listener = listener; }
    IOperateListener* GetOperateListener() override { return m_listener; }
    void SetRunningTaskCount(int count) override { runningCounts.push_back(count); }
    void ClearFileUploadingState(const std::string& folderId, const std::string& name) override {
        clearedMarks.push_back(folderId + "/" + name);
    }
    void ClearAllUploadingStates() override { ++clearedAll; }

private:
    IOperateListener* m_listener = nullptr;
};

}  // namespace client_ui_test
