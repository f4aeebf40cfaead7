#pragma once
// WM_OPEN_SUBFOLDER (3041): the sub-folder popup asks its owner window (the main window) to open the
// folder the user chose. The popup closes right after choosing, so the request is posted: it reaches the
// owner from the loop, as a message whose wParam points to a `const CloudFolderPtr` that is valid during
// the call only (the owner copies the pointer to keep the folder) and whose lParam is 0. A request whose
// owner is gone by then is dropped and its folder let go. User-interface thread only.
#include "Modules/CloudFolder.h"
#include "client/ui/ClientMessages.h"
#include "uilib/core/Win32Defs.h"

void PostOpenSubFolder(HWND owner, CloudFolderPtr folder);

// The folder that a WM_OPEN_SUBFOLDER carries.
CloudFolderPtr OpenSubFolderTarget(WPARAM wParam);
