// The move command of the main window: the folder chooser over the cached root, then the selection of
// the file view moves into the chosen folder.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Modules/CloudTree.h"
#include "Modules/Records/OperationRecords.h"
#include "client/ui/filemove/FileMoveWnd.h"
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/view/IconViewUI.h"

namespace {

constexpr UINT kChooserStyle = 0x96C80000;

std::set<std::string> IdsOf(const std::vector<CloudResourcePtr>& resources) {
    std::set<std::string> ids;
    for (const CloudResourcePtr& resource : resources) {
        ids.insert(resource->GetResourceId());
    }
    return ids;
}

// The tree's own node of the chosen folder when the tree holds one: a folder that the chooser found on a
// later page of a large folder is a node of the chooser's own.
CloudFolderPtr TreeFolderOf(const CloudFolderPtr& chosen) {
    const CloudResourcePtr inTree = FindResourceInTree(chosen->GetResourceId(), GetCachedRoot());
    if (inTree != nullptr && inTree->GetResourceKind() == RESOURCE_KIND_FOLDER) {
        return std::static_pointer_cast<CCloudFolder>(inTree);
    }
    return chosen;
}

// True when the folder is one of the resources or lies below one of them: a folder never moves into
// itself.
bool LiesInAny(const CloudFolderPtr& folder, const std::vector<CloudResourcePtr>& resources) {
    for (const CloudResourcePtr& resource : resources) {
        if (resource->GetResourceId() == folder->GetResourceId() ||
            (resource->GetResourceKind() == RESOURCE_KIND_FOLDER &&
             IsResourceInTree(folder.get(), std::static_pointer_cast<CCloudFolder>(resource)))) {
            return true;
        }
    }
    return false;
}

}  // namespace

void CMainFrame::OnMoveClick() {
    UI_THREAD_ONLY();
    if (m_pFileView == nullptr || SelectedResources().empty()) {
        return;
    }
    const auto chooser = std::make_unique<CFileMoveWnd>(GetCachedRoot(), IdsOf(SelectedResources()));
    chooser->Create(GetHWND(), L"FileMoveWnd", kChooserStyle, 0);
    chooser->CenterWindow();
    if (chooser->ShowModal() != UiLib::IDOK || chooser->GetChosenFolder() == nullptr) {
        return;
    }
    // The chooser ran a loop: results that arrived meanwhile may have changed the selection.
    const std::vector<CloudResourcePtr> selected = SelectedResources();
    const CloudFolderPtr target = TreeFolderOf(chooser->GetChosenFolder());
    if (selected.empty() || LiesInAny(target, selected)) {
        return;
    }
    m_pFileView->MoveSelectionTo(target);
}
