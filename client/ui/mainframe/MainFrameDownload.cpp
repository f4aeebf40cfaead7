// Downloading the selection into a local folder picked in the desktop's folder chooser: after a check of
// the free local space, each folder is listed and downloaded into a local folder of its name, each file
// under a free local name (a name in use gets a counter: "summary.final(2).pdf"). A command's names stay
// reserved until its last folder listing has answered, and no longer.
#include "Modules/Records/OperationRecords.h"
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/msgbox/MsgWnd.h"
#include "common/PathComponent.h"
#include "platform/FileUtil.h"
#include "platform/Shell.h"
#include "uilib/core/FileDialogs.h"
#include "uilib/core/UiBackend.h"

namespace {

std::string AskForTargetFolder(HWND owner) {
    UiLib::FolderDialogSpec spec;
    spec.owner = owner;
    spec.title = L"请选择保存位置";
    spec.initialFolder = GetDesktopFolder();
    std::string folder = UiLib::GetUiBackend().ShowFolderDialog(spec);
    if (!folder.empty() && folder.back() != '/') {
        folder.push_back('/');
    }
    return folder;
}

std::int64_t TotalSize(const std::vector<CloudResourcePtr>& resources) {
    std::int64_t total = 0;
    for (const CloudResourcePtr& resource : resources) {
        total += resource->GetSize();
    }
    return total;
}

}  // namespace

void CMainFrame::OnDownloadClick() {
    const std::vector<CloudResourcePtr> selected = SelectedResources();
    if (selected.empty()) {
        return;
    }
    const std::string folder = AskForTargetFolder(GetHWND());
    if (folder.empty()) {
        return;
    }
    // A drive whose free space cannot be read counts as full.
    if (GetFreeSpace(folder) <= TotalSize(selected)) {
        ShowMsgWnd(L"MWSizeWarning.xml", "", "", 0, GetHWND());
        return;
    }
    for (const CloudResourcePtr& resource : selected) {
        QueueDownloadInto(folder, resource);
    }
    ReleaseLocalNamesWhenDone();
}

void CMainFrame::QueueDownloadInto(const std::string& folder, const CloudResourcePtr& resource) {
    if (resource->GetResourceKind() == RESOURCE_KIND_FOLDER) {
        const std::string local = folder + ToSafePathComponent(resource->GetName());
        if (!MakeFolderOrUseExisting(local)) {
            ShowErrorTip("无法创建本地文件夹: " + local);
            return;
        }
        PostFolderDownloadListing(resource->GetResourceId(), local + "/");
        return;
    }
    CUIOperation download(this, true, UIOP_DOWNLOAD);
    auto* request = download.RequestAs<stDownloadReq>();
    request->localFolder = folder;
    request->localFileName = TakeLocalName(folder, resource->GetName());
    request->resources = {resource};
    request->fileSize = resource->GetSize();
    PostOperation(std::move(download));
}

std::string CMainFrame::TakeLocalName(const std::string& folder, const std::string& cloudName) {
    auto found = m_localNames.find(folder);
    if (found == m_localNames.end()) {
        found = m_localNames.emplace(folder, CFreeLocalNames(folder)).first;
    }
    return found->second.Take(cloudName);
}

void CMainFrame::PostFolderDownloadListing(const std::string& folderId, const std::string& localFolder,
                                           int page) {
    CUIOperation listing(this, true, UIOP_DOWNLOADDIR);
    auto* request = listing.RequestAs<stTravelDownloadDirReq>();
    request->parentId = folderId;
    request->localFolder = localFolder;
    request->page = page;
    if (PostOperation(std::move(listing))) {
        ++m_nOutstandingDownloadListings;
    }
}

void CMainFrame::EndFolderDownloadListing() {
    if (m_nOutstandingDownloadListings > 0) {
        --m_nOutstandingDownloadListings;
    }
}

void CMainFrame::ReleaseLocalNamesWhenDone() {
    if (m_nOutstandingDownloadListings == 0) {
        m_localNames.clear();
    }
}
