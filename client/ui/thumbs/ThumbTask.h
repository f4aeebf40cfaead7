#pragma once
// A request for one picture, shared through shared pointers by the control that asked for it and the
// picture cache. The requester fills the inputs, queues the task with CThumbCache::AddTask and never
// writes them again; a cache worker then writes the local path and, after it, the state. The requester
// polls the state (file tiles on their timer) and reads the local path only once the state is no longer
// queued. A requester that lets go of its task before a worker took it leaves no download behind.
#include <atomic>
#include <cassert>
#include <functional>
#include <memory>
#include <string>

struct stThumbTask {
    enum State : int { kQueued = 0, kReady = 1, kFailed = 2 };

    // Inputs.
    int direct = 0;         // 0: a cloud file's thumbnail; 1: the address is used as it is
    std::string uid;        // whose thumbnail address the service is asked for
    std::string baseName;   // the resource id, which names the cached file
    std::string extension;  // with its dot, appended to the base name
    std::string address;    // the picture's address; may be empty for a thumbnail
    // Called on the worker right after the task finished, for requesters that are told instead of
    // polling; it must only post (it runs on a cache worker).
    std::function<void(const stThumbTask&)> onFinished;

    // Outputs.
    int GetState() const { return m_state.load(std::memory_order_acquire); }
    // The file that holds the picture (ready), or the fallback picture or nothing (failed).
    std::string GetLocalPath() const {
        assert(GetState() != kQueued);
        return m_localPath;
    }
    // The cache's worker: the path first, then the state; once.
    void Finish(std::string localPath, State state) {
        m_localPath = std::move(localPath);
        m_state.store(state, std::memory_order_release);
    }

private:
    std::string m_localPath;
    std::atomic<int> m_state{kQueued};
};

using ThumbTaskPtr = std::shared_ptr<stThumbTask>;
