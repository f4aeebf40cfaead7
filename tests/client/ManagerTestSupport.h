#pragma once
// Pieces shared by the cloud manager's suites: a listener that records what the worker tells it and keeps
// the finished operations as the main window does, a gate that holds the worker inside a callback, request
// records that count their own deletion and an opener that records instead of starting applications.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Modules/Records/OperationRecords.h"
#include "Modules/UIOperation.h"
#include "client/CloudManager.h"
#include "client/FileOpener.h"

namespace managertest {

inline constexpr std::chrono::seconds kDeadline(30);

// What the listener heard, in order: "begin:<kind>" and "end:<kind>".
struct Heard {
    std::string event;
    std::thread::id thread;
};

// Keeps a copy of every finished operation and releases their records when destroyed, as the main
// window's listener does after applying a result. Optional hooks run inside the callbacks.
class RecordingListener : public IOperateListener {
public:
    RecordingListener() = default;
    RecordingListener(const RecordingListener&) = delete;
    RecordingListener& operator=(const RecordingListener&) = delete;
    ~RecordingListener() {
        for (CUIOperation& operation : m_ended) {
            operation.Release();
        }
    }

    void OnOperateBegin(int kind) override {
        Add("begin:" + std::to_string(kind), nullptr);
        if (m_onBegin) {
            m_onBegin(kind);
        }
    }
    void OnOperateEnd(CUIOperation* operation) override {
        Add("end:" + std::to_string(operation->GetKind()), operation);
        if (m_onEnd) {
            m_onEnd(*operation);
        }
    }

    // Hooks; set them before the worker can call the listener.
    void OnBegin(std::function<void(int)> hook) { m_onBegin = std::move(hook); }
    void OnEnd(std::function<void(const CUIOperation&)> hook) { m_onEnd = std::move(hook); }

    bool WaitForEnds(std::size_t count) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, kDeadline, [&] { return m_ended.size() >= count; });
    }
    // Waits for the first finished operation of the kind from the n-th on; answers its index, or -1.
    int WaitForEndOfKind(int kind, std::size_t from) {
        std::unique_lock<std::mutex> lock(m_lock);
        int found = -1;
        m_changed.wait_for(lock, kDeadline, [&] {
            for (std::size_t n = from; n < m_ended.size(); ++n) {
                if (m_ended[n].GetKind() == kind) {
                    found = static_cast<int>(n);
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<std::string> events;
        for (const Heard& heard : m_heard) {
            events.push_back(heard.event);
        }
        return events;
    }
    std::vector<Heard> HeardAll() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_heard;
    }
    // The listener's own copy of the n-th finished operation (valid while the listener lives).
    CUIOperation& Ended(std::size_t n) {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_ended.at(n);
    }
    std::size_t EndCount() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_ended.size();
    }

private:
    void Add(std::string event, const CUIOperation* ended) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_heard.push_back({std::move(event), std::this_thread::get_id()});
            if (ended != nullptr) {
                m_ended.push_back(*ended);
            }
        }
        m_changed.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Heard> m_heard;
    std::deque<CUIOperation> m_ended;  // references stay valid while more arrive
    std::function<void(int)> m_onBegin;
    std::function<void(const CUIOperation&)> m_onEnd;
};

// Holds a thread at Pass() until the test opens the gate; the test can wait until somebody arrived.
class Gate {
public:
    void Pass() {
        std::unique_lock<std::mutex> lock(m_lock);
        m_arrived = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open; });
    }
    bool WaitForArrival() {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, kDeadline, [&] { return m_arrived; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_arrived = false;
    bool m_open = false;
};

// A listing request that counts its deletion.
struct CountedRequest : stTravelDirReq {
    explicit CountedRequest(std::atomic<int>& deleted) : m_deleted(deleted) {}
    ~CountedRequest() override { ++m_deleted; }
    std::atomic<int>& m_deleted;
};

// An operation of the kind with a counted request attached.
inline CUIOperation CountedOperation(IOperateListener* listener, int kind, std::atomic<int>& deleted) {
    CUIOperation operation(listener, true, kind);
    operation.Attach(new CountedRequest(deleted));
    return operation;
}

// Records the paths it was asked to open and answers as told.
class RecordingOpener : public IFileOpener {
public:
    explicit RecordingOpener(bool succeeds = true) : m_succeeds(succeeds) {}
    bool OpenWithDefaultApplication(const std::string& path) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_opened.push_back(path);
        return m_succeeds;
    }
    std::vector<std::string> Opened() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_opened;
    }
    void SetSucceeds(bool succeeds) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_succeeds = succeeds;
    }

private:
    std::mutex m_lock;
    bool m_succeeds;
    std::vector<std::string> m_opened;
};

// The opener stays with the test; the manager gets a forwarder to it.
class ForwardingOpener : public IFileOpener {
public:
    explicit ForwardingOpener(IFileOpener& target) : m_target(target) {}
    bool OpenWithDefaultApplication(const std::string& path) override {
        return m_target.OpenWithDefaultApplication(path);
    }

private:
    IFileOpener& m_target;
};

// A running cloud manager for a fixture, with the recording listener and opener.
class ManagerHarness {
protected:
    bool StartManager() {
        m_manager = std::make_unique<CCloudManager>(std::make_unique<ForwardingOpener>(m_opener));
        return m_manager->Start();
    }
    void StopManager() { m_manager.reset(); }

    // Posts the operation and waits until the listener has it (operations that the work reports on the
    // way, like the files of a folder upload, may come first); answers the listener's copy.
    CUIOperation& RunOperation(CUIOperation operation) {
        const int kind = operation.GetKind();
        const std::size_t before = m_listener.EndCount();
        m_manager->PostTaskCommond(std::move(operation));
        const int index = m_listener.WaitForEndOfKind(kind, before);
        EXPECT_GE(index, 0) << "the operation did not end";
        return m_listener.Ended(static_cast<std::size_t>(index < 0 ? 0 : index));
    }
    // An operation for the recording listener, notify set, with its request made.
    template <typename Request>
    CUIOperation NewOperation(int kind, Request*& request, bool force = false) {
        CUIOperation operation(&m_listener, true, kind, force);
        request = operation.RequestAs<Request>();
        return operation;
    }

    RecordingOpener m_opener;
    RecordingListener m_listener;
    std::unique_ptr<CCloudManager> m_manager;  // before the listener and the opener when destroyed
};

}  // namespace managertest
