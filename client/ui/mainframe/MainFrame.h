#pragma once
// The client's main window: the header with avatar, nick name and quota bar, the tool bar, the address
// bar, the file view, the tips and the working overlay. It is the one listener of the operations that
// the client's windows queue: the cloud worker tells it of each operation's begin and end, it posts
// them to itself, and Reaction applies each result on the window thread (MainFrameReaction.cpp).
//
// Threads: OnOperateBegin and OnOperateEnd run on the cloud worker and only post; everything else runs
// on the window thread. The final message stops and joins the worker before the window object goes.
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Modules/CloudFolder.h"
#include "Modules/UIOperation.h"
#include "Modules/UserInfo.h"
#include "client/FreeLocalNames.h"
#include "client/ui/SideWindow.h"
#include "client/ui/mainframe/WorkingOverlay.h"
#include "client/ui/tasks/TaskWindowOwner.h"
#include "client/ui/thumbs/GameIconCache.h"
#include "client/ui/view/FileViewOwner.h"
#include "uilib/UiLib.h"

class CIconViewUI;
class CDragDropHandler;
class CDropOutWatcher;
class ITaskEngine;
class ITaskShell;
class CURIAddress;
class CTasksWnd;
class CSharedWnd;
class GameConfigWnd;
class CQuotaRefresher;
struct stUserSpace;

class CMainFrame : public UiLib::IWindowBase,
                   public IOperateListener,
                   public IFileViewOwner,
                   public ITaskWindowOwner,
                   public ISideWindowOwner {
public:
    // The transfers go to the engine and finished files to the shell given (the program's own by default;
    // tests hand in doubles).
    CMainFrame();
    CMainFrame(ITaskEngine& engine, ITaskShell& shell);
    ~CMainFrame() override;

    std::wstring GetWindowClassName() const override { return L"DerizIvaretMainFrame"; }
    std::wstring GetSkinFolder() override;
    std::wstring GetSkinFile() override { return L"MainFrame.xml"; }
    void Init() override;
    void Notify(UiLib::TNotifyUI& msg) override;
    UiLib::CControlUI* CreateControl(const std::wstring& pstrClass) override;
    // Asks "MWCloseAsk.xml" while transfers run; closes unless the answer is not yes.
    void Close(UINT nRet = UiLib::IDOK) override;

    // IOperateListener, on the cloud worker: post to the window unless it is closing.
    void OnOperateBegin(int kind) override;
    void OnOperateEnd(CUIOperation* operation) override;

    // Applies a finished operation and frees it with its records (every path).
    void Reaction(CUIOperation* operation);

    // IFileViewOwner, ITaskWindowOwner, ISideWindowOwner: the listener of every operation is this window.
    IOperateListener* GetOperateListener() override { return this; }
    void ShowFolder(const CloudFolderPtr& folder, bool refresh, bool recordHistory) override;
    void ShowSelectionCount(int count) override;
    void SetRunningTaskCount(int count) override;
    void ClearFileUploadingState(const std::string& folderId, const std::string& name) override;
    void ClearAllUploadingStates() override;

    void ShowProcessWnd(int kind, bool show);
    void ShowResourceList(std::vector<CloudResourcePtr> resources, bool deleteOld, bool clearOpened);
    void RefreshUserSpace();
    void UpdateTotalText();
    void UpdateToolbarState();
    void ShowErrorTip(const std::string& text);
    void ShowOkTip(const std::string& text);
    void ClearHistory();
    void Relogin();

    // Commands of the tool bar and the view's menus (MainFrameCommands.cpp).
    void OnRefreshClick() override;
    void OnDeleteClick() override;
    void OnDownloadClick() override;
    void OnMoveClick() override;
    void OnRenameClick() override;
    void OnUploadClick() override;
    void OnNewFolderClick() override;
    void OnViewListClick() override;
    void OnViewIconClick() override;
    // The file view's drag out (MainFrameDropOut.cpp).
    void StartDragOut(cairo_surface_t* image, const std::string& idsText, UiLib::POINT cursor,
                      UiLib::POINT imageOrigin) override;

    CIconViewUI* GetFileView() const { return m_pFileView; }
    CTasksWnd* GetTasksWnd() const { return m_pTasksWnd; }
    // Posts an operation to the cloud worker; false when there is none (its records are released then).
    bool PostOperation(CUIOperation operation);

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    struct Controls;

    // MainFrame.cpp
    void OnWindowInit();
    void FindControls();
    bool HandleKeyDown(WPARAM key);
    void OnOpenSubFolder(const CloudFolderPtr& folder);
    void OnOperateBeginMessage(int kind);
    // Asks "MWCloseAsk.xml" while the engine holds an unfinished transfer of the running list (or the list
    // is missing) and cancels every row on yes; false when the window stays.
    bool ConfirmClose();

    // MainFrameHeader.cpp
    void InitHeader();
    // The header and the history buttons of a session that just began; answers the session's user.
    stUserInfo ShowNewSession();
    void ShowAvatar();
    void ApplyUserSpace(const stUserSpace& space);
    void ShowGuides();
    void SetVisible(UiLib::CControlUI* control, bool visible);
    void ShowEmptyNotice(bool show);

    // MainFrameFolders.cpp
    void StepBack();
    void StepForward();
    void OnEscape();
    void UpdateHistoryButtons();
    void ReopenSearchFolder();
    // In search mode: lists the folder opened from the results again, else repeats the search.
    void RefreshSearchResults();
    bool IsSearchMode() const;

    // MainFrameReaction.cpp
    void ReactToError(CUIOperation& operation);
    void ReactToSuccess(CUIOperation& operation);
    void OnMakeDirDone(CUIOperation& operation);
    void OnRemoveDone(CUIOperation& operation);
    void OnRenameDone(CUIOperation& operation);
    void OnMoveDone(CUIOperation& operation);
    void OnShareDone(CUIOperation& operation);
    void OnShareCancelDone(CUIOperation& operation);
    void ShowListedFolder(CUIOperation& operation);
    void ClearUploadingMark(const CloudFolderPtr& folder, const std::string& parentId,
                            const std::string& name);
    void AddToView(const CloudResourcePtr& resource, bool rename);

    // MainFrameTransfers.cpp
    CTasksWnd* EnsureTasksWnd();
    void OnDownloadDone(CUIOperation& operation);
    void OnUploadDone(CUIOperation& operation);
    void OnUploadSyncDone(CUIOperation& operation);
    void OnUploadSyncFailed(CUIOperation& operation);
    void OnFolderDownloadListed(CUIOperation& operation);

    // MainFrameBindings.cpp
    bool OnToolbarClick(UiLib::TNotifyUI& msg);

    // MainFrameCommands.cpp
    std::vector<CloudResourcePtr> SelectedResources() const;
    // The commands of the remaining tool-bar and header buttons (share, task, share manager, game
    // configurations, search, sorting, real-name notice, promotion link, top menu).
    void RunCommandOf(UiLib::CControlUI* sender);
    bool OnSearchReturn(UiLib::TNotifyUI& msg);
    void OnTasksClick();
    void OnSharesClick();
    void OnGameConfigsClick();

    // MainFrameDragDrop.cpp: drops onto the window go to the file view while the window lives; the
    // watcher of drags out runs meanwhile.
    void StartDragDrop();
    void EndDragDrop();
    // MainFrameDropOut.cpp: WM_DROPOUT_TARGET (a heap std::string in wParam, freed here).
    void OnDropOutTarget(WPARAM wParam);

    // MainFrameRename.cpp
    void StartRenameOfSelection();
    // WM_RENAME_RESOURCE: the record in wParam (may be null) becomes the rename operation's request or is
    // freed.
    void OnRenameRequest(WPARAM wParam);

    // MainFrameDownload.cpp: a folder is listed for download into a local folder of its name (made
    // unless it exists), a file downloaded under a free local name. `folder` ends with "/".
    void QueueDownloadInto(const std::string& folder, const CloudResourcePtr& resource);
    // A free local name for a download into the folder. The names a download command hands out stay
    // reserved until it has queued its last file (its folder listings answer in several results, and a
    // download's file appears only when it ends), then they are forgotten: a later command sees what the
    // folder holds then.
    std::string TakeLocalName(const std::string& folder, const std::string& cloudName);
    // One page of a cloud folder listed for download into the local folder ("/" at the end).
    void PostFolderDownloadListing(const std::string& folderId, const std::string& localFolder, int page = 1);
    // A folder-download listing answered, whether it succeeded or not.
    void EndFolderDownloadListing();
    // The end of a download command's part on the window thread: the names are forgotten unless a
    // folder listing is still outstanding.
    void ReleaseLocalNamesWhenDone();

    // MainFrameShare.cpp
    void OnShareClick();

    // MainFrameSearch.cpp: searches the cloud for the text of EdtSearch.
    void OnSearch();

    // MainFrameSort.cpp: sorts by column 0 name, 1 modification time, 2 size; a click toggles the
    // column's direction, ShowFolder applies the column without.
    void SortBy(int column, bool clicked);
    void ShowSortHeaders();

    // MainFrameTopMenu.cpp
    void OnMenuClick();
    void OnTopMenuCommand(const std::wstring& item);
    // Opens a page of the service's web site for the signed-in user, through the account service's
    // signed sign-on page, which leads on to the redirect address.
    void OpenSignedWebPage(const std::string& redirect);
    void OnActivityClick();
    void OnNameAuthClick();
    // Closes the program after the close question; only then the sign-in is no longer remembered.
    void LogOut();

    // MainFrameFolders.cpp: where the upload and new-folder commands put what they make: the folder
    // shown; in search mode (no folder node) the folder opened from the results or else the root.
    struct NewItemTarget {
        CloudFolderPtr folder;
        std::string folderId;
    };
    NewItemTarget TargetOfNewItems() const;
    // The names that a new item in the target must not take.
    std::vector<std::string> NamesInTarget(const NewItemTarget& target) const;

    // MainFrameSession.cpp
    void OnSessionExpired();
    // The share manager and the game-configuration window: hidden for a re-login, told of new shares.
    void HideSideWindows();
    void OnShareCreated();
    void ApplySortColumn();

    ITaskEngine& m_engine;
    ITaskShell& m_shell;
    std::unique_ptr<Controls> m_controls;
    std::atomic<bool> m_bListenerClosing{false};
    bool m_bFirstLoadSeen = false;
    bool m_bFolderUploadRunning = false;
    bool m_bReloginRunning = false;  // a re-login is posted or running: further expiries are ignored
    int m_nSortColumn = 1;
    std::wstring m_sSearchKeyword;
    CIconViewUI* m_pFileView = nullptr;  // built by CreateControl, owned by the skin's tree
    CURIAddress* m_pAddress = nullptr;
    CTasksWnd* m_pTasksWnd = nullptr;           // created on demand, owned
    CSharedWnd* m_pSharedWnd = nullptr;         // created on demand, owned
    GameConfigWnd* m_pGameConfigWnd = nullptr;  // created on demand, owned
    UiLib::CMenuWnd* m_pTopMenu = nullptr;
    CWorkingOverlay m_overlay;
    std::unique_ptr<CQuotaRefresher> m_quotaRefresher;
    std::unique_ptr<CDragDropHandler> m_dragDrop;
    std::unique_ptr<CDropOutWatcher> m_dropOutWatcher;
    // Local names reserved by the download commands in progress, by local folder, and the number of
    // their folder listings still outstanding (MainFrameDownload.cpp).
    std::map<std::string, CFreeLocalNames> m_localNames;
    int m_nOutstandingDownloadListings = 0;
    CGameIconCache m_gameIcons;  // the game-configuration window's icon source while this window lives
};
