// The download-address call over HTTPS against the fake drive, and the content behind the address.
#include "DriveTestBed.h"
#include "common/HttpClient.h"
#include "common/Trace.h"

namespace {

// Fixture for downloads. It adds a.bin, b.bin and dir holding c.bin in that order, loads the tree
// and collects trace lines for the empty-selection test.
class DownloadCallTest : public DriveTestBed {
protected:
    void SetUp() override {
        DriveTestBed::SetUp();
        m_a = m_drive.AddFile(m_drive.RootId(), "a.bin", "0123456789");
        m_b = m_drive.AddFile(m_drive.RootId(), "b.bin", "abc");
        m_dir = m_drive.AddFolder(m_drive.RootId(), "dir");
        m_drive.AddFile(m_dir, "c.bin", "XYZ");
        m_root = LoadRoot();
        // The sink captures this fixture, so TearDown must remove it.
        SetTraceSink([this](const std::string& line) { m_traces.push_back(line); });
    }
    void TearDown() override {
        // Removed before the base teardown, so that no later trace line writes into the vector of
        // a destroyed fixture.
        SetTraceSink(nullptr);
        DriveTestBed::TearDown();
    }

    // Looks up a node of the loaded root by its drive id. Tests pass it ids of direct children of
    // the root.
    CloudResourcePtr Node(const std::string& id) { return m_root->FindChildById(id); }

    std::string m_a, m_b, m_dir;
    CloudFolderPtr m_root;
    std::vector<std::string> m_traces;
};

// The single-file flag is 1 only for a selection of exactly one file. A lone folder gives 0. The
// address then serves the concatenated content of every file selected, including those inside
// folders.
TEST_F(DownloadCallTest, SelectionsGiveTheirIdListsAndTheSingleFileFlag) {
    struct Case {
        const char* what;
        std::vector<std::string> ids;
        const char* fileIds;
        const char* dirIds;
        unsigned char single;
        const char* content;
    };
    // f1, f2 and d3 are the drive ids of a.bin, b.bin and dir, as the fixture created them.
    const Case cases[] = {
        {"one file", {m_a}, "f1", "", 1, "0123456789"},
        {"two files", {m_a, m_b}, "f1,f2,", "", 0, "0123456789abc"},
        {"one folder", {m_dir}, "", "d3", 0, "XYZ"},
        {"one file and one folder", {m_b, m_dir}, "f2,", "d3,", 0, "abcXYZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stDownloadReq request;
        stDownloadResp response;
        for (const std::string& id : c.ids) {
            request.resources.push_back(Node(id));
        }
        request.localFolder = "/tmp/target/";
        request.localFileName = "name.bin";
        request.fileSize = 77;  // what the window knows; the reply's size does not matter
        Service().ClearRequests();
        ASSERT_TRUE(CCloudAPIModule::DownloadResources(&request, &response)) << response.message;

        const auto sent = Service().RequestsTo("/fs/download/file/url");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].Pair("file_ids"), c.fileIds);
        EXPECT_EQ(sent[0].Pair("dir_ids"), c.dirIds);
        // The response's tag is the exact body that was sent.
        EXPECT_EQ(response.tag, sent[0].body);
        EXPECT_EQ(response.singleFile, c.single);
        EXPECT_EQ(response.size, 77);
        EXPECT_EQ(response.localFolder, "/tmp/target/");
        EXPECT_EQ(response.localFileName, "name.bin");
        EXPECT_EQ(response.message, "success");
        // rfind at position 0 checks that the address starts with the service's content prefix.
        ASSERT_EQ(response.downloadUrl.rfind(Service().BaseUrl() + "/drive/content/", 0), 0u);

        std::string content;
        HttpTransferRecord record;
        // The content is fetched with a POST that has an empty body.
        EXPECT_EQ(HttpClient::Post(record, response.downloadUrl, "", content), HttpClient::kSuccess);
        EXPECT_EQ(content, c.content);
    }
    // Requests are cleared each round, so this is the last case's request: one file and one
    // folder, with encoded commas.
    const auto body = Service().RequestsTo("/fs/download/file/url")[0].body;
    EXPECT_NE(body.find("&file_ids=f2%2C&dir_ids=d3%2C"), std::string::npos) << body;
    // Each of the four successful calls ends with the same numbered line.
    EXPECT_EQ(EventsOf("DownloadResources"), (std::vector<std::string>(4, "End[9]")));
}

// An empty selection and null arguments fail. A selection of only a bare resource succeeds with a
// message that differs from the empty case by its final period. None of these calls reaches the
// download path, and the trace lines list the three outcomes in order.
TEST_F(DownloadCallTest, EmptySelectionsSendNothing) {
    stDownloadReq empty;
    stDownloadResp response;
    EXPECT_FALSE(CCloudAPIModule::DownloadResources(&empty, &response));
    EXPECT_EQ(response.message, "未提供下载项.");
    EXPECT_FALSE(CCloudAPIModule::DownloadResources(nullptr, nullptr));

    stDownloadReq bare;
    stDownloadResp nothing;
    bare.resources.push_back(std::make_shared<CCloudResource>("bare"));
    EXPECT_TRUE(CCloudAPIModule::DownloadResources(&bare, &nothing));
    EXPECT_EQ(nothing.message, "未提供下载项");

    EXPECT_TRUE(Service().RequestsTo("/fs/download/file/url").empty());
    EXPECT_EQ(m_traces, (std::vector<std::string>{"[ERROR]CLOUDAPI:DownloadResources Invalid Param.",
                                                  "[ERROR]CLOUDAPI:DownloadResources Invalid Param.",
                                                  "[ERROR]CLOUDAPI:DownloadResources nothing to download."}));
}

// Each failure path logs its own numbered End. Missing data, an empty object and a non-object all
// share End[4].
TEST_F(DownloadCallTest, EveryExitHasItsNumberedEndLine) {
    struct Case {
        ScriptedReply reply;
        int times;
        const char* message;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {ScriptedReply::Status(500), 4, "与服务端通讯失败", {TransportEventOfStatus(500), "End[0]"}},
        {ScriptedReply::Json("xx"), 1, "获取下载信息失败", {"Root Cann't Parse", "End[1]"}},
        {ScriptedReply::Json("null"), 1, "获取下载信息失败", {"Root is Empty", "End[2]"}},
        {ScriptedReply::Json(R"({"message":"不允许","code":"403"})"),
         1,
         "不允许",
         {"Message Not Success Code 403 不允许", "End[3]"}},
        {ScriptedReply::Json(R"({"message":"success"})"), 1, "获取下载信息失败", {"Data is Empty", "End[4]"}},
        {ScriptedReply::Json(R"({"message":"success","data":{}})"),
         1,
         "获取下载信息失败",
         {"Data is Empty", "End[4]"}},
        {ScriptedReply::Json(R"({"message":"success","data":"x"})"),
         1,
         "获取下载信息失败",
         {"Data is Empty", "End[4]"}},
        {ScriptedReply::Json(R"({"code":"1"})"), 1, "获取下载信息失败", {"Message is Empty", "End[10]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Service().Script("/fs/download/file/url", c.reply, c.times);
        // Events pile up across cases, so only those added by this call are compared.
        const std::size_t before = EventsOf("DownloadResources").size();
        stDownloadReq request;
        stDownloadResp response;
        request.resources.push_back(Node(m_a));
        EXPECT_FALSE(CCloudAPIModule::DownloadResources(&request, &response));
        EXPECT_EQ(response.message, c.message);
        const auto events = EventsOf("DownloadResources");
        EXPECT_EQ(std::vector<std::string>(events.begin() + before, events.end()), c.events);
        EXPECT_EQ(response.tag.empty(), c.times == 4);
    }
}

}  // namespace
