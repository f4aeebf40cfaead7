#pragma once
// A fake service with the drive model behind it, and a clean cloud tree around each test.
#include <string>

#include "Modules/CloudAPIModule.h"
#include "Modules/CloudTree.h"
#include "Modules/FolderHistory.h"
#include "tests/support/FakeDrive.h"
#include "tests/support/ServiceTestBed.h"
#include "tests/support/routes/DriveRoutes.h"

class DriveTestBed : public ServiceTestBed {
protected:
    void SetUp() override {
        ServiceTestBed::SetUp();
        AddDriveRoutes(Service(), m_drive);
        ResetTree();
    }
    void TearDown() override {
        ResetTree();
        ServiceTestBed::TearDown();
    }

    static void ResetTree() {
        ReplaceCachedRoot(nullptr);
        GetFolderHistory()->Clear();
    }

    // Lists the drive's root as the first listing does and keeps it as the cached root.
    CloudFolderPtr LoadRoot(int limit = 100) {
        stTravelDirReq request;
        stTravelDirResp response;
        request.parentId = m_drive.RootId();
        request.limit = limit;
        EXPECT_TRUE(CCloudAPIModule::TravelDir(&request, &response)) << response.message;
        ReplaceCachedRoot(response.folder);
        return response.folder;
    }

    // Lists one page of a folder of the tree.
    bool ListPage(const CloudFolderPtr& folder, int page, int limit = 100) {
        stTravelDirReq request;
        stTravelDirResp response;
        request.parentId = folder->GetResourceId();
        request.folder = folder;
        request.page = page;
        request.limit = limit;
        return CCloudAPIModule::TravelDir(&request, &response);
    }

    FakeDrive m_drive;
};
