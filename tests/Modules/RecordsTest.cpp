// Request and response records: defaults, the session snapshot and the presets from the install settings.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "Modules/Records/OperationRecords.h"
#include "Modules/Records/SessionRecords.h"
#include "Modules/SessionValues.h"
#include "common/ServiceSettings.h"
#include "tests/support/TempFolder.h"

namespace {

// TearDown clears the session values and resets the service settings after each test, so a
// snapshot or an ini file set by one test does not reach the next.
class RecordsTest : public ::testing::Test {
protected:
    void TearDown() override {
        ClearSessionValues();
        ResetServiceSettings();
    }
};

// A request built with no session set has empty open id and token and user id 0, and starts on
// page 1 with 100 items per page and the order fields at 2 and 1; other request kinds carry their
// own defaults, such as a search limit of 1000.
TEST_F(RecordsTest, ARequestBuiltBeforeSignInCarriesEmptySessionValues) {
    ClearSessionValues();
    const stTravelDirReq request;
    EXPECT_TRUE(request.openId.empty());
    EXPECT_TRUE(request.accessToken.empty());
    EXPECT_EQ(request.userId, 0);
    EXPECT_EQ(request.fileSize, 0);
    EXPECT_EQ(request.page, 1);
    EXPECT_EQ(request.limit, 100);
    EXPECT_EQ(request.order, 2);
    EXPECT_EQ(request.descending, 1);
    EXPECT_EQ(request.folder, nullptr);
    EXPECT_EQ(stSearchResReq().limit, 1000);
    EXPECT_EQ(stUploadSyncReq().model, 1);
    EXPECT_EQ(stBindOrCheckPhoneReq().replyMessage, 1622u);
}

// The session is copied when the request is constructed, not when it is sent: `before` keeps the
// old token after the refresh, and copying a request copies that snapshot rather than reading the
// current session.
TEST_F(RecordsTest, ARequestCopiesTheSessionWhenItIsBuiltAndKeepsIt) {
    SetSessionValues({"open", "token-before-refresh", 9});
    const stDownloadReq before;
    SetSessionValues({"open", "token-after-refresh", 9});
    const stDownloadReq after;
    const stDownloadReq copy = before;
    EXPECT_EQ(before.accessToken, "token-before-refresh");
    EXPECT_EQ(after.accessToken, "token-after-refresh");
    EXPECT_EQ(copy.accessToken, "token-before-refresh");
    EXPECT_EQ(copy.userId, 9);
}

// A response starts with the preset failure text, so a call that returns early without setting a
// message still reports an error; the user info record also presets firstLogin to 1, and every
// activity flag starts at 0.
TEST_F(RecordsTest, AFreshResponseSaysDataError) {
    EXPECT_EQ(stBaseResp().message, "数据错误");
    EXPECT_EQ(stLoginResp().message, "数据错误");
    const stUserInfoResp info;
    EXPECT_EQ(info.firstLogin, 1);
    EXPECT_EQ(info.firstTask, 0);
    const stGetUserActResp activities;
    EXPECT_EQ(
        activities.upload + activities.share + activities.webLogin + activities.invite + activities.score, 0);
}

// The response is destroyed through a `stBaseResp` pointer; the use count falling back to 1 shows
// that the derived `resources` vector was released, while the test's own pointer keeps the node
// readable.
TEST_F(RecordsTest, DeletingAResponseThroughItsBaseLeavesTheNodesAlive) {
    auto node = std::make_shared<CCloudResource>("r-1");
    std::unique_ptr<stBaseResp> response = std::make_unique<stRemoveResourceResp>();
    static_cast<stRemoveResourceResp*>(response.get())->resources.push_back(node);
    response.reset();
    EXPECT_EQ(node.use_count(), 1);
    EXPECT_EQ(node->GetResourceId(), "r-1");
}

TEST_F(RecordsTest, ShareLinksStartAsTheServiceWebSite) {
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment environment;
    // Every required key is filled with a placeholder URL so that the settings load, and only the
    // web site key carries a real value to check.
    std::string text = "[service]\n";
    for (const char* key :
         {kKeyApiBase, kKeyUploadLookupBase, kKeyUploadApiBase, kKeyWebDriveSite, kKeyAccountSite,
          kKeyShopSite, kKeyAppId, kKeySigningKey, kKeyAccountSigningKey, kKeyCipherFallbackKey}) {
        text += std::string(key) + "=https://v\n";
    }
    // The site is given with a trailing slash, and the expected link has none, so the preset link
    // strips it.
    text += std::string(kKeyServiceWebSite) + "=http://www.example.test/\n";
    environment.Set(kServiceSettingsEnvironment, folder.WriteFile("service.ini", text));
    // The reset makes the next read load the file named by the environment variable set just
    // above.
    ResetServiceSettings();
    EXPECT_EQ(stCreateShareUrlResp().link, "http://www.example.test");
    EXPECT_EQ(SharedInfo().link, "http://www.example.test");
    EXPECT_EQ(stCreateShareUrlResp().sharedKind, 1);
}

// The refresher writes 2000 snapshots whose open id, token and user id all share one number; each
// request must take all three from the same snapshot, so the number in user id must match the
// suffixes of both texts.
TEST_F(RecordsTest, RecordsBuiltDuringARefreshSeeOneWholeSession) {
    SetSessionValues({"open-0", "token-0", 0});
    std::thread refresher([] {
        for (int i = 1; i <= 2000; ++i) {
            SetSessionValues({"open-" + std::to_string(i), "token-" + std::to_string(i), i});
        }
    });
    for (int i = 0; i < 2000; ++i) {
        const stBaseReq request;
        const std::string number = std::to_string(request.userId);
        ASSERT_EQ(request.openId, "open-" + number);
        ASSERT_EQ(request.accessToken, "token-" + number);
    }
    refresher.join();
}

}  // namespace
