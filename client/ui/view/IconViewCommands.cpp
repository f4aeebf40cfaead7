// The file view's commands: opening a tile, sorting, and the item and view menus.
#include "Modules/CloudFile.h"
#include "Modules/Records/OperationRecords.h"
#include "client/CloudManager.h"
#include "client/LocalPaths.h"
#include "client/ui/SkinFolder.h"
#include "client/ui/view/IconViewUI.h"
#include "client/ui/view/SortFlags.h"
#include "platform/FileUtil.h"
#include "uilib/core/WindowFunctions.h"
#include "uilib/window/MenuWnd.h"

using namespace UiLib;

namespace {

// An image file (file type 1) is the kind of file the view opens.
bool IsOpenableFile(const CCloudResource& resource) {
    // The && stops before the cast for anything but a file, so only file resources are cast to
    // CCloudFile.
    return resource.GetResourceKind() == RESOURCE_KIND_FILE &&
           static_cast<const CCloudFile&>(resource).GetFileType() == 1;
}

}  // namespace

// Folders are posted as folder openings and image files as file openings; any other resource does
// nothing.
void CIconViewUI::OpenItem(CIconUI* tile) {
    if (tile == nullptr || !tile->GetResource()) {
        return;
    }
    const CloudResourcePtr& resource = tile->GetResource();
    if (resource->GetResourceKind() == RESOURCE_KIND_FOLDER) {
        // From the search results the folder is listed by id as a search list of its own.
        CUIOperation operation(m_pListener, true, UIOP_OPENDIR, m_bSearchMode);
        auto* request = operation.RequestAs<stTravelDirReq>();
        request->parentId = resource->GetResourceId();
        if (m_bSearchMode) {
            // The view remembers that it left the search results and which folder id it opened.
            m_bOpenedFromSearch = true;
            m_openedFolderId = request->parentId;
        } else {
            // Outside search the folder node itself travels with the request.
            request->folder = std::static_pointer_cast<CCloudFolder>(resource);
        }
        Post(operation);
    } else if (IsOpenableFile(*resource)) {
        // A file opening goes to the owner's listener, or to no listener when the view has no
        // owner.
        CUIOperation operation(m_pOwner != nullptr ? m_pOwner->GetOperateListener() : nullptr, true,
                               UIOP_OPENFILE);
        auto* request = operation.RequestAs<stDownloadReq>();
        request->localFileName = resource->GetName();
        request->localFolder = GetLocalFolderPath(resource.get());
        // The local folder is created only when a path came back.
        if (!request->localFolder.empty()) {
            MakePrivateFolder(request->localFolder);
        }
        request->fileSize = resource->GetSize();
        request->resources.push_back(resource);
        Post(operation);
    }
}

void CIconViewUI::SortByName() {
    // The sort flags are globals; any nonzero value means ascending.
    Sort(SortKey::Name, g_sortNameFlag != 0);
}

void CIconViewUI::SortByUpdateTime() {
    Sort(SortKey::UpdateTime, g_sortTimeFlag != 0);
}

void CIconViewUI::SortBySize() {
    Sort(SortKey::Size, g_sortSizeFlag != 0);
}

// Sorts a copy of what is shown and shows it again: the search results, or the folder, whose children
// take the sorted order.
void CIconViewUI::Sort(SortKey key, bool ascending) {
    if (m_bSearchMode) {
        // The search results are shown in sorted order, but m_searchResults is passed as the
        // source of the sorted copy.
        ShowSearchResults(SortResources(m_searchResults, key, ascending), false, false);
        return;
    }
    if (!m_folder) {
        return;
    }
    // The local shared pointer keeps the folder alive even if ShowFolder replaces m_folder.
    const CloudFolderPtr folder = m_folder;
    folder->ReorderChildren(SortResources(folder->GetChildren(), key, ascending));
    ShowFolder(folder, true);
}

// Returns the item-menu entries to grey out, e.g. three tiles including a special folder give
// "2","3","4","0","4"; a repeated entry is simply disabled twice.
std::vector<std::wstring> CIconViewUI::DisabledItemMenuEntries(const CloudResourcePtr& resource) const {
    std::vector<std::wstring> disabled;
    if (SelectionHasSpecialFolder()) {
        disabled.insert(disabled.end(), {L"2", L"3", L"4"});
    }
    if (m_selection.size() >= 2) {
        disabled.insert(disabled.end(), {L"0", L"4"});
    }
    if (resource && resource->GetResourceKind() == RESOURCE_KIND_FILE && !IsOpenableFile(*resource)) {
        disabled.push_back(L"0");
    }
    return disabled;
}

void CIconViewUI::ShowItemMenu(const CloudResourcePtr& resource, POINT point) {
    // Only one item menu at a time; Notify clears the pointer when it closes.
    if (m_pItemMenu == nullptr) {
        m_pItemMenu = OpenMenu(L"ItemMenu.xml", point, DisabledItemMenuEntries(resource));
    }
}

void CIconViewUI::ShowViewMenu(POINT point) {
    if (m_pViewMenu == nullptr) {
        m_pViewMenu = OpenMenu(L"ViewMenu.xml", point, {});
    }
}

CMenuWnd* CIconViewUI::OpenMenu(const std::wstring& skin, POINT point,
                                const std::vector<std::wstring>& disabled) {
    if (m_pManager == nullptr) {
        return nullptr;
    }
    // The menu is placed in screen coordinates, so the client point is converted first.
    ClientToScreen(m_pManager->GetPaintWindow(), point);
    CMenuWnd* menu = CMenuWnd::CreateDuiMenu(m_pManager->GetPaintWindow(), this);
    // Entries are disabled before Init builds the menu from the skin file.
    for (const std::wstring& name : disabled) {
        menu->EnableMenuItem(name, false);
    }
    // A menu that cannot be built closes at once and has told us so already.
    return menu->Init(GetSkinFolder() + skin, point) ? menu : nullptr;
}

void CIconViewUI::Notify(TNotifyUI& msg) {
    // Only the closing of one of this view's two menus is handled.
    if (msg.sType != L"menuclose" || msg.pMenu == nullptr) {
        return;
    }
    if (msg.pMenu == m_pItemMenu) {
        // The pointer is cleared before the command runs, so the command may open a menu again.
        m_pItemMenu = nullptr;
        RunItemCommand(msg.sItemName);
    } else if (msg.pMenu == m_pViewMenu) {
        m_pViewMenu = nullptr;
        RunViewCommand(msg.sItemName);
    }
}

namespace {

// Pairs a menu entry name with the owner member it runs.
struct OwnerCommand {
    const wchar_t* item;
    void (IFileViewOwner::*run)();
};

// Runs the owner's command of the chosen entry; false when the entry has none.
bool RunOwnerCommand(IFileViewOwner& owner, const std::wstring& item,
                     std::initializer_list<OwnerCommand> commands) {
    // Entries are compared in order; the first match runs.
    for (const OwnerCommand& command : commands) {
        if (item == command.item) {
            (owner.*command.run)();
            return true;
        }
    }
    return false;
}

}  // namespace

void CIconViewUI::RunItemCommand(const std::wstring& item) {
    if (m_pOwner == nullptr || item.empty()) {
        return;
    }
    // "0" (open) is handled by the view itself on the first selected tile.
    if (item == L"0") {
        if (!m_selection.empty()) {
            OpenItem(m_selection.front());
        }
        return;
    }
    // The result is ignored: an entry with no command does nothing.
    RunOwnerCommand(*m_pOwner, item,
                    {{L"1", &IFileViewOwner::OnDownloadClick},
                     {L"2", &IFileViewOwner::OnDeleteClick},
                     {L"3", &IFileViewOwner::OnMoveClick},
                     {L"4", &IFileViewOwner::OnRenameClick}});
}

void CIconViewUI::RunViewCommand(const std::wstring& item) {
    if (m_pOwner == nullptr) {
        return;
    }
    // No empty check is needed here, since an empty name matches no entry.
    RunOwnerCommand(*m_pOwner, item,
                    {{L"0", &IFileViewOwner::OnUploadClick},
                     {L"1", &IFileViewOwner::OnRefreshClick},
                     {L"2", &IFileViewOwner::OnNewFolderClick},
                     {L"3s0", &IFileViewOwner::OnViewListClick},
                     {L"3s1", &IFileViewOwner::OnViewIconClick}});
}
