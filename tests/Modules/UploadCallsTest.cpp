// The upload calls against the fake service over HTTPS: an instant upload, a normal upload whose response
// drives the real transfer engine to the end and is then registered, the upload-server lookup on its own
// port, and the failures of each step.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "Modules/CloudFolder.h"
#include "UploadTestBed.h"
#include "common/Md5.h"

namespace {

// Initialisation goes to the main service; the lookup path is scripted and served by m_lookup on
// its own port.
constexpr char kInitialize[] = "/fs/upload/initialize";
constexpr char kLookup[] = "/upload/server/get";

// Bytes that no other test content repeats.
std::string Content(size_t length, char seed) {
    // Each byte is seed + 31·index + index/7, keeping only the low byte. For seed 'a' (97): index
    // 1 gives 128, and index 7 gives 97+217+1 = 315, stored as 59.
    std::string content(length, '\0');
    for (size_t index = 0; index < length; ++index) {
        content[index] = static_cast<char>(seed + index * 31 + index / 7);
    }
    return content;
}

class UploadCallsTest : public UploadTestBed {};

// The drive already holds the same bytes under another name, so initialisation grants an instant
// upload. The response then describes a node with the local name and size, and neither the lookup
// nor any chunk transfer runs.
TEST_F(UploadCallsTest, ContentTheServiceHoldsIsTakenAtOnceWithoutLookupOrContent) {
    const std::string content = Content(3000, 'a');
    m_drive.AddFile(m_drive.RootId(), "original.bin", content);
    WriteLocal("copy.bin", content);
    auto request = FileRequest("copy.bin");
    stUploadResp response;

    ASSERT_TRUE(CCloudAPIModule::UploadResource(request.get(), &response)) << response.message;
    EXPECT_EQ(response.message, "文件秒传");
    ASSERT_TRUE(response.createdResource);
    EXPECT_EQ(response.createdResource->GetName(), "copy.bin");
    EXPECT_EQ(response.createdResource->GetSize(), 3000);
    EXPECT_FALSE(m_root->FindChildById(response.createdResource->GetResourceId()));  // the reaction adds it
    EXPECT_EQ(response.parentFolder, m_root);
    EXPECT_EQ(response.fileName, "copy.bin");
    // FileRequest ends the folder with "/", which matches Local("") under the test's home.
    EXPECT_EQ(response.localFolder, Local(""));
    EXPECT_EQ(response.fileSize, 3000);
    const auto sent = Service().RequestsTo(kInitialize);
    ASSERT_EQ(sent.size(), 1u);
    // The body is kept even for an instant upload, byte for byte as sent.
    EXPECT_EQ(response.initializeBody, sent[0].body);
    EXPECT_TRUE(m_lookup->Requests().empty());
    EXPECT_TRUE(m_uploads->Chunks().Chunks().empty());
    EXPECT_EQ(EventsOf("UploadResource"), (std::vector<std::string>{"START", "IM End for Res:copy.bin"}));
}

// Here the content is made known to the uploads fake directly, not stored as a drive file. With no
// tree parent, no node is built, fileName stays empty, and the event ends with an empty name.
TEST_F(UploadCallsTest, AnInstantUploadWithoutAParentFolderBuildsNoNode) {
    const std::string content = Content(10, 'b');
    m_uploads->AddKnownContent(content);
    WriteLocal("found.txt", content);
    auto request = FileRequest("found.txt");
    request->parentFolder = nullptr;
    request->parentId = m_drive.RootId();
    stUploadResp response;
    ASSERT_TRUE(CCloudAPIModule::UploadResource(request.get(), &response)) << response.message;
    EXPECT_EQ(response.message, "文件秒传");
    EXPECT_FALSE(response.createdResource);
    EXPECT_TRUE(response.fileName.empty());
    EXPECT_EQ(response.initializeBody, Service().RequestsTo(kInitialize)[0].body);
    EXPECT_EQ(m_drive.Children(m_drive.RootId()).size(), 1u);
    EXPECT_EQ(EventsOf("UploadResource"), (std::vector<std::string>{"START", "IM End for Res:"}));
}

// 1048576 + 5 = 1048581 bytes, the size expected in the size pair and in fileSize.
TEST_F(UploadCallsTest, ANormalUploadGivesTheEngineEverythingAndIsRegisteredAtTheEnd) {
    const std::string content = Content(1048576 + 5, 'c');  // two chunks
    const std::string name = "报告 2024.bin";
    WriteLocal(name, content);
    auto request = FileRequest(name);
    stUploadResp response;

    ASSERT_TRUE(CCloudAPIModule::UploadResource(request.get(), &response)) << response.message;
    EXPECT_EQ(response.message, "success");
    // The initialisation as sent, kept byte for byte for the engine's token refresh.
    const auto sent = Service().RequestsTo(kInitialize);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(response.initializeBody, sent[0].body);
    // The first five pairs are skipped; the rest are compared in order as this call's own.
    const FormPairs own(sent[0].pairs.begin() + 5, sent[0].pairs.end());
    EXPECT_EQ(own, (FormPairs{{"parent_id", m_drive.RootId()},
                              {"name", name},
                              {"size", "1048581"},
                              {"hash", GetMD5String(content)}}));
    // The hash follows a literal "&hash=" in the body, so the digest appears there unencoded.
    EXPECT_NE(sent[0].body.find("&hash=" + GetMD5String(content)), std::string::npos);
    // The lookup ran on its own port with the serial number alone.
    const auto lookups = m_lookup->Requests();
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].path, kLookup);
    EXPECT_EQ(lookups[0].body, "serialNumber=SN-1");
    // The lookup service shares the main service's certificates but listens on its own port.
    EXPECT_NE(m_lookup->Port(), Service().Port());
    // Everything the engine's AddUploadtask takes.
    EXPECT_EQ(response.uploadUrl, "https://127.0.0.1:" + std::to_string(Service().Port()) + "/upload/chunk");
    EXPECT_EQ(response.localFolder, Local(""));
    EXPECT_EQ(response.fileName, name);
    // The token is the one the uploads fake recorded for its first pending upload.
    EXPECT_EQ(response.uploadToken, m_uploads->Pending()[0].token);
    EXPECT_EQ(response.serviceUserId, kUserId);
    EXPECT_EQ(response.applicationText, "cloud_api");
    EXPECT_EQ(response.serialNumber, "SN-1");
    EXPECT_EQ(response.fileSize, 1048581);
    EXPECT_EQ(response.fileSid, "sid-1");
    EXPECT_EQ(response.fileUid, "uid-1");
    EXPECT_EQ(response.parentFolder, m_root);
    EXPECT_EQ(EventsOf("UploadResource"),
              (std::vector<std::string>{"START", "End with success for Res:" + name}));

    // The engine runs against the same fake service. It has to stop in TDS_PRESUCCESS, and the
    // chunks kept for SN-1 have to rebuild the exact content.
    const EngineResult sentContent = SendWithTheEngine(response);
    ASSERT_EQ(sentContent.state, TDS_PRESUCCESS);
    EXPECT_EQ(m_uploads->Chunks().Received("SN-1"), content);

    // The completion, as the task row builds it from the response and the engine's finish flag.
    stUploadSyncReq sync = CompletionOf(response, sentContent);
    sync.parentId = request->parentId;
    // The count is taken before the completion so the test can show that exactly one node is
    // added.
    const int countBefore = m_root->GetTotalCount();
    stUploadSyncResp synced;
    ASSERT_TRUE(CCloudAPIModule::UploadResourceSync(&sync, &synced)) << synced.message;
    EXPECT_EQ(synced.message, "success");
    ASSERT_TRUE(synced.createdResource);
    EXPECT_EQ(synced.createdResource->GetName(), name);
    EXPECT_EQ(m_root->GetChildren().front(), synced.createdResource);  // files first among files
    EXPECT_EQ(m_root->GetTotalCount(), countBefore + 1);
    const auto made = m_drive.Find(synced.createdResource->GetResourceId());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->content, content);
    const auto completion = Service().RequestsTo("/fs/upload/complete");
    ASSERT_EQ(completion.size(), 1u);
    // As at initialisation, the first five pairs are skipped. server_code carries the engine's
    // finish flag, FF-1.
    const FormPairs completionPairs(completion[0].pairs.begin() + 5, completion[0].pairs.end());
    EXPECT_EQ(completionPairs, (FormPairs{{"parent_id", m_drive.RootId()},
                                          {"name", name},
                                          {"file_uid", "uid-1"},
                                          {"file_sid", "sid-1"},
                                          {"size", "1048581"},
                                          {"server_code", "FF-1"},
                                          {"model", "1"}}));
    EXPECT_EQ(EventsOf("UploadResourceSync"), (std::vector<std::string>{"START", "End"}));
}

// A missing path, a directory, a FIFO (opening it for reading could block) and a mode-0 file all
// fail before anything is announced. The locked file is only tried for a non-root user, because
// root reads it regardless of mode.
TEST_F(UploadCallsTest, AFileThatCannotBeReadIsNeverAnnounced) {
    WriteLocal("folder/inside.txt", "x");
    ASSERT_EQ(mkfifo(Local("pipe").c_str(), 0600), 0);
    WriteLocal("locked.txt", "secret");
    chmod(Local("locked.txt").c_str(), 0);
    std::vector<std::string> names = {"missing.txt", "folder", "pipe"};  // a pipe must not make it wait
    if (geteuid() != 0) {
        names.push_back("locked.txt");  // the super-user reads it anyway
    }
    for (const std::string& name : names) {
        auto request = FileRequest(name);
        stUploadResp response;
        EXPECT_FALSE(CCloudAPIModule::UploadResource(request.get(), &response)) << name;
        EXPECT_EQ(response.message, "文件读取失败") << name;
    }
    EXPECT_TRUE(Service().RequestsTo(kInitialize).empty());
    // Only the first call's second event is checked; every later call also logs after it.
    EXPECT_EQ(EventsOf("UploadResource")[1], "File Cannot Be Read");
}

// A default request has no file name. A null request and a null response fail too, and only the
// first call has a response to carry the message.
TEST_F(UploadCallsTest, WithoutAnUploadItemNothingIsSent) {
    stUploadReq unnamed;
    stUploadResp response;
    EXPECT_FALSE(CCloudAPIModule::UploadResource(&unnamed, &response));
    EXPECT_EQ(response.message, "未提供上传项");
    EXPECT_FALSE(CCloudAPIModule::UploadResource(nullptr, &response));
    EXPECT_FALSE(CCloudAPIModule::UploadResource(&unnamed, nullptr));
    EXPECT_TRUE(Service().RequestsTo(kInitialize).empty());
    // Unlike the completion call, the upload call logs no START before "Invalide Param".
    EXPECT_EQ(EventsOf("UploadResource"), (std::vector<std::string>{"Invalide Param", "End", "Invalide Param",
                                                                    "End", "Invalide Param", "End"}));
}

// replies are scripted to the lookup route in order. event is the text expected between START and
// End.
struct LookupCase {
    const char* name;
    std::vector<ScriptedReply> replies;
    std::string event;  // the lookup's event; empty: the lookup succeeds
};

void PrintTo(const LookupCase& test, std::ostream* out) {
    *out << test.name;
}

class UploadLookupTest : public UploadTestBed, public ::testing::WithParamInterface<LookupCase> {};

// The case name goes into the content, so each case uploads bytes no other case has sent.
TEST_P(UploadLookupTest, AnyLookupFailureEndsTheUploadWithItsOwnText) {
    for (const ScriptedReply& reply : GetParam().replies) {
        m_lookup->Script(kLookup, reply);
    }
    WriteLocal("a.txt", "lookup " + std::string(GetParam().name));
    auto request = FileRequest("a.txt");
    stUploadResp response;
    const bool result = CCloudAPIModule::UploadResource(request.get(), &response);
    if (GetParam().event.empty()) {
        EXPECT_TRUE(result);
        // With serverPort absent the lookup still succeeds, and the URL carries port 0.
        EXPECT_EQ(response.uploadUrl, "https://127.0.0.1:0/upload/chunk");  // no port named: port 0
        return;
    }
    EXPECT_FALSE(result);
    EXPECT_EQ(response.message, "获取上传服务器失败");
    EXPECT_EQ(EventsOf("UploadResource"), (std::vector<std::string>{"START", GetParam().event, "End"}));
    // A failed lookup keeps what initialisation granted but leaves no upload URL.
    EXPECT_EQ(response.serialNumber, "SN-1");  // what the initialisation granted stays
    EXPECT_TRUE(response.uploadUrl.empty());
}

ScriptedReply LookupReply(const char* body) {
    return ScriptedReply::Json(body);
}

// The transport case scripts four 503 replies, and its event text is built by
// TransportEventOfStatus. A text port is rejected as a type error, not converted. An empty host
// counts as missing.
INSTANTIATE_TEST_SUITE_P(
    Replies, UploadLookupTest,
    ::testing::Values(
        LookupCase{"Transport", std::vector<ScriptedReply>(4, ScriptedReply::Status(503)),
                   "GetSrv " + TransportEventOfStatus(503)},
        LookupCase{"NotJson", {LookupReply("<html>")}, "GetSrv Root Cann't Parse"},
        LookupCase{"Null", {LookupReply("null")}, "GetSrv Root is Empty"},
        LookupCase{"EmptyObject", {LookupReply("{}")}, "GetSrv Root is Empty"},
        LookupCase{"NoAddress", {LookupReply(R"({"code":0})")}, "GetSrv Host is Empty"},
        LookupCase{"EmptyHost",
                   {LookupReply(R"({"taskServerAddr":{"serverHost":"","serverPort":443}})")},
                   "GetSrv Host is Empty"},
        LookupCase{"PortAsText",
                   {LookupReply(R"({"taskServerAddr":{"serverHost":"127.0.0.1","serverPort":"443"}})")},
                   "GetSrv Member serverPort has an unexpected type"},
        LookupCase{"NoPort", {LookupReply(R"({"taskServerAddr":{"serverHost":"127.0.0.1"}})")}, ""}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST_F(UploadCallsTest, GrantedValuesThatWouldBecomeHeaderLinesMustNotHoldLineBreaks) {
    // In these raw strings "\r\n" is a JSON escape, so the parsed value holds a real CR LF. Each
    // grant puts a line break into one of token, serialNumber or url.
    for (const char* data : {R"({"serialNumber":"SN-9","token":"t\r\nX-Injected: 1","url":"/u"})",
                             R"({"serialNumber":"SN-9\n","token":"t","url":"/u"})",
                             R"({"serialNumber":"SN-9","token":"t","url":"/u\r\nHost: elsewhere"})"}) {
        Service().Script(kInitialize,
                         ScriptedReply::Json(std::string(R"({"message":"success","data":)") + data + "}"));
        WriteLocal("a.txt", "a");
        auto request = FileRequest("a.txt");
        stUploadResp response;
        EXPECT_FALSE(CCloudAPIModule::UploadResource(request.get(), &response)) << data;
        EXPECT_EQ(response.message, "获取上传信息失败");
        EXPECT_TRUE(response.uploadToken.empty());
    }
    // No grant with a line break reaches the lookup, and each field's event is logged exactly once
    // across the three grants.
    EXPECT_TRUE(m_lookup->Requests().empty());
    const auto events = EventsOf("UploadResource");
    EXPECT_EQ(std::count(events.begin(), events.end(), "Member token holds a line break"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Member serialNumber holds a line break"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Member url holds a line break"), 1);
}

class UploadSyncTest : public UploadTestBed {
protected:
    // A completion of content that the upload server holds in full.
    stUploadSyncReq FinishedUpload(const std::string& name) {
        WriteLocal(name, "content of " + name);
        auto request = FileRequest(name);
        stUploadResp response;
        EXPECT_TRUE(CCloudAPIModule::UploadResource(request.get(), &response)) << response.message;
        const EngineResult sent = SendWithTheEngine(response);
        EXPECT_EQ(sent.state, TDS_PRESUCCESS);
        return CompletionOf(response, sent);
    }
};

// A flag left by an Esc on some other folder upload drops neither completion: the one that is not
// cancellable is always sent, and this upload was no part of the cancelled walk.
TEST_F(UploadSyncTest, CompletionsAreSentWhileAnEarlierEscLeftTheFlagSet) {
    // The cancel flag is set after the upload and before the completion; TearDown clears it
    // afterwards.
    for (const unsigned char cancellable : {0, 1}) {
        stUploadSyncReq sync = FinishedUpload("file" + std::to_string(cancellable) + ".txt");
        g_bUserCancel = true;
        sync.cancellable = cancellable;
        stUploadSyncResp response;
        EXPECT_TRUE(CCloudAPIModule::UploadResourceSync(&sync, &response));
        EXPECT_EQ(response.message, "success");
        ASSERT_TRUE(response.createdResource);
        EXPECT_TRUE(m_drive.Find(response.createdResource->GetResourceId()));
    }
}

// The service still registers the file, but with no tree parent no node is built and no parent is
// handed back.
TEST_F(UploadSyncTest, ACompletionWithoutAParentFolderBuildsNoNode) {
    stUploadSyncReq sync = FinishedUpload("c.txt");
    sync.parentFolder = nullptr;
    sync.parentId = m_drive.RootId();
    stUploadSyncResp response;
    EXPECT_TRUE(CCloudAPIModule::UploadResourceSync(&sync, &response));
    EXPECT_FALSE(response.createdResource);
    EXPECT_FALSE(response.parentFolder);
    EXPECT_EQ(m_drive.Children(m_drive.RootId()).size(), 1u);
}

// A server code that is not the finish flag makes the service refuse, and its refusal text becomes
// the message.
TEST_F(UploadSyncTest, TheServicesRefusalIsTheMessageAndANodeAlreadyInTheFolderIsNotHandedOn) {
    stUploadSyncReq sync = FinishedUpload("d.txt");
    sync.serverCode = "not the finished flag";
    stUploadSyncResp refused;
    EXPECT_FALSE(CCloudAPIModule::UploadResourceSync(&sync, &refused));
    EXPECT_EQ(refused.message, "文件未上传完成");

    // A reply that describes a file the folder already shows: nothing new is added or counted.
    const std::string existing = m_drive.AddFile(m_drive.RootId(), "e.txt", "e");
    // The root is listed again so the tree already shows the existing file; the completion then
    // points at this new root.
    m_root = LoadRoot();
    sync.parentFolder = m_root;
    Service().Script("/fs/upload/complete",
                     ScriptedReply::Json(R"({"message":"success","data":{"resourceType":2,"resourceId":")" +
                                         existing + R"(","name":"e.txt"}})"));
    const int count = m_root->GetTotalCount();
    stUploadSyncResp duplicate;
    // The reply names a file the folder already holds, so no node is handed on and neither count
    // moves.
    EXPECT_TRUE(CCloudAPIModule::UploadResourceSync(&sync, &duplicate));
    EXPECT_FALSE(duplicate.createdResource);
    EXPECT_EQ(m_root->GetTotalCount(), count);
    EXPECT_EQ(m_root->GetChildCount(), 1u);
}

// The first call gets the message; the second has no response to write it into. Each call logs
// START, "Invalide Param" and End, and neither sends anything.
TEST_F(UploadSyncTest, WithoutRecordsNothingIsSent) {
    stUploadSyncResp response;
    EXPECT_FALSE(CCloudAPIModule::UploadResourceSync(nullptr, &response));
    EXPECT_EQ(response.message, "为提供有效同步参数");
    stUploadSyncReq request;
    EXPECT_FALSE(CCloudAPIModule::UploadResourceSync(&request, nullptr));
    EXPECT_TRUE(Service().RequestsTo("/fs/upload/complete").empty());
    EXPECT_EQ(EventsOf("UploadResourceSync"),
              (std::vector<std::string>{"START", "Invalide Param", "End", "START", "Invalide Param", "End"}));
}

}  // namespace
