#pragma once
// Helpers of the engine tests: condition waits with generous deadlines, short engine delays, content
// made for a test and SHA-256 digests.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/TotalTaskManager.h"
#include "engine/TransferTimings.h"

namespace enginetest {

constexpr std::chrono::seconds kDeadline{60};

// Polls the condition every few milliseconds until it holds or the deadline passes.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline = kDeadline);

// Restores the engine's delays when the test ends.
class ScopedTimings {
public:
    ScopedTimings() : m_saved(GetTransferTimings()) {}
    ~ScopedTimings() { SetTransferTimings(m_saved); }
    ScopedTimings(const ScopedTimings&) = delete;
    ScopedTimings& operator=(const ScopedTimings&) = delete;

    // Retry pauses of a few milliseconds instead of seconds.
    static void UseShortDelays();

private:
    TransferTimings m_saved;
};

// Deterministic bytes of the given length.
std::string MakeContent(std::size_t length, unsigned seed = 1);
std::string Sha256(const std::string& bytes);
std::string Sha256OfFile(const std::string& path);
std::string ReadWholeFile(const std::string& path);
bool FileExists(const std::string& path);

_TASKDOWNLOADSTATE StateOf(TotalTaskManager& manager, std::uint32_t id);
// Waits until the task is in the state; false after the deadline.
bool WaitForState(TotalTaskManager& manager, std::uint32_t id, _TASKDOWNLOADSTATE state,
                  std::chrono::milliseconds deadline = kDeadline);
// Waits until the task is in none of the states WAITING and RUNNING and returns the state it ended in.
_TASKDOWNLOADSTATE WaitForRunEnd(TotalTaskManager& manager, std::uint32_t id);

// Collects the engine's trace lines while it lives.
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    size_t Count(const std::string& text);
    bool Contains(const std::string& text) { return Count(text) > 0; }

private:
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// Resumes the task once no worker holds it any more (the resume of a held task is refused with a trace
// line); false after the deadline.
bool ContinueWhenReleased(TotalTaskManager& manager, TraceCapture& trace, std::uint32_t id);

}  // namespace enginetest
