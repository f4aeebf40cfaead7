/*
 * Keeps the set of cancelled upload marks under a mutex. A folder walk adds marks, and each
 * completion takes its own mark at most once.
 */
#include "Modules/UserCancel.h"

#include <mutex>
#include <set>

std::atomic<bool> g_bUserCancel{false};

namespace {

struct CancelledUploads {
    std::mutex lock;
    std::set<std::string> uploadKeys;
};

CancelledUploads& Cancelled() {
    static CancelledUploads cancelled;
    return cancelled;
}

}  // namespace

// For example, parent "p1", name "a.txt" and size 42 give "p1", NUL, "a.txt", NUL, "42".
std::string CancelledUploadKey(const std::string& parentId, const std::string& name, std::int64_t size) {
    // Names and ids hold no NUL, so the parts cannot run into each other.
    return parentId + '\0' + name + '\0' + std::to_string(size);
}

void MarkUploadsCancelled(const std::vector<std::string>& uploadKeys) {
    CancelledUploads& cancelled = Cancelled();
    std::lock_guard<std::mutex> guard(cancelled.lock);
    // A set: marking the same upload twice still yields only one true from TakeCancelledUpload.
    cancelled.uploadKeys.insert(uploadKeys.begin(), uploadKeys.end());
}

bool TakeCancelledUpload(const std::string& uploadKey) {
    CancelledUploads& cancelled = Cancelled();
    std::lock_guard<std::mutex> guard(cancelled.lock);
    return cancelled.uploadKeys.erase(uploadKey) > 0;
}
