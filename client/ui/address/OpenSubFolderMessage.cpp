/*
 * Posts a task holding its own copy of the folder; the task sends WM_OPEN_SUBFOLDER with that
 * copy's address only if the owner window still exists.
 */
#include "client/ui/address/OpenSubFolderMessage.h"

#include "platform/WindowMessages.h"
#include "uilib/core/WindowFunctions.h"

void PostOpenSubFolder(HWND owner, CloudFolderPtr folder) {
    UiLib::PostTask([owner, folder = std::move(folder)] {
        if (::IsWindow(owner)) {
            ::SendMessage(owner, WM_OPEN_SUBFOLDER, reinterpret_cast<WPARAM>(&folder), 0);
        }
    });
}

CloudFolderPtr OpenSubFolderTarget(WPARAM wParam) {
    return wParam != 0 ? *reinterpret_cast<const CloudFolderPtr*>(wParam) : nullptr;
}
