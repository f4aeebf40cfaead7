#pragma once
// Names that the main window's commands make up: the name of a new folder and the display name of a
// share. Pure functions, so the rules show in one place.
#include <string>
#include <vector>

#include "Modules/CloudResource.h"

// "新建文件夹" when no name in `taken` equals it exactly, else the first free "新建文件夹 (n)", n from 1.
std::string FreeNewFolderName(const std::vector<std::string>& taken);

// The name a share of the resources shows: the first resource's name; for more than one resource that
// name cut before its last "." (when it has one) followed by "等.zip". Empty for no resource.
std::string ShareDisplayName(const std::vector<CloudResourcePtr>& resources);

// The kind of item a share shows: 2 when exactly one resource, a folder, is shared, else 1.
int SharedKindOf(const std::vector<CloudResourcePtr>& resources);
