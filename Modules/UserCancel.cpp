#include "Modules/UserCancel.h"

#include <mutex>
#include <set>

std::atomic<bool> g_bUserCancel{false};

namespace {

struct CancelledUploads {
    std::mutex lock;
    std::set<std::string> fileUids;
};

CancelledUploads& Cancelled() {
    static CancelledUploads cancelled;
    return cancelled;
}

}  // namespace

void MarkUploadsCancelled(const std::vector<std::string>& fileUids) {
    CancelledUploads& cancelled = Cancelled();
    std::lock_guard<std::mutex> guard(cancelled.lock);
    for (const std::string& fileUid : fileUids) {
        if (!fileUid.empty()) {
            cancelled.fileUids.insert(fileUid);
        }
    }
}

bool TakeCancelledUpload(const std::string& fileUid) {
    CancelledUploads& cancelled = Cancelled();
    std::lock_guard<std::mutex> guard(cancelled.lock);
    return cancelled.fileUids.erase(fileUid) > 0;
}
