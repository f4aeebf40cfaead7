/*
 * Implements the engine test helpers. Waits poll a condition against a steady_clock deadline, and
 * content comes from a seeded mt19937. Digests are SHA-256 through OpenSSL EVP, printed as hex.
 * TraceCapture installs a trace sink that engine threads call, so its lines sit behind a mutex.
 * ContinueWhenReleased combines that capture with the manager to retry a resume until it is no
 * longer refused.
 */
#include "tests/engine/EngineTestUtil.h"

#include "common/Trace.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>

namespace enginetest {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    // The condition is tested before the deadline, so a condition that already holds returns true
    // even if the deadline is zero.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void ScopedTimings::UseShortDelays() {
    // Changes timings for the whole engine; callers keep a ScopedTimings alive to restore them.
    TransferTimings timings = GetTransferTimings();
    timings.retryWatchIntervalMs = 5;
    timings.uploadTransferRetrySleepMs = 5;
    timings.poolBusyPollMs = 1;
    SetTransferTimings(timings);
}

std::string MakeContent(std::size_t length, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(length, '\0');
    for (char& byte : bytes) {
        // Each byte is the low 8 bits of one 32-bit draw. The same seed and length always give the
        // same bytes.
        byte = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

std::string Sha256(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    // Two lowercase hex digits per digest byte, so the 32-byte SHA-256 digest becomes 64
    // characters.
    for (unsigned int index = 0; index < length; ++index) {
        text += kHex[digest[index] >> 4];
        text += kHex[digest[index] & 0xF];
    }
    return text;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

std::string Sha256OfFile(const std::string& path) {
    return Sha256(ReadWholeFile(path));
}

bool FileExists(const std::string& path) {
    struct stat status {};
    // lstat does not follow links, so a dangling symlink or a fifo counts as existing.
    return lstat(path.c_str(), &status) == 0;
}

_TASKDOWNLOADSTATE StateOf(TotalTaskManager& manager, std::uint32_t id) {
    std::uint32_t error = 0;
    std::string text;
    return manager.GetTaskState(id, error, text);
}

bool WaitForState(TotalTaskManager& manager, std::uint32_t id, _TASKDOWNLOADSTATE state,
                  std::chrono::milliseconds deadline) {
    return WaitUntil([&] { return StateOf(manager, id) == state; }, deadline);
}

_TASKDOWNLOADSTATE WaitForRunEnd(TotalTaskManager& manager, std::uint32_t id) {
    _TASKDOWNLOADSTATE state = TDS_NONE;
    // The condition runs at least once, so TDS_NONE is never returned. After the deadline, the
    // last state seen is returned, and it may still be WAITING or RUNNING.
    WaitUntil([&] {
        state = StateOf(manager, id);
        return state != TDS_WAITING && state != TDS_RUNNING;
    });
    return state;
}

TraceCapture::TraceCapture() {
    // The sink captures this, so the destructor must clear it before the object goes away.
    SetTraceSink([this](const std::string& line) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lines.push_back(line);
    });
}

TraceCapture::~TraceCapture() {
    SetTraceSink(nullptr);
}

size_t TraceCapture::Count(const std::string& text) {
    std::lock_guard<std::mutex> guard(m_lock);
    size_t count = 0;
    for (const std::string& line : m_lines) {
        // Counts matching lines, not matches within a line.
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

bool ContinueWhenReleased(TotalTaskManager& manager, TraceCapture& trace, std::uint32_t id) {
    // The trace line the manager writes when it refuses a resume.
    const std::string refused = "点的累不累，休息一下吧!";
    return WaitUntil([&] {
        const size_t before = trace.Count(refused);
        // A resume that adds no new refusal line counts as accepted; otherwise it is tried again
        // on the next poll.
        manager.ContineTask(id);
        return trace.Count(refused) == before;
    });
}

}  // namespace enginetest
