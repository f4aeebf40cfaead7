#pragma once
// The process's cloud tree: the cached root that the cloud manager keeps, and searches below a folder.
// A null folder argument means the cached root; with no cached root the searches find nothing.
#include <string>

#include "Modules/CloudFolder.h"

CloudFolderPtr GetCachedRoot();
// Makes root the cached root (null forgets it) and hands back the root it replaces. Call it only with a
// root whose listing succeeded.
CloudFolderPtr ReplaceCachedRoot(CloudFolderPtr root);

// True when the resource is the folder or lies anywhere below it (pointer identity).
bool IsResourceInTree(const CCloudResource* resource, const CloudFolderPtr& folder);
// The folder itself or the first node below it, depth first in child order, whose id equals the id.
CloudResourcePtr FindResourceInTree(const std::string& resourceId, const CloudFolderPtr& folder);
