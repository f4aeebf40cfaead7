/*
 * A process-wide table from icon resource number to image file; one mutex guards it, so any thread
 * may register or look up.
 */
#include "uilib/core/IconResources.h"

#include <map>
#include <mutex>

namespace UiLib {

namespace {
std::mutex g_mutex;
std::map<UINT, std::string>& Table() {
    static std::map<UINT, std::string> table;
    return table;
}
}  // namespace

void RegisterIconResource(UINT resourceId, const std::string& imageFile) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Registering a number again replaces its file.
    Table()[resourceId] = imageFile;
}

std::string FindIconResource(UINT resourceId) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Table().find(resourceId);
    return it == Table().end() ? std::string() : it->second;
}

}  // namespace UiLib
