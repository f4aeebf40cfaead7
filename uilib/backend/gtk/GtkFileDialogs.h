#pragma once
// The file-open dialog (one or several files) and the folder chooser, as GtkFileChooser dialogs run
// in a nested loop of the toolkit.
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "uilib/core/FileDialogs.h"

namespace UiLib {

std::vector<std::string> RunOpenFileDialog(GtkWindow* owner, const OpenFileDialogSpec& spec);
std::string RunFolderDialog(GtkWindow* owner, const FolderDialogSpec& spec);

// The shell patterns of a filter ("*.*;*.txt"); "*.*" means every file, as it does on Windows.
std::vector<std::string> FilterPatterns(const std::wstring& patterns);

}  // namespace UiLib
