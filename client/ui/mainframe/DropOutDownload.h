#pragma once
// What a drag out that landed in a local folder downloads: one file under its own name and size; several
// items, or a folder, as one archive named after the first item's name cut before its last "." with
// "等.zip" appended, whose size is not known beforehand (0: the download reads until the server ends
// it). The name is made one safe path component.
#include <cstdint>
#include <string>
#include <vector>

#include "Modules/CloudResource.h"

struct DropOutDownload {
    std::string localName;
    std::int64_t fileSize = 0;   // what the download is told: 0 for an archive
    std::int64_t totalSize = 0;  // the items' sizes together (a folder's loaded children), for the free space
};

// The download of the resources (not empty).
DropOutDownload PlanDropOutDownload(const std::vector<CloudResourcePtr>& resources);
