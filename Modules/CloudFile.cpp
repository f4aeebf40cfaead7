/*
 * A cloud file node that hands its id to CCloudResource and keeps a file type, read and written
 * only through ReadLocked and WriteLocked.
 */
#include "Modules/CloudFile.h"

#include "Modules/CloudTreeLock.h"

CCloudFile::CCloudFile(std::string resourceId) : CCloudResource(std::move(resourceId)) {}

int CCloudFile::GetFileType() const {
    return ReadLocked(m_fileType);
}

void CCloudFile::SetFileType(int fileType) {
    WriteLocked(m_fileType, fileType);
}
