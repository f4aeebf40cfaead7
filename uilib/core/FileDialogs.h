#pragma once
// What the programs ask of the desktop's file dialogs (IUiBackend::ShowOpenFileDialog and
// ShowFolderDialog). Paths are UTF-8.
#include <string>

#include "uilib/core/Geometry.h"

namespace UiLib {

struct OpenFileDialogSpec {
    HWND owner = 0;  // the dialog is modal for this window
    std::wstring title;
    std::string initialFolder;
    std::wstring filterName;     // e.g. "All Files"; empty: no filter
    std::wstring filterPattern;  // e.g. "*.*" (shell patterns separated by ";")
    bool multiSelect = false;
};

struct FolderDialogSpec {
    HWND owner = 0;
    std::wstring title;
    std::string initialFolder;  // selected when the dialog opens
};

}  // namespace UiLib
