#pragma once
// The file view's test harness: a window holding the address bar and the view (skin
// "FileViewTest.xml"), an owner double that records what the view and the bar ask of the main window and
// which operations reach the cloud manager, a running cloud manager, and builders of small cloud trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ClientUiTest.h"
#include "Modules/CloudFile.h"
#include "Modules/CloudFolder.h"
#include "Modules/CloudTree.h"
#include "Modules/FolderHistory.h"
#include "Modules/Records/OperationRecords.h"
#include "client/CloudManager.h"
#include "client/ui/ClientMessages.h"
#include "client/ui/address/OpenSubFolderMessage.h"
#include "client/ui/address/URIAddress.h"
#include "client/ui/thumbs/ThumbCache.h"
#include "client/ui/view/IconViewUI.h"
#include "tests/support/TempFolder.h"
#include "uilib/UiLib.h"

namespace file_view_test {

inline CloudFolderPtr MakeFolder(const std::string& id, const std::string& name = "", int level = 1) {
    auto folder = std::make_shared<CCloudFolder>(id);
    folder->SetName(name.empty() ? id : name);
    folder->SetDirLevel(level);
    return folder;
}

inline CloudFilePtr MakeFile(const std::string& id, const std::string& name = "", std::int64_t size = 0,
                             const std::string& updateTime = "", const std::string& type = "") {
    auto file = std::make_shared<CCloudFile>(id);
    file->SetName(name.empty() ? id : name);
    file->SetSize(size);
    file->SetUpdateTime(updateTime);
    file->SetType(type);
    file->SetFileType(type.empty() ? 0 : std::stoi(type));
    return file;
}

// Adds the nodes as one listing page does: appended, counted, the page size set.
inline void Fill(const CloudFolderPtr& folder, const std::vector<CloudResourcePtr>& nodes) {
    for (const CloudResourcePtr& node : nodes) {
        folder->AddResource(node, false);
    }
    folder->ChangeTotalCount(static_cast<int>(nodes.size()));
    folder->SetPageSize(static_cast<int>(nodes.size()));
}

// What one operation that reached the cloud manager asked for.
struct EndedOperation {
    int kind = 0;
    bool force = false;
    bool hasListener = false;
    std::string parentId;
    int page = 0;
    CloudFolderPtr folder;
    std::string localFolder;
    std::string localFileName;
    std::int64_t fileSize = 0;
    std::vector<CloudResourcePtr> resources;
    CloudFolderPtr sourceFolder;  // moves
};

struct ShownFolder {
    CloudFolderPtr folder;
    bool refresh = false;
    bool recordInHistory = false;
};

// The main window as the view and the address bar see it, recording every call; also the listener of
// the operations they post (its calls come from the cloud manager's worker).
class RecordingOwner : public IFileViewOwner, public IOperateListener {
public:
    IOperateListener* GetOperateListener() override { return this; }
    void ShowFolder(const CloudFolderPtr& folder, bool refresh, bool recordInHistory) override {
        shown.push_back({folder, refresh, recordInHistory});
    }
    void ShowSelectionCount(int count) override { selectionCounts.push_back(count); }
    void OnDownloadClick() override { commands.push_back("download"); }
    void OnDeleteClick() override { commands.push_back("delete"); }
    void OnMoveClick() override { commands.push_back("move"); }
    void OnRenameClick() override { commands.push_back("rename"); }
    void OnUploadClick() override { commands.push_back("upload"); }
    void OnRefreshClick() override { commands.push_back("refresh"); }
    void OnNewFolderClick() override { commands.push_back("new folder"); }
    void OnViewListClick() override { commands.push_back("list"); }
    void OnViewIconClick() override { commands.push_back("icons"); }

    void StartDragOut(cairo_surface_t* image, const std::string& idsText, UiLib::POINT cursor,
                      UiLib::POINT imageOrigin) override {
        dragsOut.push_back({idsText,
                            {cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)},
                            cursor,
                            imageOrigin});
    }

    void OnOperateBegin(int /*kind*/) override {}
    void OnOperateEnd(CUIOperation* operation) override {
        EndedOperation ended;
        ended.kind = operation->GetKind();
        ended.force = operation->GetForce();
        ended.hasListener = operation->GetListener() == this;
        if (auto* listing = dynamic_cast<stTravelDirReq*>(operation->PeekRequest())) {
            ended.parentId = listing->parentId;
            ended.page = listing->page;
            ended.folder = listing->folder;
        }
        if (auto* download = dynamic_cast<stDownloadReq*>(operation->PeekRequest())) {
            ended.localFolder = download->localFolder;
            ended.localFileName = download->localFileName;
            ended.fileSize = download->fileSize;
            ended.resources = download->resources;
        }
        if (auto* upload = dynamic_cast<stUploadReq*>(operation->PeekRequest())) {
            ended.localFolder = upload->localFolder;
            ended.localFileName = upload->fileName;
            ended.fileSize = upload->fileSize;
            ended.folder = upload->parentFolder;
        }
        if (auto* move = dynamic_cast<stMoveResourceReq*>(operation->PeekRequest())) {
            ended.resources = move->resources;
            ended.sourceFolder = move->sourceFolder;
            ended.folder = move->targetFolder;
        }
        operation->Release();
        std::lock_guard<std::mutex> guard(m_lock);
        m_ended.push_back(std::move(ended));
        m_changed.notify_all();
    }

    // The operations that ended, once there are at least count of them (30 s at most).
    std::vector<EndedOperation> WaitForEnded(size_t count) {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait_for(guard, std::chrono::seconds(30), [&] { return m_ended.size() >= count; });
        return m_ended;
    }

    // The operations that ended once every operation posted so far has ended (a marker posted now ends
    // after them; markers are left out of the answer).
    std::vector<EndedOperation> WaitForAllPosted() {
        const int marker = ++m_markersPosted;
        g_pCloudManager->PostTaskCommond(CUIOperation(this, false, UIOP_CANCELSHARE));
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait_for(guard, std::chrono::seconds(30), [&] {
            return std::count_if(m_ended.begin(), m_ended.end(), [](const EndedOperation& ended) {
                       return ended.kind == UIOP_CANCELSHARE;
                   }) >= marker;
        });
        std::vector<EndedOperation> ended;
        std::copy_if(m_ended.begin(), m_ended.end(), std::back_inserter(ended),
                     [](const EndedOperation& operation) { return operation.kind != UIOP_CANCELSHARE; });
        return ended;
    }

    std::vector<ShownFolder> shown;
    std::vector<int> selectionCounts;
    std::vector<std::string> commands;
    struct DragOut {
        std::string idsText;
        UiLib::SIZE imageSize;
        UiLib::POINT cursor;
        UiLib::POINT imageOrigin;
    };
    std::vector<DragOut> dragsOut;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<EndedOperation> m_ended;
    int m_markersPosted = 0;
};

// A window with the address bar and the file view, made as the main window makes them.
class FileViewHost : public UiLib::IWindowBase {
public:
    explicit FileViewHost(IFileViewOwner* owner) : m_owner(owner) {}
    std::wstring GetWindowClassName() const override { return L"FileViewHost"; }
    std::wstring GetSkinFolder() override { return ::GetSkinFolder(); }
    std::wstring GetSkinFile() override { return L"FileViewTest.xml"; }
    UiLib::CControlUI* CreateControl(const std::wstring& className) override {
        if (className == L"IconView") {
            view = new CIconViewUI;
            view->SetOwner(m_owner);
            return view;
        }
        if (className == L"CURIAddress") {
            address = new CURIAddress;
            address->SetOwner(m_owner);
            return address;
        }
        return className == L"Icon" ? new CIconUI : nullptr;
    }

    CIconViewUI* view = nullptr;
    CURIAddress* address = nullptr;
    std::vector<CloudFolderPtr> openedSubFolders;
    // The renames the view asked for (WM_RENAME_RESOURCE): resource id and new name.
    std::vector<std::pair<std::string, std::string>> renames;

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == WM_OPEN_SUBFOLDER) {
            openedSubFolders.push_back(OpenSubFolderTarget(wParam));
            return 0;
        }
        if (uMsg == WM_RENAME_RESOURCE) {
            std::unique_ptr<stRenameResourceReq> request(reinterpret_cast<stRenameResourceReq*>(wParam));
            renames.emplace_back(request->resource->GetResourceId(), request->newName);
            return 0;
        }
        return IWindowBase::HandleMessage(uMsg, wParam, lParam);
    }

private:
    IFileViewOwner* m_owner;
};

class NoFileOpener : public IFileOpener {
public:
    bool OpenWithDefaultApplication(const std::string&) override { return false; }
};

// The host window, its owner and a running cloud manager, on the test's backend. The per-user data
// folder is a private temporary one, so the picture cache works in it.
class FileViewHarness {
public:
    explicit FileViewHarness(UiLib::CHeadlessBackend& ui) : m_ui(ui), host(&owner) {
        m_environment.Set("ORVANE_HOME", m_home.Path());
        g_pCloudManager = new CCloudManager(std::make_unique<NoFileOpener>());
        g_pCloudManager->Start();
        window = host.Create(0, L"host", UiLib::UI_WNDSTYLE_FRAME, 0);
        m_ui.PumpUntilIdle();
    }
    ~FileViewHarness() {
        host.DestroyWindow();
        m_ui.PumpUntilIdle();
        delete g_pCloudManager;
        g_pCloudManager = nullptr;
        CThumbCache::DestroyInstance();
        ReplaceCachedRoot(nullptr);
        GetFolderHistory()->Clear();
    }

    CIconViewUI& View() { return *host.view; }
    CURIAddress& Address() { return *host.address; }
    // Lays the window out as a paint would.
    void Layout() { host.GetPaintManager().UpdateLayout(); }
    // The middle of tile i in the window.
    UiLib::POINT Centre(int index) {
        Layout();
        const UiLib::RECT rc = View().GetTile(index)->GetPos();
        return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    const std::string& Home() const { return m_home.Path(); }

private:
    UiLib::CHeadlessBackend& m_ui;
    testsupport::TempFolder m_home;
    testsupport::ScopedEnvironment m_environment;

public:
    RecordingOwner owner;
    FileViewHost host;
    HWND window = 0;
};

// A test with the harness on its own headless backend.
class FileViewTest : public client_ui_test::ClientUiTest {
protected:
    FileViewHarness harness{ui};
    CIconViewUI& View() { return harness.View(); }
};

// Polls the condition until it holds or 60 s have passed (workers answer meanwhile); true when it held.
inline bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The ids of the tiles in view order.
inline std::vector<std::string> TileIds(const CIconViewUI& view) {
    std::vector<std::string> ids;
    for (int i = 0; i < view.GetCount(); ++i) {
        ids.push_back(view.GetTile(i)->GetResourceId());
    }
    return ids;
}

// The ids of the selected tiles in selection order.
inline std::vector<std::string> SelectedIds(const CIconViewUI& view) {
    std::vector<std::string> ids;
    for (const CIconUI* tile : view.GetSelection()) {
        ids.push_back(tile->GetResourceId());
    }
    return ids;
}

}  // namespace file_view_test
