/*
 * Builds the chooser's tree lazily. BuildTree adds the root entry and shows the cached root's
 * sub-folders. Expanding a node later either lists page 1 of an unloaded folder or shows what the
 * tree already holds. Each listing goes through CFolderListingListener under m_chooser.
 * OnFolderListed accepts only a record whose folder and page match the entry's pending listing; it
 * then adds the sub-folders and asks for further pages until every one is shown. m_nodes and
 * m_nodeOfId only grow, so a tag stays a valid index while the window is open.
 */
#include "client/ui/filemove/FileMoveWnd.h"

#include <algorithm>
#include <utility>

#include "Modules/CloudTreeLock.h"
#include "client/ui/ClientMessages.h"
#include "client/ui/SkinFolder.h"
#include "client/ui/filemove/FolderListing.h"
#include "common/TextConvert.h"

namespace {

constexpr wchar_t kRootText[] = L"我的云盘";
constexpr char kListingText[] = "正在读取文件夹…";
constexpr std::uint32_t kListingColor = 0xFF888F99;
constexpr std::uint32_t kFailureColor = 0xFFEA393A;

// The page that the folder's listing goes on with, or 0 when the folder holds every entry.
int NextPageOf(const CCloudFolder& folder) {
    CloudTreeLock lock;
    // Example: 100 children held of 250 at current page 1 gives page 2; a current page of 0 is
    // counted as 1, so it also gives page 2.
    if (static_cast<int>(folder.GetChildCount()) >= folder.GetTotalCount()) {
        return 0;
    }
    return std::max(folder.GetCurrentPage(), 1) + 1;
}

}  // namespace

CFileMoveWnd::CFileMoveWnd(CloudFolderPtr root, std::set<std::string> excludedIds)
    : m_rootFolder(std::move(root)), m_excludedIds(std::move(excludedIds)) {
    if (m_rootFolder != nullptr) {
        // Without a root, m_rootId stays empty.
        m_rootId = m_rootFolder->GetResourceId();
    }
}

CFileMoveWnd::~CFileMoveWnd() {
    // Also detached here in case OnFinalMessage never ran; erasing a number that is gone, or 0,
    // does nothing.
    CFolderListingListener::Instance().Detach(m_chooser);
}

std::wstring CFileMoveWnd::GetSkinFolder() {
    return ::GetSkinFolder();
}

void CFileMoveWnd::Notify(UiLib::TNotifyUI& msg) {
    if (msg.sType == L"windowinit") {
        InitControls();
    }
    IWindowBase::Notify(msg);
}

UiLib::CControlUI* CFileMoveWnd::CreateControl(const std::wstring& pstrClass) {
    if (pstrClass == L"FileTree") {
        auto* tree = new CFileTree;
        tree->SetOwner(this);
        return tree;
    }
    return nullptr;
}

bool CFileMoveWnd::IsListing() const {
    for (const FolderNode& entry : m_nodes) {
        if (entry.listing) {
            return true;
        }
    }
    return false;
}

LRESULT CFileMoveWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_FOLDER_LISTED) {
        // Takes the record that the listener posted in wParam; if no record comes back, the
        // message is just consumed.
        if (const auto record = TakePostedRecord<FolderListedRecord>(wParam)) {
            OnFolderListed(*record);
        }
        return 0;
    }
    return IWindowBase::HandleMessage(uMsg, wParam, lParam);
}

void CFileMoveWnd::OnFinalMessage(HWND hWnd) {
    // Results of listings still on their way are dropped from now on; the caller deletes the object.
    CFolderListingListener::Instance().Detach(m_chooser);
    IWindowBase::OnFinalMessage(hWnd);
}

void CFileMoveWnd::InitControls() {
    UI_THREAD_ONLY();
    m_pBtnOK = m_PaintManager.FindControl(L"BtnOK");
    m_pBtnAbort = m_PaintManager.FindControl(L"BtnAbort");
    m_pBtnClose = m_PaintManager.FindControl(L"BtnClose");
    UiLib::CControlUI* tree = m_PaintManager.FindControl(L"TVResources");
    m_pTree = tree == nullptr ? nullptr : static_cast<CFileTree*>(tree->GetInterface(L"FileTree"));
    UiLib::CControlUI* status = m_PaintManager.FindControl(L"LblStatus");
    m_pStatus = status == nullptr ? nullptr : static_cast<UiLib::CLabelUI*>(status->GetInterface(L"Label"));
    // Attached before BuildTree, because showing the root may already post a listing under
    // m_chooser.
    m_chooser = CFolderListingListener::Instance().Attach(m_hWnd);
    BuildTree();
    BindButtons();
}

void CFileMoveWnd::BuildTree() {
    // Without a cached root there is nothing to choose: no OK.
    if (m_pBtnOK != nullptr) {
        m_pBtnOK->SetEnabled(m_rootFolder != nullptr && m_pTree != nullptr);
    }
    if (m_rootFolder == nullptr || m_pTree == nullptr) {
        return;
    }
    m_pTree->SetMultiSelect(false);
    // The root is the first entry, so its index and tag are 0, which OnBtnOK relies on.
    const std::size_t root = AddFolderNode(nullptr, m_rootFolder, kRootText);
    ShowLoadedFolder(root);
    m_pTree->SetItemExpand(true, m_nodes[root].node);
}

void CFileMoveWnd::BindButtons() {
    if (m_pBtnOK != nullptr) {
        m_pBtnOK->OnNotify += UiLib::MakeDelegate(this, &CFileMoveWnd::OnBtnOK, L"click");
    }
    if (m_pBtnAbort != nullptr) {
        m_pBtnAbort->OnNotify += UiLib::MakeDelegate(this, &CFileMoveWnd::OnBtnAbort, L"click");
    }
    if (m_pBtnClose != nullptr) {
        m_pBtnClose->OnNotify += UiLib::MakeDelegate(this, &CFileMoveWnd::OnBtnClose, L"click");
    }
}

bool CFileMoveWnd::OnBtnOK(UiLib::TNotifyUI&) {
    if (m_pTree == nullptr || m_nodes.empty()) {
        return true;  // nothing to choose
    }
    // The selected node, else the root (item 0).
    const std::vector<int> selected = m_pTree->GetSelectedIndexes();
    UiLib::CControlUI* item = m_pTree->GetItemAt(selected.empty() ? 0 : selected.front());
    const UiLib::UINT_PTR tag = item != nullptr ? item->GetTag() : 0;
    // A tag outside m_nodes falls back to the root entry.
    m_chosenFolder = m_nodes[tag < m_nodes.size() ? tag : 0].folder;
    Close(UiLib::IDOK);
    return true;
}

bool CFileMoveWnd::OnBtnAbort(UiLib::TNotifyUI&) {
    Close(UiLib::IDABORT);
    return true;
}

bool CFileMoveWnd::OnBtnClose(UiLib::TNotifyUI&) {
    Close(UiLib::IDCLOSE);
    return true;
}

void CFileMoveWnd::OnExpandNode(UiLib::CTreeNodeUI& node) {
    UI_THREAD_ONLY();
    const std::size_t index = node.GetTag();
    // A node whose listing is on its way, or whose sub-folders are all shown, is left alone, so
    // repeated expanding posts no duplicate listings.
    if (index >= m_nodes.size() || m_nodes[index].listing || m_nodes[index].complete) {
        return;
    }
    // The root's first page is the cached root's: it is never listed here.
    if (m_nodes[index].folderId != m_rootId && !m_nodes[index].folder->IsLoaded()) {
        // The page-1 record comes back into the tree's own folder, and OnFolderListed then shows
        // it like a loaded one.
        ListPage(index, 1);
        return;
    }
    ShowLoadedFolder(index);
}

void CFileMoveWnd::OnFolderListed(const FolderListedRecord& record) {
    UI_THREAD_ONLY();
    const auto found = m_nodeOfId.find(record.folderId);
    // Drops records for unknown folders, for entries no longer listing, or for a page other than
    // the one awaited.
    if (found == m_nodeOfId.end() || !m_nodes[found->second].listing ||
        m_nodes[found->second].listingPage != record.page) {
        return;  // not asked for (any more)
    }
    const std::size_t index = found->second;
    // Cleared before ShowStatus, so IsListing no longer counts this entry.
    m_nodes[index].listing = false;
    if (!record.listed) {
        // Nothing new is shown; expanding the node again lists it again.
        ShowStatus(record.message);
        return;
    }
    ShowStatus("");
    if (record.page == 1) {
        // Page 1 filled the tree's folder itself, so it is shown from there and NextPageOf picks
        // any further page.
        ShowLoadedFolder(index);
        return;
    }
    // A later page's folder is a private node holding only that page; sub-folders already in the
    // tree are skipped by IsOffered.
    AddSubFolders(index, record.folder->GetChildren());
    const bool more =
        record.folder->GetChildCount() > 0 && record.page * kFolderPageSize < record.folder->GetTotalCount();
    if (more) {
        ListPage(index, record.page + 1);
    } else {
        m_nodes[index].complete = true;
    }
}

std::size_t CFileMoveWnd::AddFolderNode(FolderNode* parent, const CloudFolderPtr& folder,
                                        const std::wstring& text) {
    // The parent points into m_nodes, so its node is read below before push_back may move the
    // vector's storage; the new index is the current size.
    const std::size_t index = m_nodes.size();
    FolderNode entry;
    entry.folderId = folder->GetResourceId();
    entry.folder = folder;
    entry.node = m_pTree->AddFolderNode(parent != nullptr ? parent->node : nullptr, text, index);
    m_nodeOfId[entry.folderId] = index;
    m_nodes.push_back(std::move(entry));
    return index;
}

bool CFileMoveWnd::IsOffered(const CloudResourcePtr& resource) const {
    // Offered only if it is a folder, not selected in the file view, not excluded by the caller
    // and not already in the tree.
    return resource != nullptr && resource->GetResourceKind() == RESOURCE_KIND_FOLDER &&
           !resource->IsSelected() && m_excludedIds.count(resource->GetResourceId()) == 0 &&
           m_nodeOfId.count(resource->GetResourceId()) == 0;
}

void CFileMoveWnd::AddSubFolders(std::size_t index, const std::vector<CloudResourcePtr>& children) {
    for (const CloudResourcePtr& child : children) {
        if (IsOffered(child)) {
            // The cast holds because IsOffered checked the kind to be a folder.
            AddFolderNode(&m_nodes[index], std::static_pointer_cast<CCloudFolder>(child),
                          ToWString(child->GetName()));
        }
    }
}

void CFileMoveWnd::ShowLoadedFolder(std::size_t index) {
    const CloudFolderPtr folder = m_nodes[index].folder;
    AddSubFolders(index, folder->GetChildren());
    const int nextPage = NextPageOf(*folder);
    if (nextPage == 0) {
        m_nodes[index].complete = true;
    } else {
        ListPage(index, nextPage);
    }
}

void CFileMoveWnd::ListPage(std::size_t index, int page) {
    FolderNode& entry = m_nodes[index];
    // If nothing was posted (no cloud manager), the entry stays neither listing nor complete, so
    // expanding it again tries again.
    if (!CFolderListingListener::Instance().PostListing(m_chooser, entry.folder, page)) {
        return;
    }
    entry.listing = true;
    entry.listingPage = page;
    // With the entry now listing, this shows the listing text.
    ShowStatus("");
}

void CFileMoveWnd::ShowStatus(const std::string& failure) {
    if (m_pStatus == nullptr) {
        return;
    }
    const bool listing = IsListing();
    m_pStatus->SetTextColor(failure.empty() ? kListingColor : kFailureColor);
    // A failure text wins; with no failure and nothing listing, the label is cleared.
    m_pStatus->SetText(ToWString(!failure.empty() ? failure : listing ? kListingText : ""));
}
