#pragma once
// Local places of cloud files: every cloud file has a fixed place under the temporary work folder, a
// private folder (mode 0700) that mirrors the cloud folders by name. Opened files and quick downloads land
// there, and a complete copy found there answers a download or an open without the service.
//
// Every name taken from the tree becomes one safe path component, so each path stays under the work
// folder. While the work folder is not set, nothing has a local place and the functions answer "".
#include <string>

#include "Modules/CloudResource.h"

// Sets the work folder once at start-up (the main window passes GetWorkFolder()); a "/" is added when
// missing.
void SetTempWorkFolder(std::string folder);
// A copy of the work folder text, ending with "/"; empty before it was set.
std::string GetTempWorkFolder();

// The local folder of a resource, ending with "/": the work folder followed by the names of the
// resource's ancestors from the root down to its parent. A search result outside the tree uses its path
// from the root instead. A resource with neither answers the work folder itself; null answers "".
std::string GetLocalFolderPath(const CCloudResource* resource);
// The full local path of the resource when a complete copy lies there: a regular file (not a link) whose
// size equals the resource's size. "" otherwise, and always for a resource that has no place of its own
// in the tree (neither a parent folder nor a search path), so it never answers another file's copy.
std::string GetLocalFileCopy(const CCloudResource* resource);
