// Uploading local files picked in the desktop's file chooser into the folder shown (in search mode: the
// folder opened from the results, else the root). Each file goes through the upload checks (readable,
// the single-file limit, the free cloud space, not already uploading there) before it is queued.
#include "Modules/Records/OperationRecords.h"
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/view/IconViewUI.h"
#include "client/ui/view/UploadChecks.h"
#include "platform/Shell.h"
#include "uilib/core/FileDialogs.h"
#include "uilib/core/UiBackend.h"

void CMainFrame::OnUploadClick() {
    if (m_pFileView == nullptr) {
        return;
    }
    UiLib::OpenFileDialogSpec spec;
    spec.owner = GetHWND();
    spec.title = L"上传";
    spec.initialFolder = GetDesktopFolder();
    spec.filterName = L"All Files";
    spec.filterPattern = L"*.*";
    spec.multiSelect = true;
    const std::vector<std::string> paths = UiLib::GetUiBackend().ShowOpenFileDialog(spec);
    if (paths.empty()) {
        return;
    }
    // Taken after the dialog: its loop may have changed the folder shown.
    const NewItemTarget target = TargetOfNewItems();
    const std::string targetId = target.folder != nullptr ? target.folder->GetResourceId() : target.folderId;
    CUploadChecks checks(UploadLimits::Current(), *m_pFileView, GetHWND());
    for (const std::string& path : paths) {
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos || slash + 1 == path.size()) {
            continue;  // the chooser answers absolute file paths only
        }
        const std::string name = path.substr(slash + 1);
        std::int64_t size = 0;
        if (!checks.Accept(path, targetId, name, size)) {
            continue;
        }
        PostOperation(MakeFileUpload(this, path, size, target.folder, target.folderId));
    }
}
