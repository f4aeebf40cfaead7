#pragma once
// The drive's special folders: "云下载" one level below the root, and "BT任务存档" one level below that
// folder. They are shown first, cannot be dragged, and cannot be deleted, moved or renamed.
#include "Modules/CloudResource.h"

inline constexpr char kCloudDownloadFolderName[] = "云下载";
inline constexpr char kTorrentArchiveFolderName[] = "BT任务存档";

// True for a folder node that is one of the two (exact names, exact levels).
bool IsSpecialFolder(const CCloudResource& resource);
// True for a name of either folder; search results carry no level, so only their names can tell.
bool IsSpecialFolderName(const std::string& name);
