#include "client/ui/filemove/FolderListing.h"

#include <memory>
#include <utility>

#include "Modules/Records/OperationRecords.h"
#include "Modules/ServiceTexts.h"
#include "client/CloudManager.h"
#include "client/ui/ClientMessages.h"
#include "platform/WindowMessages.h"

namespace {

// A listing request that names the chooser it belongs to and the folder it lists.
struct stChooserListReq : stTravelDirReq {
    std::uint64_t chooser = 0;
    std::string folderId;
};

}  // namespace

CFolderListingListener& CFolderListingListener::Instance() {
    // Never destroyed: a worker may still report to it while the program's statics go.
    static auto* listener = new CFolderListingListener;
    return *listener;
}

std::uint64_t CFolderListingListener::Attach(HWND window) {
    ReleasePostedRecordsOf(WM_FOLDER_LISTED);
    std::lock_guard<std::mutex> lock(m_lock);
    m_windows[++m_lastChooser] = window;
    return m_lastChooser;
}

void CFolderListingListener::Detach(std::uint64_t chooser) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_windows.erase(chooser);
}

bool CFolderListingListener::PostListing(std::uint64_t chooser, const CloudFolderPtr& folder, int page) {
    if (g_pCloudManager == nullptr || folder == nullptr) {
        return false;
    }
    auto request = std::make_unique<stChooserListReq>();
    request->chooser = chooser;
    request->folderId = folder->GetResourceId();
    request->parentId = request->folderId;
    request->page = page;
    request->limit = kFolderPageSize;
    // A later page goes into a node of its own: appending it to the tree's folder would leave pages that
    // the main view never shows.
    request->folder = page == 1 ? folder : std::make_shared<CCloudFolder>(request->folderId);
    CUIOperation operation(this, false, page == 1 ? UIOP_OPENDIR : UIOP_LOADMORE);
    operation.Attach(request.release());
    g_pCloudManager->PostTaskCommond(std::move(operation));
    return true;
}

void CFolderListingListener::OnOperateEnd(CUIOperation* operation) {
    auto record = std::make_unique<FolderListedRecord>();
    std::uint64_t chooser = 0;
    if (auto* request = dynamic_cast<stChooserListReq*>(operation->PeekRequest())) {
        chooser = request->chooser;
        record->folderId = request->folderId;
        record->page = request->page;
    }
    if (auto* response = operation->ResponseAs<stTravelDirResp>()) {
        record->folder = response->folder;
    }
    record->message = operation->GetResultText();
    record->listed = record->message == kTextSuccess && record->folder != nullptr;
    operation->Release();

    std::lock_guard<std::mutex> lock(m_lock);
    const auto window = m_windows.find(chooser);
    if (window != m_windows.end() &&
        PostMessage(window->second, WM_FOLDER_LISTED, reinterpret_cast<WPARAM>(record.get()), 0)) {
        record.release();  // the window, or the releaser of the message, frees it now
    }
}
