// The service-call frame over real HTTPS: every reply shape through the whole ladder of checks, and the
// signed calls as the service verifies them.
#include "Modules/ServiceCall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Modules/CloudAPIModule.h"
#include "Modules/Records/SessionRecords.h"
#include "Modules/SessionValues.h"
#include "common/HttpCookieList.h"
#include "common/Md5.h"
#include "tests/support/ServiceTestBed.h"
#include "tests/support/SignatureCheck.h"

namespace {

// The text that ProbeCall reports for every failure the call itself detects.
constexpr char kProbeFailure[] = "未获取到用户信息";

// A call of the usual form: common prefix, an object in "data", two fields read from it.
bool ProbeCall(const stBaseReq& request, stUserInfoResp& response) {
    // Every failing check ends the call with the probe text; the fields are read into a local
    // record and copied into `response` only after every read succeeded, so a failed call leaves
    // rootDirId and quota untouched.
    CServiceCall call("Probe", &response.message, ReplyTexts::Uniform(kProbeFailure));
    const auto settings = call.Settings();
    if (!settings ||
        !call.Run("/user/get", CCloudAPIModule::Prefix(*settings, request).Str(), DataShape::kObject)) {
        return false;
    }
    stUserInfoResp read;
    ReplyFields fields(call.Data());
    fields.Text("rootDirId", read.rootDirId).Int64("userQuota", read.quota);
    if (!fields.Ok()) {
        // FailBadMember reports the first member that could not be read, logging its name as
        // "Member <key> has an unexpected type".
        return call.FailBadMember(fields.BadKey());
    }
    response.rootDirId = read.rootDirId;
    response.quota = read.quota;
    call.Succeed();
    return true;
}

// One reply script for /user/get, with the result, the message and the sequence of logged events
// that the probe must end with.
struct LadderCase {
    const char* name;
    std::vector<ScriptedReply> replies;
    bool expectedResult;
    std::string expectedMessage;
    std::vector<std::string> expectedEvents;
};

void PrintTo(const LadderCase& test, std::ostream* out) {
    *out << test.name;
}

ScriptedReply Reply(const std::string& body) {
    return ScriptedReply::Json(body);
}

// A 302 reply pointing to another path; the ladder test checks that nothing is ever requested
// there, so redirects count as transport failures.
ScriptedReply Redirect() {
    ScriptedReply reply = ScriptedReply::Status(302);
    reply.headers.emplace_back("Location", "/user/elsewhere");
    return reply;
}

// A reply that passes every check: message "success" and a data object holding both fields that
// the probe reads.
const char kGoodReply[] = R"({"message":"success","data":{"rootDirId":"r-1","userQuota":1073741824}})";

class ServiceCallTest : public ServiceTestBed {};

class ServiceCallLadder : public ServiceTestBed, public ::testing::WithParamInterface<LadderCase> {};

// Scripted replies are served in order; the session is set before the request is built so that the
// prefix has values to send.
TEST_P(ServiceCallLadder, EndsWithTheCallsMessageAndNoCrash) {
    const LadderCase& test = GetParam();
    for (const ScriptedReply& reply : test.replies) {
        Service().Script("/user/get", reply);
    }
    SetSessionValues({"open-1", "token-1", 77});
    stBaseReq request;
    stUserInfoResp response;
    EXPECT_EQ(ProbeCall(request, response), test.expectedResult);
    EXPECT_EQ(response.message, test.expectedMessage);
    EXPECT_EQ(EventsOf("Probe"), test.expectedEvents);
    EXPECT_TRUE(Service().RequestsTo("/user/elsewhere").empty());
    if (test.expectedResult) {
        EXPECT_EQ(response.rootDirId, "r-1");
        EXPECT_EQ(response.quota, 1073741824);
    } else {
        EXPECT_TRUE(response.rootDirId.empty());  // no field is filled before every check passed
    }
    ClearSessionValues();
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ServiceCallLadder,
    ::testing::Values(
        LadderCase{"Status500FourTimes",
                   std::vector<ScriptedReply>(4, ScriptedReply::Status(500)),
                   false,
                   kTextServiceUnreachable,
                   {TransportEventOfStatus(500), "End"}},
        LadderCase{"Status500ThenSuccess",
                   {ScriptedReply::Status(500), Reply(kGoodReply)},
                   true,
                   "success",
                   {"End"}},
        LadderCase{"RedirectNotFollowed",
                   std::vector<ScriptedReply>(4, Redirect()),
                   false,
                   kTextServiceUnreachable,
                   {TransportEventOfStatus(302), "End"}},
        LadderCase{"EmptyBody", {Reply("")}, false, kProbeFailure, {"Root Cann't Parse", "End"}},
        LadderCase{"NotJson", {Reply("xx")}, false, kProbeFailure, {"Root Cann't Parse", "End"}},
        LadderCase{"JsonAndMore", {Reply("{} {}")}, false, kProbeFailure, {"Root Cann't Parse", "End"}},
        LadderCase{"NotUtf8",
                   {Reply("{\"message\":\"\xff\xfe\"}")},
                   false,
                   kProbeFailure,
                   {"Root Cann't Parse", "End"}},
        LadderCase{"Null", {Reply("null")}, false, kProbeFailure, {"Root is Empty", "End"}},
        LadderCase{"Array", {Reply("[]")}, false, kProbeFailure, {"Root is Empty", "End"}},
        LadderCase{"EmptyObject", {Reply("{}")}, false, kProbeFailure, {"Message is Empty", "End"}},
        LadderCase{"SuccessWithoutData",
                   {Reply(R"({"message":"success"})")},
                   false,
                   kProbeFailure,
                   {"Data is Empty", "End"}},
        LadderCase{"RefusedWithCode",
                   {Reply(R"({"message":"令牌无效","code":"10010"})")},
                   false,
                   "令牌无效",
                   {"Message Not Success Code 10010 令牌无效", "End"}},
        LadderCase{"RefusedWithoutCode", {Reply(R"({"message":"busy"})")}, false, "busy", {"End"}},
        LadderCase{"DataOfTheWrongType",
                   {Reply(R"({"message":"success","data":["r-1"]})")},
                   false,
                   kTextDataError,
                   {"Data is Not Object", "End"}},
        LadderCase{"DataNull",
                   {Reply(R"({"message":"success","data":null})")},
                   false,
                   kTextDataError,
                   {"Data is Not Object", "End"}},
        LadderCase{"MemberOfTheWrongType",
                   {Reply(R"({"message":"success","data":{"rootDirId":5}})")},
                   false,
                   kProbeFailure,
                   {"Member rootDirId has an unexpected type", "End"}},
        LadderCase{"NumberAsText",
                   {Reply(R"({"message":"success","data":{"userQuota":"1024"}})")},
                   false,
                   kProbeFailure,
                   {"Member userQuota has an unexpected type", "End"}},
        LadderCase{"MessageOfTheWrongType",
                   {Reply(R"({"message":{"text":"success"}})")},
                   false,
                   kProbeFailure,
                   {"Member message has an unexpected type", "End"}},
        LadderCase{"CodeOfTheWrongType",
                   {Reply(R"({"message":"refused","code":10010})")},
                   false,
                   kProbeFailure,
                   {"Member code has an unexpected type", "End"}}),
    [](const ::testing::TestParamInfo<LadderCase>& info) { return std::string(info.param.name); });

// The session is cleared right after the request is built, yet the sent pairs carry the values it
// copied; spaces are sent as '+', so the raw body has none.
TEST_F(ServiceCallTest, TheCommonPrefixCarriesTheSessionSnapshot) {
    Service().Script("/user/get", ScriptedReply::Json(kGoodReply));
    SetSessionValues({"open&id=1", "tok en", 42});
    stBaseReq request;
    ClearSessionValues();  // the record keeps what it copied
    stUserInfoResp response;
    ASSERT_TRUE(ProbeCall(request, response)) << response.message;
    const auto sent = Service().RequestsTo("/user/get");
    ASSERT_EQ(sent.size(), 1u);
    const FormPairs expected = {{"app_id", Service().Options().appId},
                                {"platform", CCloudAPIModule::GetPlatformString()},
                                {"access_token", "tok en"},
                                {"open_id", "open&id=1"},
                                {"user_id", "42"}};
    EXPECT_EQ(sent[0].pairs, expected);
    EXPECT_EQ(sent[0].body.find(' '), std::string::npos) << sent[0].body;
}

// The steps of Run can be called one by one; a code with trailing letters stays as text for
// CodeText, while CodeNumber takes its leading digits, 20001, and the service's message replaces
// the preset.
TEST_F(ServiceCallTest, ARefusedCodeIsAvailableAsANumber) {
    Service().Script("/loginServer/agreement", ScriptedReply::Json(R"({"message":"no","code":"20001x"})"));
    std::string message = kTextDataError;
    CServiceCall call("Probe", &message, ReplyTexts::Uniform(kProbeFailure, kTextNetworkFailure));
    const auto settings = call.Settings();
    ASSERT_TRUE(settings);
    const SignedRequest signedRequest = SignPairs({{"app_id", settings->appId}}, settings->signingKey);
    ASSERT_TRUE(call.Send("/loginServer/agreement", signedRequest.body));
    ASSERT_TRUE(call.ParseRoot());
    EXPECT_FALSE(call.CheckMessage());
    EXPECT_TRUE(call.Refused());
    EXPECT_EQ(call.CodeText(), "20001x");
    EXPECT_EQ(call.CodeNumber(), 20001);
    EXPECT_EQ(message, "no");
}

TEST_F(ServiceCallTest, NumberedEndsMarkTransportAndParseFailures) {
    // The first call consumes the four 500 replies and the second gets the non-JSON body.
    Service().Script("/user/invite/url", ScriptedReply::Status(500), 4);
    Service().Script("/user/invite/url", ScriptedReply::Json("xx"));
    // A custom parse-failure text, with ends numbered by call sequence, gives "End[1]" and
    // "End[2]" instead of plain "End"; a null message pointer is accepted.
    const CallLogStyle numbered{"Root Json Can't Parse!", true};
    for (int i = 0; i < 2; ++i) {
        CServiceCall call("Invite", nullptr, ReplyTexts(), numbered);
        EXPECT_FALSE(call.Run("/user/invite/url", "a=1", DataShape::kObject));
    }
    const std::vector<std::string> expected = {TransportEventOfStatus(500), "End[1]",
                                               "Root Json Can't Parse!", "End[2]"};
    EXPECT_EQ(EventsOf("Invite"), expected);
}

// The settings path points to a missing file; if settings are still found on this machine the test
// is skipped, because the missing-settings path cannot be reached.
TEST_F(ServiceCallTest, MissingSettingsEndTheCallAsATransportFailureWithoutSending) {
    environment_.Set(kServiceSettingsEnvironment, home_ / "absent.ini");
    ResetServiceSettings();
    stUserInfoResp response;
    if (GetServiceSettings()) {
        GTEST_SKIP() << "service settings are installed on this machine";
    }
    // Without settings the call sends nothing and logs one event starting "SETTINGS ERROR: ",
    // which must not include the signing key.
    EXPECT_FALSE(ProbeCall(stBaseReq(), response));
    EXPECT_EQ(response.message, kTextServiceUnreachable);
    EXPECT_TRUE(Service().Requests().empty());
    const auto events = EventsOf("Probe");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("SETTINGS ERROR: ", 0), 0u);
    EXPECT_EQ(events[0].find(Service().Options().signingKey), std::string::npos);
}

// A passport with '&', '=', space, '+' and '%' must arrive as one value; the pairs come in key
// order with sign last, and the service's own check of the signature must pass.
TEST_F(ServiceCallTest, ASignedCallArrivesWithAValidSignatureAndOneValuePerPair) {
    Service().Script("/loginServer/login", ScriptedReply::Json(R"({"message":"success","data":{}})"));
    const auto settings = GetServiceSettings();
    ASSERT_TRUE(settings);
    const std::string platform = CCloudAPIModule::GetPlatformString();
    const std::string passport = "a&b=c d+e%";
    const std::string timestamp = SignatureTimestamp();
    const SignedRequest signedRequest = SignPairs({{"timestamp", timestamp},
                                                   {"platform", platform},
                                                   {"password", GetMD5String("secret")},
                                                   {"passport", passport},
                                                   {"app_id", settings->appId}},
                                                  settings->signingKey);
    std::string message;
    CServiceCall call("LoginByAccount", &message,
                      ReplyTexts::Uniform("未获取到登陆信息", kTextNetworkFailure));
    ASSERT_TRUE(call.Run("/loginServer/login", signedRequest.body, DataShape::kObject)) << message;

    const auto sent = Service().RequestsTo("/loginServer/login");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].signature, SignatureCheck::kValid) << sent[0].signatureProblem;
    const FormPairs expected = {
        {"app_id", settings->appId}, {"passport", passport},   {"password", GetMD5String("secret")},
        {"platform", platform},      {"timestamp", timestamp}, {"sign", signedRequest.sign}};
    EXPECT_EQ(sent[0].pairs, expected);
    // Decoded, the body is the signing text without the key, followed by the signature pair.
    const FormPairs signedPairs(sent[0].pairs.begin(), sent[0].pairs.end() - 1);
    const std::string withoutKey = SigningText(signedPairs, "");
    EXPECT_EQ(signedRequest.signingText, withoutKey + settings->signingKey);
    EXPECT_EQ(signedRequest.sign, GetMD5String(signedRequest.signingText));
    EXPECT_EQ(timestamp.substr(timestamp.size() - 3), "000");
}

// A signature made with a different key is refused by the service, and the call reports this
// through Refused even though no data was expected.
TEST_F(ServiceCallTest, AWrongSigningKeyIsRefusedByTheService) {
    const auto settings = GetServiceSettings();
    ASSERT_TRUE(settings);
    const SignedRequest signedRequest = SignPairs({{"app_id", settings->appId}}, "another key");
    std::string message;
    CServiceCall call("Logout", &message, ReplyTexts::Uniform("注销失败"));
    EXPECT_FALSE(call.Run("/loginServer/logout", signedRequest.body, DataShape::kNone));
    EXPECT_TRUE(call.Refused());
    EXPECT_EQ(Service().RequestsTo("/loginServer/logout")[0].signature, SignatureCheck::kInvalid);
}

TEST_F(ServiceCallTest, CallsOnSeveralThreadsShareTheCookiesAndTheClientText) {
    std::atomic<int> served{0};
    // Each reply sets SERVED to a new number, so all threads write the same cookie name into the
    // shared store.
    Service().SetRoute("POST", "/user/get", [&served](const RecordedRequest&) {
        ScriptedReply reply = ScriptedReply::Json(kGoodReply);
        reply.setCookies = {"SERVED=" + std::to_string(++served) + "; Path=/"};
        return reply;
    });
    constexpr int kThreads = 4;
    constexpr int kCallsEach = 5;
    std::atomic<int> succeeded{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&succeeded] {
            for (int i = 0; i < kCallsEach; ++i) {
                stUserInfoResp response;
                succeeded += ProbeCall(stBaseReq(), response) ? 1 : 0;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // All 20 calls succeed and every request carries the same platform text; the store ends with
    // one cookie, since each new SERVED value replaces the last.
    EXPECT_EQ(succeeded, kThreads * kCallsEach);
    const auto requests = Service().RequestsTo("/user/get");
    ASSERT_EQ(requests.size(), static_cast<size_t>(kThreads * kCallsEach));
    for (const RecordedRequest& request : requests) {
        EXPECT_EQ(request.Pair("platform"), CCloudAPIModule::GetPlatformString());
    }
    EXPECT_EQ(GetStoredCookies().size(), 1u);
}

}  // namespace
