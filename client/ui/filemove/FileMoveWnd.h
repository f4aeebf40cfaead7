#pragma once
// CFileMoveWnd ("FileMoveWnd.xml"): the modal folder chooser of the move command. It shows the cached
// cloud tree as a CFileTree, starting with the root and its sub-folders; a node's sub-folders are added
// the first time it is expanded, listing the folder when it was never loaded. Folders that are being
// moved (selected in the file view, or named by the caller) are never offered, so nothing below them
// is either. The window closes with 1 and the chosen folder (OK), 3 (BtnAbort) or 8 (its close button,
// Esc).
//
// Listings run on the cloud worker under the chooser's own listener (client/ui/filemove/FolderListing.h):
// the window never waits for the service, and a result that arrives after it closed is dropped and
// freed. Nodes are tagged with the index of their entry, which names the folder by id and holds it as a
// shared node, so a listing that replaces nodes in the tree never leaves the chooser with a freed one.
// Without a cached root the tree stays empty and there is no OK. User-interface thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Modules/CloudFolder.h"
#include "client/ui/filemove/FileTree.h"
#include "uilib/UiLib.h"

struct FolderListedRecord;

class CFileMoveWnd : public UiLib::IWindowBase, private IFileTreeOwner {
public:
    // root: the cloud manager's cached root (null: nothing to choose); excludedIds: the resources being
    // moved, besides those selected in the file view.
    explicit CFileMoveWnd(CloudFolderPtr root, std::set<std::string> excludedIds = {});
    ~CFileMoveWnd() override;

    std::wstring GetWindowClassName() const override { return L"FileMove_Wnd"; }
    std::wstring GetSkinFolder() override;
    std::wstring GetSkinFile() override { return L"FileMoveWnd.xml"; }
    void Notify(UiLib::TNotifyUI& msg) override;
    UiLib::CControlUI* CreateControl(const std::wstring& pstrClass) override;

    // The folder chosen with OK (null until then).
    CloudFolderPtr GetChosenFolder() const { return m_chosenFolder; }
    CFileTree* GetTree() const { return m_pTree; }
    // True while a listing of the chooser is on its way.
    bool IsListing() const;

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    // One folder shown in the tree; the index of its entry is its node's tag.
    struct FolderNode {
        std::string folderId;
        CloudFolderPtr folder;
        UiLib::CTreeNodeUI* node = nullptr;  // owned by the tree, which keeps every node while open
        bool listing = false;                // a page of it is being listed
        int listingPage = 0;                 // the page on its way
        bool complete = false;               // every sub-folder is shown
    };

    void InitControls();
    void BuildTree();
    void BindButtons();
    bool OnBtnOK(UiLib::TNotifyUI& msg);
    bool OnBtnAbort(UiLib::TNotifyUI& msg);
    bool OnBtnClose(UiLib::TNotifyUI& msg);

    void OnExpandNode(UiLib::CTreeNodeUI& node) override;
    void OnFolderListed(const FolderListedRecord& record);
    std::size_t AddFolderNode(FolderNode* parent, const CloudFolderPtr& folder, const std::wstring& text);
    bool IsOffered(const CloudResourcePtr& resource) const;
    void AddSubFolders(std::size_t index, const std::vector<CloudResourcePtr>& children);
    // Shows the sub-folders that the tree holds of a loaded folder, then lists the pages it lacks.
    void ShowLoadedFolder(std::size_t index);
    void ListPage(std::size_t index, int page);
    void ShowStatus(const std::string& failure);

    CloudFolderPtr m_rootFolder;
    CloudFolderPtr m_chosenFolder;
    CFileTree* m_pTree = nullptr;  // TVResources
    UiLib::CControlUI* m_pBtnOK = nullptr;
    UiLib::CControlUI* m_pBtnAbort = nullptr;
    UiLib::CControlUI* m_pBtnClose = nullptr;
    UiLib::CLabelUI* m_pStatus = nullptr;  // LblStatus: listing in progress or its failure
    std::set<std::string> m_excludedIds;
    std::string m_rootId;
    std::vector<FolderNode> m_nodes;                // by tag
    std::map<std::string, std::size_t> m_nodeOfId;  // folder id -> tag
    std::uint64_t m_chooser = 0;                    // number at the listing listener while open
};
