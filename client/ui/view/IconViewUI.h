#pragma once
// CIconViewUI ("IconView"): the file view of the main window. It shows the children of one cloud folder
// or a list of search results as tiles (CIconUI, copied from the template "Icon.xml"), laid out as an
// icon grid (view mode 0) or a one-column list (view mode 1); keeps a selection (click, Ctrl, Shift,
// Ctrl+A, rubber band, arrow keys); asks for the next page of a long folder when the user scrolls near
// its end; offers an item menu and a view menu; and keeps the table of uploads in progress.
//
// It never calls the service: every request is a CUIOperation posted to the cloud manager
// (g_pCloudManager) with the owner's listener; the results come back through the owner, which calls the
// operations below. It reaches its owner (the main window) only through IFileViewOwner. Nodes are held as
// shared pointers (the folder shown, the search results, each tile's resource), so a listing that
// replaces nodes in the tree never leaves the view with a dangling one. User-interface thread only.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Modules/CloudFolder.h"
#include "client/ui/dragdrop/DragMouseListener.h"
#include "client/ui/view/FileViewOwner.h"
#include "client/ui/view/IconUI.h"
#include "client/ui/view/ResourceSort.h"
#include "client/ui/view/UploadChecks.h"
#include "client/ui/view/UploadingTable.h"
#include "uilib/layout/Container.h"

namespace UiLib {
class CMenuWnd;
}
class CRenameEditWnd;

class CIconViewUI : public UiLib::CContainerUI,
                    public UiLib::INotifyUI,
                    public UiLib::IDialogBuilderCallback,
                    public CDragMouseListener {
public:
    enum ViewMode : int { kIconMode = 0, kListMode = 1 };
    static constexpr UiLib::SIZE kGridTileSize{120, 145};
    static constexpr UiLib::SIZE kListTileSize{800, 25};
    static constexpr UiLib::SIZE kPageGridTileSize{100, 130};
    // A pressed tile is dragged once the mouse moved more than this many pixels in x or y.
    static constexpr int kDragThreshold = 5;

    CIconViewUI();
    ~CIconViewUI() override;

    // The owner and the listener of the posted operations (the owner's); null: commands do nothing.
    void SetOwner(IFileViewOwner* owner);

    // Control.
    std::wstring GetClass() const override { return L"IconView"; }
    void* GetInterface(const std::wstring& name) override;
    void SetPos(UiLib::RECT rc, bool needInvalidate = true) override;
    void DoEvent(UiLib::TEventUI& event) override;
    // "itemsize": the grid cell, width and height; everything else goes to the container.
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void DoPaint(cairo_t* cr, const UiLib::RECT& rcPaint) override;
    // Scrolls, then asks for the next page when the view reached 90 % of its range.
    void SetScrollPos(UiLib::SIZE pos) override;
    void Notify(UiLib::TNotifyUI& msg) override;
    // "Icon": a tile in the view's mode.
    UiLib::CControlUI* CreateControl(const std::wstring& className) override;

    // Contents (called by the owner).
    // Shows the folder's children, special folders first; a null folder, or the folder already shown
    // without force, only answers the child count of the folder shown.
    int ShowFolder(const CloudFolderPtr& folder, bool force);
    // Shows the results as list rows (search mode); clearOpened forgets the folder opened from them.
    int ShowSearchResults(std::vector<CloudResourcePtr> results, bool deleteOldResults, bool clearOpened);
    // Empties the view while the folder shown is listed again (the refresh command): the tiles and the
    // selection go, the folder stays the one shown.
    void ClearTiles();
    // Tiles for the page the folder shown just received; ends the page request.
    void AppendPage();
    // The page request ended without a page for this view (it failed): the next scroll may ask again.
    void EndPageRequest();
    // A tile for a new resource of the folder shown (or a new search result); false for another folder.
    bool AddResource(const CloudResourcePtr& resource, bool renameAfterPaint);
    // Removes the tile of the resource (found by its id); answers the tiles left.
    int RemoveResource(const CloudResourcePtr& resource);
    void SortByName();
    void SortByUpdateTime();
    void SortBySize();
    void SetViewMode(int mode);
    int GetViewMode() const { return m_viewMode; }

    // State for the owner.
    CloudFolderPtr GetCurrentFolder() const { return m_folder; }
    bool IsSearchMode() const { return m_bSearchMode; }
    bool IsOpenedFromSearch() const { return m_bOpenedFromSearch; }
    std::string GetSearchOpenedFolderId() const { return m_openedFolderId; }
    const std::vector<CloudResourcePtr>& GetSearchResults() const { return m_searchResults; }
    bool IsLoadingPage() const { return m_bLoading; }
    std::vector<CIconUI*> GetSelection() const { return m_selection; }
    bool SelectionHasSpecialFolder() const;
    CIconUI* GetTile(int index) const;
    int GetColumnCount() const { return m_columnCount; }
    int GetRowCount() const { return m_rowCount; }
    UiLib::SIZE GetItemSize() const { return m_itemSize; }

    // Keys the owner forwards: Enter opens the only selected tile; the arrow keys move the selection.
    void OpenSelected();
    void OnNavigationKey(UINT key);

    // Selection and opening (the tiles call these).
    void SelectItem(CIconUI* tile, bool exclusive);
    void SelectRange(int index);
    void SelectIndex(int index);
    void SelectAll();
    void OpenItem(CIconUI* tile);
    void ShowItemMenu(const CloudResourcePtr& resource, UiLib::POINT point);
    // The names of the item menu's entries that are disabled for the selection and the resource.
    std::vector<std::wstring> DisabledItemMenuEntries(const CloudResourcePtr& resource) const;
    // The in-place rename of a tile's name in the rectangle (the tile's F2 and the rename command); nothing
    // while a rename box is open.
    void StartRename(CIconUI* tile, const UiLib::RECT& rect);
    // The rename box closed with the text: posts WM_RENAME_RESOURCE (a heap stRenameResourceReq) to the
    // view's window when the name changes; a name another tile shows gets " (1)", " (2)", ... A text with
    // a forbidden character posts nothing.
    void CommitRename(CIconUI* tile, const std::wstring& text);
    // The rename box that is open (null: none), and what it tells the view.
    CRenameEditWnd* GetRenameWindow() const { return m_pRenameWnd; }
    void ForgetRenameWindow(const CRenameEditWnd* window);
    void SetRenameFrame(const UiLib::RECT& frame);
    UiLib::RECT GetRenameFrame() const { return m_renameFrame; }
    int RenameTextWidth(const CIconUI& tile) const;
    // The name, or the name followed by " (1)", " (2)", ... : the first that no tile but except shows
    // (names compared exactly).
    std::string FreeNameInView(const std::string& name, const CIconUI* except = nullptr) const;

    // A drag over the main window (CDragMouseListener): the folder tile under the cursor looks hot (a
    // repeat of the last point does nothing). A drop of the view's own marker on a folder tile that is
    // neither shown nor selected moves the selection there; dropped local paths are uploaded into the
    // folder shown (in search mode the root, which is shown first): folders whole under a name no tile
    // shows, files after the upload checks (client/ui/view/UploadChecks.h).
    void OnDragOver(int x, int y) override;
    void OnDragIn(int /*x*/, int /*y*/) override {}
    void OnDragOut() override;
    void OnDrop(const std::vector<std::string>& paths, int x, int y) override;
    CIconUI* GetHotTile() const { return m_pHotTile; }
    // Where the limits of dropped files come from (UploadLimits::Current by default; tests hand in their
    // own).
    void SetUploadLimitsSource(std::function<UploadLimits()> source) { m_uploadLimits = std::move(source); }
    // UIOP_MOVE of the selected resources from the folder shown into the target (nothing for an empty
    // selection or the folder shown itself).
    void MoveSelectionTo(const CloudFolderPtr& target);

    // Uploads in progress: names per cloud folder id, compared without case.
    bool MarkFileUploading(const std::string& folderId, const std::string& name);
    void ClearFileUploadingState(const std::string& folderId, const std::string& name);
    void ClearAllUploadingStates();

private:
    // Tiles.
    CIconUI* MakeTemplateTile();
    CIconUI* MakeTile(const CIconUI& look, const CloudResourcePtr& resource, UiLib::SIZE size);
    void ClearItems(bool deleteResults);
    void Renumber(int from);
    UiLib::SIZE TileSizeForMode() const;
    void AddSearchResult(const CloudResourcePtr& resource);
    bool InsertFolderResource(const CloudResourcePtr& resource, bool renameAfterPaint);
    bool InsertFileResource(const CloudResourcePtr& resource);

    // Layout and paging.
    void LayoutGrid(const UiLib::RECT& inner, bool needInvalidate);
    void LayoutList(const UiLib::RECT& inner, bool needInvalidate);
    void LoadMoreItems();
    void PaintBand(cairo_t* cr, const UiLib::RECT& rcPaint);

    // Selection.
    void ClearSelection();
    void ForgetFocusedTile();
    void TellSelectionCount();
    void BeginRubberBand(UiLib::POINT point);
    void MoveRubberBand(UiLib::POINT point);
    void EndMouseGesture(UiLib::POINT point);
    void NavigateGrid(UINT key);
    void NavigateList(UINT key);
    CIconUI* TileAtCell(int column, int row) const;

    // Sorting and menus.
    void Sort(SortKey key, bool ascending);
    void ShowViewMenu(UiLib::POINT point);
    UiLib::CMenuWnd* OpenMenu(const std::wstring& skin, UiLib::POINT point,
                              const std::vector<std::wstring>& disabled);
    void RunItemCommand(const std::wstring& item);
    void RunViewCommand(const std::wstring& item);
    void Post(CUIOperation operation) const;

    // Drags out.
    void ArmDrag(CIconUI* tile, UiLib::POINT point);
    void MoveArmedDrag(UiLib::POINT point);
    void StartDrag(UiLib::POINT point);

    // Drops.
    CIconUI* TileAt(UiLib::POINT point) const;
    void SetHotTile(CIconUI* tile);
    void DropMarkerAt(UiLib::POINT point);
    void UploadDropped(const std::vector<std::string>& paths);
    void UploadFolder(const std::string& path, const std::string& cloudName, const CloudFolderPtr& folder);

    // Rename.
    bool ShowsName(const std::string& name, const CIconUI* except) const;
    void CancelRename();
    void CancelRenameOf(const CIconUI* tile);

    int m_anchor = 0;
    int m_columnCount = 0;
    int m_rowCount = 0;
    UiLib::POINT m_bandAnchor;
    UiLib::POINT m_bandCurrent;
    UiLib::SIZE m_itemSize = kGridTileSize;
    UiLib::RECT m_band;
    UiLib::RECT m_paintedBand;
    UiLib::RECT m_renameFrame;
    bool m_bSearchMode = false;
    bool m_bOpenedFromSearch = false;
    std::string m_openedFolderId;
    bool m_bBandArmed = false;
    bool m_bBandShown = false;
    std::vector<CIconUI*> m_selection;
    CIconUI* m_pFocusedTile = nullptr;
    CloudFolderPtr m_folder;
    IOperateListener* m_pListener = nullptr;
    CIconUI* m_pHotTile = nullptr;
    UiLib::POINT m_lastDragPoint;
    std::function<UploadLimits()> m_uploadLimits = &UploadLimits::Current;
    bool m_bDragPointKnown = false;
    bool m_bDragArmed = false;
    bool m_bDragging = false;
    UiLib::POINT m_dragPress;
    UiLib::CMenuWnd* m_pItemMenu = nullptr;
    UiLib::CMenuWnd* m_pViewMenu = nullptr;
    IFileViewOwner* m_pOwner = nullptr;
    int m_viewMode = kListMode;
    std::vector<CloudResourcePtr> m_searchResults;
    bool m_bLoading = false;
    bool m_bRenaming = false;
    CRenameEditWnd* m_pRenameWnd = nullptr;  // deletes itself when it is gone
    CUploadingTable m_uploading;
};
