#pragma once
// The folder chooser's listings. They run on the cloud manager's worker like every listing of the
// program, but under a listener of their own, so the main window never sees them and its view does not
// follow them. The listener lives for the program; a chooser window attaches to it while it is open and
// detaches when it closes, after which the results of its listings are dropped and freed.
//
// The first page of a folder goes into the tree's own node (UIOP_OPENDIR: a folder that is loaded
// already is answered from the tree). Later pages go into a private folder node of the same id that is
// not part of the tree, so the tree, and the main view's paging through it, stay as they were.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "Modules/CloudFolder.h"
#include "Modules/UIOperation.h"
#include "client/ui/WindowJobs.h"
#include "platform/WindowTypes.h"

// Entries per listed page.
inline constexpr int kFolderPageSize = 100;

// One listed page, posted to the chooser with WM_FOLDER_LISTED.
struct FolderListedRecord : PostedRecord {
    std::string folderId;   // the folder that was listed
    int page = 1;           // the page that was asked for
    bool listed = false;    // the listing succeeded
    std::string message;    // the result text ("success" or the failure)
    CloudFolderPtr folder;  // holds the page: the tree's folder for page 1, a private node for later pages
};

class CFolderListingListener final : public IOperateListener {
public:
    // The program's one listener of the chooser's listings; it outlives every cloud worker.
    static CFolderListingListener& Instance();

    // The window gets the results of the listings posted under the number answered (never 0).
    std::uint64_t Attach(HWND window);
    // The results of the chooser's listings that have not been posted yet are dropped from now on.
    void Detach(std::uint64_t chooser);

    // Queues the listing of the page of the folder for the chooser; false without a cloud manager.
    bool PostListing(std::uint64_t chooser, const CloudFolderPtr& folder, int page);

    // On the cloud worker.
    void OnOperateBegin(int) override {}
    void OnOperateEnd(CUIOperation* operation) override;

private:
    CFolderListingListener() = default;

    std::mutex m_lock;
    std::map<std::uint64_t, HWND> m_windows;  // attached choosers
    std::uint64_t m_lastChooser = 0;
};
