// User information, activity flags and invite address over HTTPS against the fake service.
#include <gtest/gtest.h>

#include "Modules/CloudAPIModule.h"
#include "tests/support/ServiceTestBed.h"

namespace {

class AccountCallsTest : public ServiceTestBed {
protected:
    // Wraps data in the success envelope the service replies with, whose message is "success".
    void ScriptData(const char* path, const std::string& data) {
        Service().Script(path, ScriptedReply::Json(R"({"message":"success","data":)" + data + "}"));
    }
};

// Each session value differs from the plain access token, so the request shows which one was sent.
stGetUserInfoReq InfoRequest() {
    stGetUserInfoReq request;
    request.accessToken = "base token";  // must not be sent: the record's own values are
    request.infoAccessToken = "info token";
    request.infoOpenId = "info open";
    request.infoUserId = 31;
    return request;
}

TEST_F(AccountCallsTest, UserInformationReadsTheProfileWithItsOwnSessionValues) {
    ScriptData("/user/get",
               R"({"rootDirId":"root-1","userQuota":1.0995e12,"userQuotaUsed":1024,)"
               R"("privilege":{"maxUploadFileSize":4194304},"isFirstLogin":false,"isFirstTask":1,)"
               R"("nickName":"","mobile":"13900000000","userPassport":"p","icon":"https://x/i.png",)"
               R"("realNameAuth":"yes"})");
    stUserInfoResp response;
    ASSERT_TRUE(CCloudAPIModule::GetUserInfo(InfoRequest(), response)) << response.message;
    EXPECT_EQ(response.rootDirId, "root-1");
    // 1.0995e12 arrives as a JSON number and is expected as the exact integer 1099500000000.
    EXPECT_EQ(response.quota, 1099500000000);
    EXPECT_EQ(response.quotaUsed, 1024);
    // 4194304 × 1024 = 4294967296 = 2^32, which a 32-bit product would wrap to 0.
    EXPECT_EQ(response.maxUploadFileSize, 4294967296) << "KiB times 1024, in 64 bits";
    // The JSON false and 1 land in the integer flags as 0 and 1.
    EXPECT_EQ(response.firstLogin, 0);
    EXPECT_EQ(response.firstTask, 1);
    // nickName is empty, so the mobile number stands in.
    EXPECT_EQ(response.nickName, "13900000000");
    EXPECT_EQ(response.avatarUrl, "https://x/i.png");
    EXPECT_EQ(response.realNameAuth, 1);
    const auto sent = Service().RequestsTo("/user/get");
    ASSERT_EQ(sent.size(), 1u);
    // The record's info token, open id and user id are what goes out, not accessToken.
    EXPECT_EQ(sent[0].Pair("access_token"), "info token");
    EXPECT_EQ(sent[0].Pair("open_id"), "info open");
    EXPECT_EQ(sent[0].Pair("user_id"), "31");
    const auto events = EventsOf("GetUserInfo");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], "START");
    const std::string successLine = "End with success,timeuse:";  // followed by whole seconds
    // rfind at position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(events[1].rfind(successLine, 0), 0u) << events[1];
    const std::string seconds = events[1].substr(successLine.size());
    // The rest must be a non-empty run of digits.
    EXPECT_TRUE(!seconds.empty() && seconds.find_first_not_of("0123456789") == std::string::npos) << seconds;
}

// A missing or empty nickName falls to mobile, an empty mobile to userPassport, and a null
// nickName with neither leaves an empty name.
TEST_F(AccountCallsTest, NickNameFallsBackToMobileThenPassport) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("nickName":"Nick","mobile":"139","userPassport":"p")", "Nick"},
        {R"("mobile":"139","userPassport":"p")", "139"},
        {R"("nickName":"","mobile":"","userPassport":"p")", "p"},
        {R"("nickName":null)", ""}};
    for (const auto& [members, expected] : cases) {
        ScriptData("/user/get", "{" + members + "}");
        stUserInfoResp response;
        ASSERT_TRUE(CCloudAPIModule::GetUserInfo(InfoRequest(), response)) << members;
        EXPECT_EQ(response.nickName, expected) << members;
    }
}

TEST_F(AccountCallsTest, UserInformationWithoutMessageEndsWithItsOwnLine) {
    // The reply has data but no message member; the call fails with a fixed text and logs three
    // lines.
    Service().Script("/user/get", ScriptedReply::Json(R"({"data":{}})"));
    stUserInfoResp response;
    EXPECT_FALSE(CCloudAPIModule::GetUserInfo(InfoRequest(), response));
    EXPECT_EQ(response.message, "未获取到用户信息");
    EXPECT_EQ(EventsOf("GetUserInfo"), (std::vector<std::string>{"START", "Message is Empty", "end failed"}));
}

// upload is listed twice and its last status, 2, decides; the test expects status 2 to give 0 and
// statuses 1 and 3 to give 1.
TEST_F(AccountCallsTest, ActivityFlagsFollowTheLastEntryOfEachCode) {
    ScriptData(
        "/user/activity/list",
        R"([{"code":"upload","status":1},{"code":"upload","status":2},{"code":"share","status":3},)"
        R"({"code":"weblogin","status":0},{"code":"lottery","status":1},{"code":"invite","status":1}])");
    stGetUserActReq request;
    request.accessToken = "t";
    request.openId = "o";
    request.userId = 1;
    // Distinct from userId, so the sent user_id shows that activityUserId is used.
    request.activityUserId = 55;
    stGetUserActResp response;
    response.score = 1;  // not listed: keeps its value
    response.webLogin = 1;
    ASSERT_TRUE(CCloudAPIModule::GetUserActivityState(&request, &response)) << response.message;
    EXPECT_EQ(response.upload, 0);
    EXPECT_EQ(response.share, 1);
    EXPECT_EQ(response.webLogin, 0);
    EXPECT_EQ(response.invite, 1);
    EXPECT_EQ(response.score, 1);
    EXPECT_EQ(Service().RequestsTo("/user/activity/list")[0].Pair("user_id"), "55");
    // Only one line is logged on success.
    EXPECT_EQ(EventsOf("GetUserActivityState"), (std::vector<std::string>{"End"}));
}

// On failure the link is cleared rather than left as it was; an empty url and a missing url both
// fail.
TEST_F(AccountCallsTest, InviteAddressMustBeNonEmpty) {
    stGetUserActReq request;
    request.activityUserId = 8;
    ScriptData("/user/invite/url", R"({"url":"/invite/abc"})");
    std::string link = "old";
    EXPECT_TRUE(CCloudAPIModule::GetInviteUrl(&request, link));
    EXPECT_EQ(link, "/invite/abc");
    for (const char* data : {R"({"url":""})", "{}"}) {
        ScriptData("/user/invite/url", data);
        link = "old";
        EXPECT_FALSE(CCloudAPIModule::GetInviteUrl(&request, link)) << data;
        EXPECT_EQ(link, "") << data;
    }
    // One line per call: the success line for the first, End for each failure.
    EXPECT_EQ(EventsOf("GetInviteUrl"), (std::vector<std::string>{"end with success.", "End", "End"}));
}

}  // namespace
