#pragma once
// Lists the drive's root straight through the service call, as the main window's first listing does,
// and keeps it as the cloud tree's cached root; null (and a test failure) when the listing fails.
#include <gtest/gtest.h>

#include <string>

#include "Modules/CloudAPIModule.h"
#include "Modules/CloudTree.h"

namespace client_ui_test {

inline CloudFolderPtr ListAndCacheRoot(const std::string& rootId) {
    stTravelDirReq request;
    stTravelDirResp response;
    request.parentId = rootId;
    EXPECT_TRUE(CCloudAPIModule::TravelDir(&request, &response)) << response.message;
    ReplaceCachedRoot(response.folder);
    return response.folder;
}

}  // namespace client_ui_test
