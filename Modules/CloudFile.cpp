#include "Modules/CloudFile.h"

#include "Modules/CloudTreeLock.h"

CCloudFile::CCloudFile(std::string resourceId) : CCloudResource(std::move(resourceId)) {}

int CCloudFile::GetFileType() const {
    CloudTreeLock lock;
    return m_fileType;
}

void CCloudFile::SetFileType(int fileType) {
    CloudTreeLock lock;
    m_fileType = fileType;
}
