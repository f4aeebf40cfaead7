// Sharing the selection: one link for every selected file and folder; the result box shows the link.
#include "Modules/Records/OperationRecords.h"
#include "client/ui/mainframe/CommandNames.h"
#include "client/ui/mainframe/MainFrame.h"

// Builds one operation for the whole selection: folder ids and file ids go into separate lists of
// the request, each in selection order.
void CMainFrame::OnShareClick() {
    const std::vector<CloudResourcePtr> selected = SelectedResources();
    if (selected.empty()) {
        return;
    }
    CUIOperation share(this, true, UIOP_CREATESHARE);
    // Name and kind are set on the response before posting, so the success reaction can show them
    // without reading a selection that may have changed since.
    auto* response = share.ResponseAs<stCreateShareUrlResp>();
    response->sharedName = ShareDisplayName(selected);
    response->sharedKind = SharedKindOf(selected);
    auto* request = share.RequestAs<stCreateShareUrl>();
    for (const CloudResourcePtr& resource : selected) {
        if (resource->GetResourceKind() == RESOURCE_KIND_FOLDER) {
            request->folderIds.push_back(resource->GetResourceId());
        } else {
            request->fileIds.push_back(resource->GetResourceId());
        }
    }
    PostOperation(std::move(share));
}
