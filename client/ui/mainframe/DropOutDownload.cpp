/*
 * Sums the resources' sizes and picks the local name a drag-out download gets, cleaned into one
 * path component by ToSafePathComponent.
 */
#include "client/ui/mainframe/DropOutDownload.h"

#include "common/PathComponent.h"

DropOutDownload PlanDropOutDownload(const std::vector<CloudResourcePtr>& resources) {
    DropOutDownload download;
    for (const CloudResourcePtr& resource : resources) {
        download.totalSize += resource->GetSize();
    }
    // front() needs the non-empty vector that the declaration requires.
    const CloudResourcePtr& first = resources.front();
    std::string name = first->GetName();
    // A single folder also becomes an archive. Example: one folder "photos" yields "photos" plus
    // the suffix, and fileSize stays 0 while totalSize holds the sum.
    if (resources.size() > 1 || first->GetResourceKind() == RESOURCE_KIND_FOLDER) {
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos) {
            name.erase(dot);
        }
        name += "等.zip";
    } else {
        download.fileSize = download.totalSize;
    }
    download.localName = ToSafePathComponent(name);
    return download;
}
