#pragma once
// A file node of the cloud folder tree.
#include "Modules/CloudResource.h"

class CCloudFile : public CCloudResource {
public:
    explicit CCloudFile(std::string resourceId);

    int GetResourceKind() const override { return RESOURCE_KIND_FILE; }
    // The service's file category: the leading digits of its "type" text.
    int GetFileType() const;
    void SetFileType(int fileType);

private:
    int m_fileType = 0;
};
