/*
 * Recognises the two special folders by node kind, exact name and depth, and the archive folder
 * also by its parent's name.
 */
#include "client/ui/view/ReservedFolders.h"

#include "Modules/CloudFolder.h"

bool IsSpecialFolder(const CCloudResource& resource) {
    if (resource.GetResourceKind() != RESOURCE_KIND_FOLDER) {
        return false;
    }
    const auto& folder = static_cast<const CCloudFolder&>(resource);
    const std::string name = folder.GetName();
    if (name == kCloudDownloadFolderName) {
        return folder.GetDirLevel() == 1;
    }
    // The archive name at any level other than 2, or under a missing or differently named parent,
    // is not special.
    if (name != kTorrentArchiveFolderName || folder.GetDirLevel() != 2) {
        return false;
    }
    const CloudFolderPtr parent = folder.GetParent();
    return parent && parent->GetName() == kCloudDownloadFolderName;
}

bool IsSpecialFolderName(const std::string& name) {
    return name == kCloudDownloadFolderName || name == kTorrentArchiveFolderName;
}
