/*
 * Sorts the selected resources' ids into a file list and a folder list in one pass, skipping null
 * entries and other kinds.
 */
#include "Modules/ResourceIdLists.h"

ResourceIdLists BuildResourceIdLists(const std::vector<CloudResourcePtr>& resources) {
    ResourceIdLists lists;
    // This is decided from the vector's size, with null and other entries included. Two items of
    // which one is null therefore still give a trailing comma.
    const bool several = resources.size() > 1;
    for (const CloudResourcePtr& resource : resources) {
        if (!resource) {
            continue;
        }
        std::string* list = nullptr;
        switch (resource->GetResourceKind()) {
            case RESOURCE_KIND_FILE:
                list = &lists.fileIds;
                break;
            case RESOURCE_KIND_FOLDER:
                list = &lists.folderIds;
                break;
            default:
                continue;
        }
        *list += resource->GetResourceId();
        if (several) {
            *list += ',';
        }
    }
    return lists;
}
