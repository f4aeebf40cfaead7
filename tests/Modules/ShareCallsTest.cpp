// The share-link and thumbnail-address calls against the fake service's shares over HTTPS: the exact
// bodies, nested list replies in the service's order, and the link that a share reply must carry.
#include <gtest/gtest.h>

#include "Modules/CloudAPIModule.h"
#include "Modules/Records/RecordDefaults.h"
#include "Modules/SessionValues.h"
#include "tests/support/ServiceTestBed.h"
#include "tests/support/routes/ShareRoutes.h"
#include "tests/support/routes/ThumbnailRoutes.h"

namespace {

// Serves shares from m_shares and sets the session values, with user id 77. TearDown clears those
// values before the base teardown.
class ShareCallsTest : public ServiceTestBed {
protected:
    void SetUp() override {
        ServiceTestBed::SetUp();
        AddShareRoutes(Service(), m_shares);
        SetSessionValues({"open-1", "token-1", 77});
    }
    void TearDown() override {
        ClearSessionValues();
        ServiceTestBed::TearDown();
    }

    // The pairs of the only request to the path after the common prefix.
    FormPairs OwnPairs(const std::string& path) {
        // Expects exactly one request to path. The first five pairs are the common prefix, from
        // app_id through user_id 77, and only the pairs after them are returned. With no request
        // or fewer than five pairs, it returns an empty list.
        const auto sent = Service().RequestsTo(path);
        EXPECT_EQ(sent.size(), 1u);
        if (sent.empty() || sent[0].pairs.size() < 5) {
            return {};
        }
        EXPECT_EQ(sent[0].pairs[0].first, "app_id");
        EXPECT_EQ(sent[0].pairs[4], (std::pair<std::string, std::string>("user_id", "77")));
        return FormPairs(sent[0].pairs.begin() + 5, sent[0].pairs.end());
    }

    // The same object backs the routes, so the test can both seed and inspect what the service
    // stores.
    std::shared_ptr<FakeShares> m_shares = std::make_shared<FakeShares>();
};

// Every id is followed by a comma: {"17"} becomes "17," and {"3","9"} becomes "3,9,". The response
// link starts as the site base, and a success appends the share's url to it.
TEST_F(ShareCallsTest, CreateSendsFileIdsThenFolderIdsEachFollowedByACommaAndAppendsTheLink) {
    stCreateShareUrl request;
    request.fileIds = {"17"};
    request.folderIds = {"3", "9"};
    stCreateShareUrlResp response;
    const std::string base = ServiceWebSiteBase();
    ASSERT_FALSE(base.empty());
    ASSERT_EQ(response.link, base);

    ASSERT_TRUE(CCloudAPIModule::CreateSharedUrl(&request, &response)) << response.message;
    EXPECT_EQ(response.message, "success");
    EXPECT_EQ(OwnPairs("/share/create"), (FormPairs{{"file_ids", "17,"}, {"dir_ids", "3,9,"}}));
    const auto shares = m_shares->List(true);
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(response.link, base + shares[0].url);
    EXPECT_EQ(shares[0].fileIds, std::vector<std::string>{"17"});
    EXPECT_EQ(shares[0].folderIds, (std::vector<std::string>{"3", "9"}));
    EXPECT_EQ(EventsOf("CreateSharedUrl"), std::vector<std::string>{"End"});
}

// An empty file list drops the file_ids pair entirely. With no ids at all, a request is still
// sent, but the call fails with the service's own text and leaves the link at the base.
TEST_F(ShareCallsTest, CreateLeavesOutAnEmptyListAndEndsAfterThePrefixWithoutIds) {
    stCreateShareUrl onlyFolders;
    onlyFolders.folderIds = {"d-1"};
    stCreateShareUrlResp made;
    ASSERT_TRUE(CCloudAPIModule::CreateSharedUrl(&onlyFolders, &made)) << made.message;
    EXPECT_EQ(OwnPairs("/share/create"), (FormPairs{{"dir_ids", "d-1,"}}));

    // Clearing the requests lets OwnPairs see only the second call's request.
    Service().ClearRequests();
    stCreateShareUrl nothing;
    stCreateShareUrlResp refused;
    EXPECT_FALSE(CCloudAPIModule::CreateSharedUrl(&nothing, &refused));
    EXPECT_EQ(OwnPairs("/share/create"), FormPairs{});
    EXPECT_EQ(refused.message, "分享的文件不存在");  // the service's own text
    EXPECT_EQ(refused.link, ServiceWebSiteBase());
}

TEST_F(ShareCallsTest, AShareReplyWithoutAnAddressIsAFailureNotTheBareSiteAddress) {
    // Both replies succeed in message but carry no usable url. Each attempt fails with
    // kTextDataError and logs "Url is Empty" before "End".
    for (const char* data : {R"({})", R"({"url":""})"}) {
        Service().Script("/share/create",
                         ScriptedReply::Json(std::string(R"({"message":"success","data":)") + data + "}"));
        stCreateShareUrl request;
        request.fileIds = {"17"};
        stCreateShareUrlResp response;
        EXPECT_FALSE(CCloudAPIModule::CreateSharedUrl(&request, &response)) << data;
        EXPECT_EQ(response.message, kTextDataError);
        EXPECT_EQ(response.link, ServiceWebSiteBase());
    }
    EXPECT_EQ(EventsOf("CreateSharedUrl"),
              (std::vector<std::string>{"Url is Empty", "End", "Url is Empty", "End"}));
}

TEST_F(ShareCallsTest, TheListReadsTheNestedArrayInTheServicesOrderAndAppends) {
    // Two shares that expire at the same moment keep the order the service gives them.
    m_shares->Add({0, "报告.doc", kFakeShareFileType, 12, "2031-05-01 10:00:00", "/s/aaa", {}, {}});
    m_shares->Add({0, "相册", kFakeShareFolderType, 0, "2031-06-01 10:00:00", "/s/bbb", {}, {}});
    m_shares->Add({0, "b.txt", kFakeShareFileType, 3, "2031-05-01 10:00:00", "/s/ccc", {}, {}});
    // The request always asks for page 1 with a limit of 1000, ordered by expireTime descending.
    stGetShareList request;
    std::vector<SharedInfo> entries(1);  // the call appends; what was there stays
    entries[0].resourceName = "kept";

    ASSERT_TRUE(CCloudAPIModule::GetSharedListUrl(&request, entries));
    EXPECT_EQ(OwnPairs("/share/list"),
              (FormPairs{{"page", "1"}, {"limit", "1000"}, {"order", "expireTime"}, {"desc", "1"}}));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].resourceName, "kept");
    const std::string base = ServiceWebSiteBase();
    // Ids follow the Add order, 1 to 3. The June share comes first, then the two May shares in the
    // order they were added. Counts arrive as text, and the types map folder to 1 and file to 2.
    const struct {
        int id;
        const char* name;
        const char* count;
        const char* expiry;
        const char* url;
        int type;
    } expected[] = {{2, "相册", "0", "2031-06-01 10:00:00", "/s/bbb", 1},
                    {1, "报告.doc", "12", "2031-05-01 10:00:00", "/s/aaa", 2},
                    {3, "b.txt", "3", "2031-05-01 10:00:00", "/s/ccc", 2}};
    for (size_t index = 0; index < 3; ++index) {
        // The offset of 1 skips the kept entry.
        const SharedInfo& entry = entries[index + 1];
        EXPECT_EQ(entry.id, expected[index].id);
        EXPECT_EQ(entry.resourceName, expected[index].name);
        EXPECT_EQ(entry.downloadCount, expected[index].count);
        EXPECT_EQ(entry.expireTime, expected[index].expiry);
        EXPECT_EQ(entry.link, base + expected[index].url);
        EXPECT_EQ(entry.resourceType, expected[index].type);
    }
    EXPECT_EQ(EventsOf("GetSharedListUrl"), std::vector<std::string>{"End"});
}

TEST_F(ShareCallsTest, AnEmptyListSucceedsAndAListThatIsNoArrayFailsWithoutTouchingTheVector) {
    std::vector<SharedInfo> entries;
    stGetShareList request;
    EXPECT_TRUE(CCloudAPIModule::GetSharedListUrl(&request, entries));
    EXPECT_TRUE(entries.empty());

    // The two scripts are used in order. The first fails because the inner "data" is an object,
    // not an array. The second fails on its text id, and its valid first entry is still not left
    // in the vector.
    Service().Script("/share/list", ScriptedReply::Json(R"({"message":"success","data":{"data":{"id":1}}})"));
    Service().Script("/share/list",
                     ScriptedReply::Json(R"({"message":"success","data":{"data":[{"id":1},{"id":"2"}]}})"));
    EXPECT_FALSE(CCloudAPIModule::GetSharedListUrl(&request, entries));
    EXPECT_FALSE(CCloudAPIModule::GetSharedListUrl(&request, entries));  // the second entry's id is text
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(EventsOf("GetSharedListUrl"),
              (std::vector<std::string>{"End", "Data is Not Object", "End",
                                        "Member id has an unexpected type", "End"}));
}

// The id is sent as text in share_ids. A second delete fails once the share is gone, and a null
// request fails too.
TEST_F(ShareCallsTest, DeleteSendsTheShareIdAndReportsTheServicesAnswer) {
    const int id = m_shares->Add({0, "a.txt", kFakeShareFileType, 0, "", "", {}, {}});
    stDelShareUrl request;
    request.shareId = id;
    EXPECT_TRUE(CCloudAPIModule::DelSharedListUrl(&request));
    EXPECT_EQ(OwnPairs("/share/delete"), (FormPairs{{"share_ids", std::to_string(id)}}));
    EXPECT_TRUE(m_shares->List(true).empty());
    EXPECT_FALSE(CCloudAPIModule::DelSharedListUrl(&request));  // gone already
    EXPECT_FALSE(CCloudAPIModule::DelSharedListUrl(nullptr));
}

// Adds thumbnail routes on the same service as the shares.
class ThumbUrlTest : public ShareCallsTest {
protected:
    void SetUp() override {
        ShareCallsTest::SetUp();
        m_thumbnails = std::make_shared<FakeThumbnails>(Service());
        AddThumbnailRoutes(Service(), m_thumbnails);
    }
    std::shared_ptr<FakeThumbnails> m_thumbnails;
};

// The uid is stored and sent exactly as typed. In the form body, '/' becomes %2F, the space
// becomes '+' and '+' becomes %2B.
TEST_F(ThumbUrlTest, AnswersTheAddressKeyedByTheUidAsTyped) {
    const std::string uid = "u/1 +x";
    const std::string path = m_thumbnails->Add(uid, "jpeg bytes");
    stGetThumbUrlReq request;
    request.fileUid = uid;
    std::string address = "unchanged";
    ASSERT_TRUE(CCloudAPIModule::GetThumbUrl(&request, address));
    EXPECT_EQ(address, Service().BaseUrl() + path);
    EXPECT_EQ(OwnPairs("/fs/img/view/url"), (FormPairs{{"file_uids", uid}}));
    EXPECT_NE(Service().RequestsTo("/fs/img/view/url")[0].body.find("file_uids=u%2F1+%2Bx"),
              std::string::npos);
    EXPECT_EQ(EventsOf("GetThumbUrl"), std::vector<std::string>{"end with success."});
}

// Fails both for a uid the service does not know and for an empty address. Both times the output
// is left untouched and only "End" is logged.
TEST_F(ThumbUrlTest, AReplyWithoutTheUidOrWithAnEmptyAddressFails) {
    stGetThumbUrlReq request;
    request.fileUid = "no-picture";
    std::string address = "unchanged";
    EXPECT_FALSE(CCloudAPIModule::GetThumbUrl(&request, address));
    Service().Script("/fs/img/view/url",
                     ScriptedReply::Json(R"({"message":"success","data":{"no-picture":""}})"));
    EXPECT_FALSE(CCloudAPIModule::GetThumbUrl(&request, address));
    EXPECT_EQ(address, "unchanged");
    EXPECT_EQ(EventsOf("GetThumbUrl"), (std::vector<std::string>{"End", "End"}));
}

}  // namespace
