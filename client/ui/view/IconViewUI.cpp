// The file view's contents: tiles for a folder, search results, pages and single resources.
#include "client/ui/view/IconViewUI.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_set>

#include "Modules/CloudTreeLock.h"
#include "client/ui/SkinFolder.h"
#include "client/ui/view/ReservedFolders.h"
#include "common/Trace.h"
#include "uilib/builder/DialogBuilder.h"
#include "uilib/core/UiBackend.h"
#include "uilib/core/UiString.h"
#include "uilib/window/MenuWnd.h"

using namespace UiLib;

CIconViewUI::CIconViewUI() {
    EnableScrollBar(true, false);
}

CIconViewUI::~CIconViewUI() {
    // The rename box is cancelled while the view and its tiles still exist.
    CancelRename();
    // A menu still open must not report its close to a view that is gone.
    for (CMenuWnd* menu : {m_pItemMenu, m_pViewMenu}) {
        if (menu != nullptr) {
            menu->SetNotifier(nullptr);
        }
    }
    m_selection.clear();
    m_uploading.ClearAll();
    // The container destroys the tiles.
}

void CIconViewUI::SetOwner(IFileViewOwner* owner) {
    m_pOwner = owner;
    // A null owner clears the listener too, so later operations are built with a null listener.
    m_pListener = owner != nullptr ? owner->GetOperateListener() : nullptr;
}

void* CIconViewUI::GetInterface(const std::wstring& name) {
    return name == L"IconView" ? this : CContainerUI::GetInterface(name);
}

void CIconViewUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"itemsize") {
        const std::vector<int> numbers = ParseIntList(value);
        // Missing numbers become 0: "120" gives a width of 120 and a height of 0, and LayoutGrid
        // then places nothing.
        m_itemSize = {numbers.size() > 0 ? numbers[0] : 0, numbers.size() > 1 ? numbers[1] : 0};
        NeedUpdate();
        return;
    }
    CContainerUI::SetAttribute(name, value);
}

CControlUI* CIconViewUI::CreateControl(const std::wstring& className) {
    // Only "Icon" is made here; any other class name gets null.
    if (className != L"Icon") {
        return nullptr;
    }
    auto* tile = new CIconUI;
    tile->SetView(this);
    tile->SetViewMode(m_viewMode);
    if (m_viewMode == kIconMode) {
        // In grid mode the item size is reset to the grid tile size, which overrides an "itemsize"
        // attribute.
        m_itemSize = kGridTileSize;
    }
    const SIZE size = TileSizeForMode();
    tile->SetFixedWidth(size.cx);
    tile->SetFixedHeight(size.cy);
    return tile;
}

SIZE CIconViewUI::TileSizeForMode() const {
    return m_viewMode == kIconMode ? kGridTileSize : kListTileSize;
}

// The tile template of one listing, built from "Icon.xml" through CreateControl; a plain tile when the
// skin cannot be built.
CIconUI* CIconViewUI::MakeTemplateTile() {
    CDialogBuilder builder;
    CControlUI* built = builder.Create(GetSkinFolder() + L"Icon.xml", this, m_pManager);
    auto* tile = built != nullptr ? static_cast<CIconUI*>(built->GetInterface(L"Icon")) : nullptr;
    // When the built control is not an Icon, it is deleted and a plain tile from CreateControl is
    // used instead.
    if (tile == nullptr) {
        delete built;
        tile = static_cast<CIconUI*>(CreateControl(L"Icon"));
    }
    return tile;
}

CIconUI* CIconViewUI::MakeTile(const CIconUI& look, const CloudResourcePtr& resource, SIZE size) {
    // Each tile copies the template's look; the callers keep the template in a unique_ptr, so it
    // is deleted once the listing is built.
    CIconUI* tile = look.CopyLook();
    tile->SetView(this);
    tile->SetViewMode(m_viewMode);
    tile->SetResource(resource);
    tile->SetSpecialFolder(resource && IsSpecialFolder(*resource));
    tile->SetFixedWidth(size.cx);
    tile->SetFixedHeight(size.cy);
    return tile;
}

CIconUI* CIconViewUI::GetTile(int index) const {
    return static_cast<CIconUI*>(GetItemAt(index));
}

void CIconViewUI::Renumber(int from) {
    // Indexes equal positions, so after an insert or removal at a position only that position and
    // the later tiles need renumbering.
    for (int i = std::max(0, from); i < GetCount(); ++i) {
        GetTile(i)->SetIndex(i);
    }
}

void CIconViewUI::ClearItems(bool deleteResults) {
    CancelRename();
    // This is remembered so the owner hears a new count only when a selection actually existed.
    const bool hadSelection = !m_selection.empty();
    for (CIconUI* tile : m_selection) {
        tile->SetStates(false, false);
    }
    if (m_folder) {
        // The tree lock is held while the selected flags of the folder and its children are
        // cleared.
        CloudTreeLock lock;
        m_folder->SetSelected(false);
        for (const CloudResourcePtr& child : m_folder->GetChildren()) {
            child->SetSelected(false);
        }
    }
    m_selection.clear();
    // The tile pointers are dropped before RemoveAll so that none of them points into removed
    // tiles afterwards.
    m_pFocusedTile = nullptr;
    m_pHotTile = nullptr;
    RemoveAll();
    m_anchor = 0;
    m_bandAnchor = m_bandCurrent = {};
    m_band = m_paintedBand = m_renameFrame = {};
    m_bBandArmed = m_bBandShown = false;
    m_bRenaming = false;
    // The folder is forgotten as well; ClearTiles puts it back.
    m_folder.reset();
    if (deleteResults) {
        m_searchResults.clear();
    }
    if (hadSelection) {
        TellSelectionCount();
    }
}

void CIconViewUI::ClearTiles() {
    UI_THREAD_ONLY();
    // Only the tiles go; the folder shown and the search results are kept.
    const CloudFolderPtr shown = m_folder;
    ClearItems(false);
    m_folder = shown;
}

int CIconViewUI::ShowFolder(const CloudFolderPtr& folder, bool force) {
    UI_THREAD_ONLY();
    if (!folder || (folder == m_folder && !force)) {
        // A null folder, or the same folder without force, only returns the current child count
        // and does not rebuild.
        return m_folder ? static_cast<int>(m_folder->GetChildCount()) : 0;
    }
    if (folder != m_folder || m_bSearchMode) {
        m_bLoading = false;  // a page asked for another folder or search is not this folder's
    }
    m_bSearchMode = false;
    m_bOpenedFromSearch = false;
    m_openedFolderId.clear();
    ClearItems(true);
    m_folder = folder;
    SetChildPadding(1);
    if (m_viewMode == kIconMode) {
        m_itemSize = kGridTileSize;
    }
    const std::unique_ptr<CIconUI> look(MakeTemplateTile());
    const std::vector<CloudResourcePtr> children = folder->GetChildren();
    for (const CloudResourcePtr& child : children) {
        CIconUI* tile = MakeTile(*look, child, TileSizeForMode());
        if (tile->IsSpecialFolder()) {
            // Each special folder is inserted at position 0, so several of them end in reverse
            // order: children [A*, B, C*] become [C*, A*, B].
            AddAt(tile, 0);
        } else {
            Add(tile);
        }
    }
    Renumber(0);
    return static_cast<int>(children.size());
}

int CIconViewUI::ShowSearchResults(std::vector<CloudResourcePtr> results, bool deleteOldResults,
                                   bool clearOpened) {
    UI_THREAD_ONLY();
    m_bSearchMode = true;
    m_bLoading = false;
    ClearItems(deleteOldResults);
    if (clearOpened) {
        m_bOpenedFromSearch = false;
        m_openedFolderId.clear();
    }
    m_searchResults = std::move(results);
    SetChildPadding(1);
    const std::unique_ptr<CIconUI> look(MakeTemplateTile());
    for (const CloudResourcePtr& result : m_searchResults) {
        // Search results always use list-size tiles, whatever the view mode.
        Add(MakeTile(*look, result, kListTileSize));
    }
    Renumber(0);
    return static_cast<int>(m_searchResults.size());
}

void CIconViewUI::AppendPage() {
    UI_THREAD_ONLY();
    m_bLoading = false;
    if (!m_folder) {
        return;
    }
    // The page size is the limit the service applied, not the number of entries it sent: the last page
    // of a folder holds fewer, so of the last page-size children only those without a tile are new.
    std::unordered_set<std::string> shown;
    for (int i = 0; i < GetCount(); ++i) {
        shown.insert(GetTile(i)->GetResourceId());
    }
    std::vector<CloudResourcePtr> page;
    {
        CloudTreeLock lock;
        const std::vector<CloudResourcePtr> children = m_folder->GetChildren();
        // With a page size of 50 and 120 children, the last 50 are checked and those already shown
        // are dropped. Resetting the page size to 0 makes a second call for the same page add
        // nothing.
        const auto count = std::clamp<std::ptrdiff_t>(m_folder->GetPageSize(), 0,
                                                      static_cast<std::ptrdiff_t>(children.size()));
        m_folder->SetPageSize(0);
        std::copy_if(children.end() - count, children.end(), std::back_inserter(page),
                     [&](const CloudResourcePtr& child) { return shown.count(child->GetResourceId()) == 0; });
    }
    if (page.empty()) {
        return;
    }
    const std::unique_ptr<CIconUI> look(MakeTemplateTile());
    // Tiles appended by paging use kPageGridTileSize in the grid.
    const SIZE size = m_viewMode == kIconMode ? kPageGridTileSize : kListTileSize;
    const int first = GetCount();
    for (const CloudResourcePtr& child : page) {
        Add(MakeTile(*look, child, size));
    }
    Renumber(first);
}

void CIconViewUI::EndPageRequest() {
    m_bLoading = false;
}

bool CIconViewUI::AddResource(const CloudResourcePtr& resource, bool renameAfterPaint) {
    UI_THREAD_ONLY();
    if (!resource) {
        return false;
    }
    if (m_bSearchMode) {
        // In search mode any resource becomes a result, with no check of its parent.
        AddSearchResult(resource);
        return true;
    }
    // A resource whose parent is not the folder shown is refused; with no folder shown, this check
    // is skipped.
    if (m_folder && resource->GetParentId() != m_folder->GetResourceId()) {
        const CloudFolderPtr parent = resource->GetParent();
        OutputDebugFormat(
            "[WARNING]CIconViewUI::AddResource failed because User changed the "
            "dir,AddDir[%s],CurrentDir[%s].",
            parent ? parent->GetName().c_str() : "", m_folder->GetName().c_str());
        return false;
    }
    if (resource->GetResourceKind() == RESOURCE_KIND_FOLDER) {
        return InsertFolderResource(resource, renameAfterPaint);
    }
    return InsertFileResource(resource);
}

void CIconViewUI::AddSearchResult(const CloudResourcePtr& resource) {
    m_searchResults.push_back(resource);
    const std::unique_ptr<CIconUI> look(MakeTemplateTile());
    Add(MakeTile(*look, resource, kListTileSize));
    Renumber(GetCount() - 1);
}

// A new folder goes first; its tile may open the in-place rename at its first paint (new folders are
// named by the user this way).
bool CIconViewUI::InsertFolderResource(const CloudResourcePtr& resource, bool renameAfterPaint) {
    const std::unique_ptr<CIconUI> look(MakeTemplateTile());
    CIconUI* tile = MakeTile(*look, resource, TileSizeForMode());
    tile->SetRenameAtNextPaint(renameAfterPaint);
    AddAt(tile, 0);
    Renumber(0);
    // Every tile shifted one place down, so the anchor moves with them and stays on the same tile.
    ++m_anchor;
    return true;
}

// A new file goes in front of the first file tile (after the folders).
bool CIconViewUI::InsertFileResource(const CloudResourcePtr& resource) {
    int position = 0;
    // The scan stops at the first tile that is not a folder, including a tile without a resource.
    while (position < GetCount() && GetTile(position)->GetResource() &&
           GetTile(position)->GetResource()->GetResourceKind() == RESOURCE_KIND_FOLDER) {
        ++position;
    }
    const std::unique_ptr<CIconUI> look(MakeTemplateTile());
    AddAt(MakeTile(*look, resource, TileSizeForMode()), position);
    Renumber(position);
    return true;
}

int CIconViewUI::RemoveResource(const CloudResourcePtr& resource) {
    UI_THREAD_ONLY();
    if (!resource) {
        return GetCount();
    }
    // By id: the node of a result may no longer be the one the tile shows (a refresh replaced it).
    const std::string id = resource->GetResourceId();
    int position = 0;
    while (position < GetCount() && GetTile(position)->GetResourceId() != id) {
        ++position;
    }
    if (position == GetCount()) {
        return GetCount();
    }
    CIconUI* tile = GetTile(position);
    CancelRenameOf(tile);
    const auto selected = std::find(m_selection.begin(), m_selection.end(), tile);
    const bool wasSelected = selected != m_selection.end();
    if (wasSelected) {
        m_selection.erase(selected);
    }
    // Removing a tile before the anchor shifts it back (anchor 4, remove 2, anchor 3); so does
    // removing the anchor tile when it is the last one.
    if (position < m_anchor || (position == m_anchor && position == GetCount() - 1)) {
        m_anchor = std::max(0, m_anchor - 1);
    }
    if (m_pFocusedTile == tile) {
        m_pFocusedTile = nullptr;
    }
    if (m_bSearchMode) {
        const auto result = std::find(m_searchResults.begin(), m_searchResults.end(), tile->GetResource());
        if (result != m_searchResults.end()) {
            m_searchResults.erase(result);
        }
    }
    // The tile is unlinked from the selection, focus and results first, because RemoveAt takes it
    // out of the container.
    RemoveAt(position);
    Renumber(position);
    // The hot tile may have been the removed one, so it is cleared.
    m_pHotTile = nullptr;
    if (wasSelected) {
        TellSelectionCount();
    }
    return GetCount();
}

void CIconViewUI::SetViewMode(int mode) {
    // Any other mode value is ignored and leaves the tiles unchanged.
    if (mode != kIconMode && mode != kListMode) {
        return;
    }
    m_viewMode = mode;
    if (mode == kIconMode) {
        m_itemSize = kGridTileSize;
    }
    const SIZE size = TileSizeForMode();
    for (int i = 0; i < GetCount(); ++i) {
        CIconUI* tile = GetTile(i);
        tile->SetViewMode(mode);
        tile->SetFixedWidth(size.cx);
        tile->SetFixedHeight(size.cy);
    }
    NeedUpdate();
}

bool CIconViewUI::MarkFileUploading(const std::string& folderId, const std::string& name) {
    // The answer is whatever m_uploading.Mark reports for this folder id and name.
    return m_uploading.Mark(folderId, name);
}

void CIconViewUI::ClearFileUploadingState(const std::string& folderId, const std::string& name) {
    m_uploading.Clear(folderId, name);
}

void CIconViewUI::ClearAllUploadingStates() {
    m_uploading.ClearAll();
}
