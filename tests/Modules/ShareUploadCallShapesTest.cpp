// Every reply shape of the service-call frame through the share, thumbnail, game-configuration and upload
// calls, over HTTPS: each call ends with its own result, its own text for the user and its own log lines,
// and never crashes on an unexpected shape.
#include <gtest/gtest.h>

#include <functional>

#include "Modules/CloudAPIModule.h"
#include "Modules/CloudFolder.h"
#include "Modules/SessionValues.h"
#include "tests/support/ServiceTestBed.h"

namespace {

// Each value is one reply shape, scripted by ScriptShape. kShapeCount sizes kShapeNames, every
// outcomes table and the test loop, so their order must match.
enum Shape {
    kTransport,
    kNotJson,
    kNull,
    kEmptyObject,
    kRefused,
    kNoData,
    kDataOfWrongShape,
    kBadMember,
    kShapeCount
};

// These names label each shape in SCOPED_TRACE and are indexed by Shape.
const char* const kShapeNames[kShapeCount] = {"Transport", "NotJson", "Null",           "EmptyObject",
                                              "Refused",   "NoData",  "DataWrongShape", "BadMember"};

// The refusal event carries both the code and the service's text; its text is also what several
// calls show the user.
const char kRefusal[] = R"({"message":"服务忙","code":"30003"})";
const char kRefusalEvent[] = "Message Not Success Code 30003 服务忙";

// What a call leaves after one shape: its result, its message (empty for calls without one) and the
// events between its start and its end line.
struct Outcome {
    bool result;
    const char* message;
    std::vector<std::string> events;
};

// Describes one call: where its shapes are scripted, how its frame logs, and what each shape
// leaves.
struct CallUnderTest {
    const char* name;     // the log name
    const char* path;     // where the shapes are scripted
    const char* started;  // the call's first line, or null
    bool numberedEnds;    // "End[1]" after transport, "End[2]" after parse
    // This is the line for a body that is not JSON. The frames with numbered ends log a different
    // text from the frames that start with "START".
    const char* parseEvent;
    const char* wrongShapeData;  // a "data" of the wrong kind
    const char* badMemberData;   // a "data" with a member of the wrong type
    // run receives the message out-parameter and the fixture's home folder, and returns the call's
    // result.
    std::function<bool(std::string& message, const std::string& folder)> run;
    // The outcome of every shape except the common events of transport, parse, root and message checks.
    Outcome outcomes[kShapeCount];
};

// Makes gtest print a parameter as its call's name.
void PrintTo(const CallUnderTest& call, std::ostream* out) {
    *out << call.name;
}

// The message that CreateSharedUrl leaves for every shape except the refusal.
const char kPreset[] = "数据错误";
const char kLocalFile[] = "upload.txt";
// Used for calls that have no message; their run leaves the message empty.
const char kNoMessage[] = "";

std::vector<CallUnderTest> Calls() {
    // One entry per call, eight in all, each with its own error lines and results.
    return {
        {"CreateSharedUrl",
         "/share/create",
         nullptr,
         true,
         "Root Json Can't Parse!",
         "[]",
         R"({"url":5})",
         [](std::string& m, const std::string&) {
             // Sends one file id and copies the response's message out.
             stCreateShareUrl q;
             q.fileIds = {"1"};
             stCreateShareUrlResp r;
             const bool ok = CCloudAPIModule::CreateSharedUrl(&q, &r);
             m = r.message;
             return ok;
         },
         {{false, kPreset, {}},
          {false, kPreset, {}},
          {false, kPreset, {}},
          {false, kPreset, {}},
          {false, "服务忙", {}},
          {false, kPreset, {"Data is Empty"}},
          {false, kPreset, {"Data is Not Object"}},
          {false, kPreset, {"Member url has an unexpected type"}}}},
        {"DelSharedListUrl",
         "/share/delete",
         nullptr,
         true,
         "Root Json Can't Parse!",
         "[]",
         R"({"id":"x"})",
         [](std::string&, const std::string&) {
             stDelShareUrl q;
             // Once the message is success, the delete reports true whatever "data" holds.
             q.shareId = 4;
             return CCloudAPIModule::DelSharedListUrl(&q);
         },
         {{false, kNoMessage, {}},
          {false, kNoMessage, {}},
          {false, kNoMessage, {}},
          {false, kNoMessage, {}},
          {false, kNoMessage, {}},
          {true, kNoMessage, {}},  // "data" is never read
          {true, kNoMessage, {}},
          {true, kNoMessage, {}}}},
        {"GetSharedListUrl",
         "/share/list",
         nullptr,
         true,
         "Root Json Can't Parse!",
         "[]",
         R"({"data":[{"resourceName":7}]})",
         [](std::string&, const std::string&) {
             stGetShareList q;
             std::vector<SharedInfo> entries;
             return CCloudAPIModule::GetSharedListUrl(&q, entries);
         },
         {{false, kNoMessage, {}},
          {false, kNoMessage, {}},
          {false, kNoMessage, {}},
          {false, kNoMessage, {}},
          {false, kNoMessage, {}},
          {false, kNoMessage, {"Data is Empty"}},
          {false, kNoMessage, {"Data is Not Object"}},
          {false, kNoMessage, {"Member resourceName has an unexpected type"}}}},
        {"GetThumbUrl",
         "/fs/img/view/url",
         nullptr,
         true,
         "Root Json Can't Parse!",
         "[]",
         R"({"uid-1":["a"]})",
         [](std::string&, const std::string&) {
             stGetThumbUrlReq q;
             q.fileUid = "uid-1";
             std::string address;
             return CCloudAPIModule::GetThumbUrl(&q, address);
         },
         {{false, kNoMessage, {}},
          {false, kNoMessage, {}},
          {false, kNoMessage, {}},
          {false, kNoMessage, {}},
          {false, kNoMessage, {}},
          {false, kNoMessage, {"Data is Empty"}},
          {false, kNoMessage, {"Data is Not Object"}},
          {false, kNoMessage, {"Member uid-1 has an unexpected type"}}}},
        {"GetGameConfigList",
         "/gamecfg/list",
         "START",
         false,
         "Root Cann't Parse",
         "{}",
         R"([{"fileSize":"9"}])",
         [](std::string&, const std::string&) {
             stBaseReq q;
             std::vector<_GameConfigInfo> entries;
             return CCloudAPIModule::GetGameConfigList(&q, entries);
         },
         {{false, kNoMessage, {}},
          {false, kNoMessage, {}},
          {false, kNoMessage, {}},
          {false, kNoMessage, {}},
          {false, kNoMessage, {}},
          {false, kNoMessage, {"Data is Not Object"}},
          {false, kNoMessage, {"Data is Not Object"}},
          {false, kNoMessage, {"Member fileSize has an unexpected type"}}}},
        {"DeleteGameConfig",
         "/gamecfg/delete",
         "START",
         false,
         "Root Cann't Parse",
         "[]",
         R"({"fileName":1})",
         [](std::string&, const std::string&) {
             stBaseReq q;
             std::string name = "a.cfg";
             return CCloudAPIModule::DeleteGameConfig(&q, name);
         },
         {{false, kNoMessage, {}},
          {false, kNoMessage, {}},
          {false, kNoMessage, {}},
          {false, kNoMessage, {}},
          {false, kNoMessage, {}},
          {true, kNoMessage, {}},  // "data" is never read
          {true, kNoMessage, {}},
          {true, kNoMessage, {}}}},
        {"UploadResource",
         "/fs/upload/initialize",
         "START",
         false,
         "Root Cann't Parse",
         "[]",
         R"({"userId":"4242"})",
         [](std::string& m, const std::string& folder) {
             // Uploads the file that SetUp wrote into the home folder, which needs a trailing
             // slash. Transport, parse and empty-object failures each carry their own text.
             stUploadReq q;
             q.fileName = kLocalFile;
             q.localFolder = folder + "/";
             q.parentId = "root0";
             stUploadResp r;
             const bool ok = CCloudAPIModule::UploadResource(&q, &r);
             m = r.message;
             return ok;
         },
         {{false, "与服务端通讯失败", {}},
          {false, "获取上传信息失败", {}},
          {false, "获取上传信息失败", {}},
          {false, "文件上传失败", {}},
          {false, "服务忙", {}},
          {false, "获取上传信息失败", {"Data is Not Object"}},
          {false, "获取上传信息失败", {"Data is Not Object"}},
          {false, "获取上传信息失败", {"Member userId has an unexpected type"}}}},
        {"UploadResourceSync",
         "/fs/upload/complete",
         "START",
         false,
         "Root Cann't Parse",
         "[]",
         R"({"resourceType":2,"resourceId":5})",
         [](std::string& m, const std::string&) {
             // With no "data", or "data" of the wrong kind, the sync still succeeds with
             // "success"; only a member of the wrong type fails it.
             stUploadSyncReq q;
             q.name = kLocalFile;
             q.parentFolder = std::make_shared<CCloudFolder>("d-1");
             stUploadSyncResp r;
             const bool ok = CCloudAPIModule::UploadResourceSync(&q, &r);
             m = r.message;
             return ok;
         },
         {{false, "与服务端通讯失败", {}},
          {false, "文件同步失败", {}},
          {false, "文件同步失败", {}},
          {false, "文件同步失败", {}},
          {false, "服务忙", {}},
          {true, "success", {}},  // no "data": no node, the file is registered all the same
          {true, "success", {}},
          {false, "文件同步失败", {"Member resourceId has an unexpected type"}}}},
    };
}

// The events that the frame writes for the shape before the call's own events, and the end line.
std::vector<std::string> ExpectedEvents(const CallUnderTest& call, Shape shape) {
    // Builds the expected lines for one shape. For example, GetSharedListUrl with kNotJson gives
    // {"Root Json Can't Parse!", "End[2]"}, and UploadResource with kBadMember gives {"START",
    // "Member userId has an unexpected type", "End"}.
    std::vector<std::string> events;
    if (call.started != nullptr) {
        events.push_back(call.started);
    }
    std::string end = "End";
    switch (shape) {
        case kTransport:
            events.push_back(TransportEventOfStatus(500));
            end = call.numberedEnds ? "End[1]" : "End";
            break;
        case kNotJson:
            events.push_back(call.parseEvent);
            end = call.numberedEnds ? "End[2]" : "End";
            break;
        case kNull:
            events.push_back("Root is Empty");
            break;
        case kEmptyObject:
            events.push_back("Message is Empty");
            break;
        case kRefused:
            events.push_back(kRefusalEvent);
            break;
        // For kNoData, kDataOfWrongShape and kBadMember the frame adds nothing; their lines come
        // only from the call's outcomes.
        default:
            break;
    }
    const Outcome& outcome = call.outcomes[shape];
    events.insert(events.end(), outcome.events.begin(), outcome.events.end());
    events.push_back(end);
    return events;
}

void ScriptShape(FakeCloudService& service, const CallUnderTest& call, Shape shape) {
    const std::string path = call.path;
    switch (shape) {
        case kTransport:
            service.Script(path, ScriptedReply::Status(500), 4);
            break;
        case kNotJson:
            service.Script(path, ScriptedReply::Json("<html>"));
            break;
        case kNull:
            service.Script(path, ScriptedReply::Json("null"));
            break;
        case kEmptyObject:
            service.Script(path, ScriptedReply::Json("{}"));
            break;
        case kRefused:
            service.Script(path, ScriptedReply::Json(kRefusal));
            break;
        case kNoData:
            service.Script(path, ScriptedReply::Json(R"({"message":"success"})"));
            break;
        case kDataOfWrongShape:
            // Wraps the call's own "data" in a success reply.
            service.Script(path, ScriptedReply::Json(std::string(R"({"message":"success","data":)") +
                                                     call.wrongShapeData + "}"));
            break;
        case kBadMember:
            service.Script(path, ScriptedReply::Json(std::string(R"({"message":"success","data":)") +
                                                     call.badMemberData + "}"));
            break;
        // Scripts nothing; this value is never passed by the test loop.
        case kShapeCount:
            break;
    }
}

class ShareUploadCallShapes : public ServiceTestBed, public ::testing::WithParamInterface<CallUnderTest> {
protected:
    void SetUp() override {
        ServiceTestBed::SetUp();
        SetSessionValues({"open-1", "token-1", 77});
        // UploadResource needs this file on disk to get past its local checks.
        home_.WriteFile(kLocalFile, "the file of the upload shapes");
    }
    void TearDown() override {
        ClearSessionValues();
        ServiceTestBed::TearDown();
    }
};

TEST_P(ShareUploadCallShapes, EachShapeEndsWithTheCallsOwnResultTextAndLines) {
    const CallUnderTest& call = GetParam();
    // Runs all eight shapes in order against one service, which serves every call in this test.
    for (int index = 0; index < kShapeCount; ++index) {
        const Shape shape = static_cast<Shape>(index);
        SCOPED_TRACE(kShapeNames[shape]);
        ScriptShape(Service(), call, shape);
        // The event log keeps growing across shapes, so only the lines added by this run are
        // compared.
        const size_t linesBefore = EventsOf(call.name).size();
        std::string message;
        EXPECT_EQ(call.run(message, home_.Path()), call.outcomes[shape].result);
        EXPECT_EQ(message, call.outcomes[shape].message);
        const std::vector<std::string> all = EventsOf(call.name);
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(linesBefore), all.end()),
                  ExpectedEvents(call, shape));
        // Clearing the scripts keeps a leftover reply from answering the next shape.
        Service().ClearScripts();
    }
}

// The call's name becomes the test name, for example
// Calls/ShareUploadCallShapes.EachShapeEndsWithTheCallsOwnResultTextAndLines/CreateSharedUrl.
INSTANTIATE_TEST_SUITE_P(Calls, ShareUploadCallShapes, ::testing::ValuesIn(Calls()),
                         [](const ::testing::TestParamInfo<CallUnderTest>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
