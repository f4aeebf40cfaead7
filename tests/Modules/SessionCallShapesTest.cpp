// Every reply shape through the checks of the sign-in, account, phone and agreement calls: each call ends
// with its own text for the user at each failing check, and never crashes on an unexpected shape.
#include <gtest/gtest.h>

#include <functional>

#include "Modules/CloudAPIModule.h"
#include "tests/support/ServiceTestBed.h"

namespace {

// The index into each call's `texts`, in the order the reply shapes are tried; kShapeCount is the
// count.
enum Shape { kTransport, kNotJson, kNull, kEmptyObject, kNoData, kDataOfWrongShape, kBadMember, kShapeCount };

// Names for the generated test cases, in the same order as Shape.
const char* const kShapeNames[kShapeCount] = {"Transport", "NotJson",        "Null",     "EmptyObject",
                                              "NoData",    "DataWrongShape", "BadMember"};

// Marks a shape that the call takes as success (it reads no "data").
constexpr char kSucceeds[] = "success";

// One session call: its log name, its path, a runner that returns the result and hands back the
// message, the expected message for each shape, and the data bodies used for the two data shapes.
struct CallUnderTest {
    const char* name;
    const char* path;
    std::function<bool(std::string& message)> run;
    const char* texts[kShapeCount];  // the message after each shape; null: the call has no message
    const char* wrongShapeData;
    const char* badMemberData;
};

void PrintTo(const CallUnderTest& call, std::ostream* out) {
    *out << call.name;
}

// Copies the response's message out so that calls with different response types fit one runner
// signature.
template <typename Response>
bool Keep(bool result, const Response& response, std::string& message) {
    message = response.message;
    return result;
}

// Transport failures end with the network text for the sign-in, phone and agreement calls and with
// the communication text for the others; kPreset is the data error text that responses start with.
const char kNet[] = "网络连接异常";
const char kComm[] = "与服务端通讯失败";
const char kPreset[] = "数据错误";

// Logout and the code request read no data, so from NoData on they count as success; the login
// calls show a separate text for an empty object, and every call that reads data ends with kPreset
// when data has the wrong shape.
std::vector<CallUnderTest> Calls() {
    return {
        {"LoginByAccount",
         "/loginServer/login",
         [](std::string& m) {
             stLoginResp r;
             return Keep(CCloudAPIModule::Login(stLoginByPassPortReq(), r), r, m);
         },
         {kNet, "未获取到登陆信息", "未获取到登陆信息", "登陆失败", "未获取到登陆信息", kPreset,
          "未获取到登陆信息"},
         "[]",
         R"({"token":5})"},
        {"LoginByToken",
         "/token/login",
         [](std::string& m) {
             stLoginResp r;
             return Keep(CCloudAPIModule::Login(stLoginByUCTokenReq(), r), r, m);
         },
         {kNet, "未获取到登陆信息", "未获取到登陆信息", "登陆失败", "未获取到登陆信息", kPreset,
          "未获取到登陆信息"},
         "[]",
         R"({"user_id":"7"})"},
        {"Logout",
         "/loginServer/logout",
         [](std::string& m) {
             stLogoutResp r;
             return Keep(CCloudAPIModule::Logout(stLogoutReq(), r), r, m);
         },
         {kComm, "注销失败", "注销失败", "注销失败", kSucceeds, kSucceeds, kSucceeds},
         "[]",
         "{}"},
        {"RefreshToken",
         "/token/refresh",
         [](std::string& m) {
             stRefreshResp r;
             return Keep(CCloudAPIModule::RefreshToken(stRefreshTokenReq(), r), r, m);
         },
         {kComm, "Token刷新失败", "Token刷新失败", "Token刷新失败", "Token刷新失败", kPreset,
          "Token刷新失败"},
         "[]",
         R"({"access_token":5})"},
        {"GetUserInfo",
         "/user/get",
         [](std::string& m) {
             stUserInfoResp r;
             return Keep(CCloudAPIModule::GetUserInfo(stGetUserInfoReq(), r), r, m);
         },
         {kComm, "未获取到用户信息", "未获取到用户信息", "未获取到用户信息", "未获取到用户信息", kPreset,
          "未获取到用户信息"},
         "[]",
         R"({"privilege":{"maxUploadFileSize":"big"}})"},
        {"GetUserActivityState",
         "/user/activity/list",
         [](std::string& m) {
             stGetUserActReq q;
             stGetUserActResp r;
             return Keep(CCloudAPIModule::GetUserActivityState(&q, &r), r, m);
         },
         {kComm, "未获取到用户活动信息", "未获取到用户活动信息", "未获取到用户活动信息",
          "未获取到用户活动信息", kPreset, "未获取到用户活动信息"},
         "{}",
         R"([{"code":"upload","status":"1"}])"},
        {"GetInviteUrl",
         "/user/invite/url",
         [](std::string&) {
             stGetUserActReq q;
             std::string link;
             return CCloudAPIModule::GetInviteUrl(&q, link);
         },
         {},
         "[]",
         R"({"url":5})"},
        {"GetIdenCode",
         "/loginServer/getMobileAuthCode",
         [](std::string& m) {
             stGetIdeCodeResp r;
             return Keep(CCloudAPIModule::GetIdenCode(stGetIdeCodeReq(), r), r, m);
         },
         {kNet, "未获手机验证码信息", "未获手机验证码信息", "获取验证码失败", kSucceeds, kSucceeds,
          kSucceeds},
         "[]",
         "{}"},
        {"BindPhoneNumber",
         "/loginServer/bind",
         [](std::string& m) {
             stBindOrCheckPhoneResp r;
             return Keep(CCloudAPIModule::BindOrCheckPhoneNumber(stBindOrCheckPhoneReq(), r), r, m);
         },
         {kNet, "未获取到绑定手机结果信息", "未获取到绑定手机结果信息", "绑定失败",
          "未获取到绑定手机结果信息", kPreset, "未获取到绑定手机结果信息"},
         "[]",
         R"({"open_id":1})"},
        {"AgreeRegisterProto",
         "/loginServer/agreement",
         [](std::string& m) {
             stBindOrCheckPhoneResp r;
             return Keep(CCloudAPIModule::AgreeRegisterProto(stAgreeProtoReq(), r), r, m);
         },
         {kNet, "未获取到网盘协议验证信息", "未获取到网盘协议验证信息", "获取网盘注册协议失败",
          "未获取到网盘协议验证信息", kPreset, "未获取到网盘协议验证信息"},
         "[]",
         R"({"exprie_time":"soon"})"},
    };
}

// Transport scripts four 503 replies, matching the number of attempts; the default branch serves
// BadMember, with data holding a member of the wrong type.
std::vector<ScriptedReply> RepliesFor(const CallUnderTest& call, Shape shape) {
    auto json = [](const std::string& body) { return std::vector<ScriptedReply>{ScriptedReply::Json(body)}; };
    switch (shape) {
        case kTransport:
            return std::vector<ScriptedReply>(4, ScriptedReply::Status(503));
        case kNotJson:
            return json("<html>");
        case kNull:
            return json("null");
        case kEmptyObject:
            return json("{}");
        case kNoData:
            return json(R"({"message":"success"})");
        case kDataOfWrongShape:
            return json(std::string(R"({"message":"success","data":)") + call.wrongShapeData + "}");
        default:
            return json(std::string(R"({"message":"success","data":)") + call.badMemberData + "}");
    }
}

class SessionCallShapes : public ServiceTestBed,
                          public ::testing::WithParamInterface<std::tuple<CallUnderTest, int>> {};

// The call must succeed only when its text for the shape is the success marker; a transport
// failure is sent four times and every other shape once, and the last logged event starts with
// "End" or "end".
TEST_P(SessionCallShapes, EndWithTheCallsOwnText) {
    const CallUnderTest& call = std::get<0>(GetParam());
    const Shape shape = static_cast<Shape>(std::get<1>(GetParam()));
    for (const ScriptedReply& reply : RepliesFor(call, shape)) {
        Service().Script(call.path, reply);
    }
    std::string message;
    const bool result = call.run(message);
    const char* expected = call.texts[shape];
    const bool succeeds = expected != nullptr && std::string(expected) == kSucceeds;
    EXPECT_EQ(result, succeeds);
    if (expected != nullptr) {
        EXPECT_EQ(message, expected);
    }
    EXPECT_EQ(Service().RequestsTo(call.path).size(), shape == kTransport ? 4u : 1u);
    const auto events = EventsOf(call.name);
    ASSERT_FALSE(events.empty());
    const std::string last = events.back();
    EXPECT_TRUE(last.rfind("End", 0) == 0 || last.rfind("end", 0) == 0) << last;
}

// Every call is crossed with every shape, ten calls by seven shapes giving 70 cases named like
// Logout_NoData.
INSTANTIATE_TEST_SUITE_P(Replies, SessionCallShapes,
                         ::testing::Combine(::testing::ValuesIn(Calls()),
                                            ::testing::Range(0, int(kShapeCount))),
                         [](const ::testing::TestParamInfo<std::tuple<CallUnderTest, int>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    kShapeNames[std::get<1>(info.param)];
                         });

}  // namespace
