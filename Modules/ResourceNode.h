#pragma once
// The one place where a resource object of a service reply (one file or folder: "resourceType",
// "resourceId", "dirLevel", "type", "parentId", "name", "size", "createUid", "resourceUid", "createTime",
// "updateTime", "src", and "path" in search results) becomes a node of the cloud tree. The node is not in
// any folder yet; the caller decides where it goes.
#include <string>
#include <vector>

#include "Modules/CloudResource.h"
#include "Modules/ReplyReader.h"

// The text in front of a search result's path: the name of the root folder.
inline constexpr char kRootFolderName[] = "我的云盘";

// False when a member has an unexpected type (badKey names it). Otherwise true, with the node, or with a
// null node when the object describes neither a file nor a folder.
bool ReadResourceNode(ReplyValue object, CloudResourcePtr& node, std::string& badKey);

// Every file and folder of a reply's list, in list order; entries of another kind are skipped. With
// withPath, each node's path becomes the root's name followed by the entry's "path". False as above.
bool ReadResourceNodes(ReplyValue list, bool withPath, std::vector<CloudResourcePtr>& nodes,
                       std::string& badKey);
