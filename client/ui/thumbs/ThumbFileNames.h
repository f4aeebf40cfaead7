#pragma once
// Names of the files in the picture cache folder. Both come from outside (the service's resource ids and
// names, the addresses of game-configuration icons), so each becomes exactly one path component and every
// cached file stays inside the cache folder.
#include <string>

// A cloud file's thumbnail: the resource id followed by the file's extension.
std::string ThumbnailFileName(const std::string& resourceId, const std::string& extension);

// A picture fetched from an address as it is: named by the MD5 digest of the address.
std::string DirectPictureFileName(const std::string& address);
