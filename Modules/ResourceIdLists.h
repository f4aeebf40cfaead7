#pragma once
// The two id lists that the delete, move and download-address calls send: the ids of the files and the
// ids of the folders among the selected resources, in selection order. A selection of exactly one item
// sends its id alone; a selection of several items sends every id followed by "," in both lists (so one
// file together with one folder gives two lists that each end with ","). Items that are neither a file nor
// a folder add nothing.
#include <string>
#include <vector>

#include "Modules/CloudResource.h"

struct ResourceIdLists {
    std::string fileIds;
    std::string folderIds;

    bool Empty() const { return fileIds.empty() && folderIds.empty(); }
};

ResourceIdLists BuildResourceIdLists(const std::vector<CloudResourcePtr>& resources);
