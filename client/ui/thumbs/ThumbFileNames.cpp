/*
 * Names cached pictures: the resource id plus extension turned into one path component, or the MD5
 * digest of an address.
 */
#include "client/ui/thumbs/ThumbFileNames.h"

#include "common/Md5.h"
#include "common/PathComponent.h"

std::string ThumbnailFileName(const std::string& resourceId, const std::string& extension) {
    return ToSafePathComponent(resourceId + extension);
}

std::string DirectPictureFileName(const std::string& address) {
    return GetMD5String(address);
}
