// One table drives every listing, search, change and download-address call through the failure shapes
// of the service-call frame, over HTTPS, and checks each call's own message and result.
#include <functional>

#include "DriveTestBed.h"
#include "Modules/CloudFile.h"

namespace {

// What one call leaves behind.
struct Outcome {
    // The call's own return value, compared with the result that Expected derives for the shape.
    bool result;
    // The response's message after the call, compared word for word with a CallTexts entry or with
    // one of the fixed transport, refusal and success texts.
    std::string message;
};

// The call's message for each family of failures; null where the preset text stays.
struct CallTexts {
    // Appears first in every SCOPED_TRACE, followed by the shape's description, so a failing check
    // names both the call and the shape.
    const char* name;
    const char* failure;      // unparsable reply, root no object, no "message"
    const char* noData;       // "success" without "data"
    const char* wrongData;    // "data" of the wrong type
    const char* wrongMember;  // a member of "data" of the wrong type
    // When false, Expected turns the kNoData, kWrongData and kWrongMember families into a plain
    // success with "success", and the texts for those families are never used.
    bool readsData;           // false: "data" is never read, so its absence or shape is no failure
};

// One shape of reply, and which family of failures it belongs to.
enum class Family { kTransport, kFailure, kNoData, kWrongData, kWrongMember, kRefused, kSuccess };

// Transport shapes queue four copies of their status so that every attempt the call makes meets
// the failure; kWrongMember shapes leave replies empty because their body depends on the call's
// path.
struct Shape {
    const char* what;
    std::vector<ScriptedReply> replies;
    Family family;
};

// Shortens the reply table in the test below.
ScriptedReply Json(const char* body) {
    return ScriptedReply::Json(body);
}

// Gives every call a root holding folder "Docs" and file "a.txt", listed once before any reply is
// scripted.
class DriveCallFailuresTest : public DriveTestBed {
protected:
    void SetUp() override {
        DriveTestBed::SetUp();
        // The folder's id; it gives the move call its target folder.
        m_folder = m_drive.AddFolder(m_drive.RootId(), "Docs");
        // The file's id; it is the resource for the remove, rename, move and download calls.
        m_file = m_drive.AddFile(m_drive.RootId(), "a.txt", "abc");
        // This listing runs before any script is queued, so it goes through the drive routes,
        // succeeds, and LoadRoot keeps it as the cached root.
        m_root = LoadRoot();
    }

    // Searches only the loaded root's direct children, where both the file and the folder sit.
    CloudResourcePtr Node(const std::string& id) { return m_root->FindChildById(id); }

    // Each call with a valid request, its path, its texts and how it runs.
    struct Call {
        CallTexts texts;
        const char* path;
        // Builds a fresh request on each run, so every shape and the recovery start from the same
        // input.
        std::function<Outcome()> run;
    };

    // The lambdas capture this and read m_root, m_file and m_folder when they run, not when the
    // table is built.
    std::vector<Call> Calls() {
        auto listing = [this] {
            stTravelDirReq q;
            stTravelDirResp r;
            // Unlike LoadRoot, this listing passes the loaded folder, so the call lists into the
            // tree that already exists.
            q.folder = m_root;
            q.parentId = m_root->GetResourceId();
            const bool ok = CCloudAPIModule::TravelDir(&q, &r);
            return Outcome{ok, r.message};
        };
        // A search needs no tree, so this lambda captures nothing.
        auto search = [] {
            stSearchResReq q;
            stSearchResResp r;
            q.name = "a";
            const bool ok = CCloudAPIModule::SearchResource(&q, &r);
            return Outcome{ok, r.message};
        };
        auto makeDir = [this] {
            stMakeDirReq q;
            stMakeDirResp r;
            q.parentFolder = m_root;
            q.name = "n";
            const bool ok = CCloudAPIModule::MakeDir(&q, &r);
            return Outcome{ok, r.message};
        };
        auto remove = [this] {
            stRemoveResourceReq q;
            stRemoveResourceResp r;
            q.resources = {Node(m_file)};
            const bool ok = CCloudAPIModule::RemoveResource(&q, &r);
            return Outcome{ok, r.message};
        };
        auto rename = [this] {
            stRenameResourceReq q;
            stRenameResourceResp r;
            q.resource = Node(m_file);
            // The file keeps its present name, so a successful rename leaves the names that the
            // later calls rely on unchanged.
            q.newName = "a.txt";
            const bool ok = CCloudAPIModule::RenameResource(&q, &r);
            return Outcome{ok, r.message};
        };
        auto move = [this] {
            stMoveResourceReq q;
            stMoveResourceResp r;
            q.resources = {Node(m_file)};
            q.sourceFolder = m_root;
            // "Docs" was added as a folder, so the downcast to a folder pointer matches the
            // object's real type.
            q.targetFolder = std::static_pointer_cast<CCloudFolder>(Node(m_folder));
            const bool ok = CCloudAPIModule::MoveResources(&q, &r);
            return Outcome{ok, r.message};
        };
        auto download = [this] {
            stDownloadReq q;
            stDownloadResp r;
            q.resources = {Node(m_file)};
            const bool ok = CCloudAPIModule::DownloadResources(&q, &r);
            return Outcome{ok, r.message};
        };
        // Listing and search report their data failures with one shared text.
        const char* folderInfo = "未获取到目录信息";
        // The table's order matters because each call's recovery really changes the fake drive,
        // and every later call runs against what it left.
        return {
            {{"TravelDir", folderInfo, folderInfo, folderInfo, folderInfo, true},
             "/fs/dir/resources",
             listing},
            {{"SearchResource", folderInfo, folderInfo, nullptr, folderInfo, true},
             "/fs/search/resources",
             search},
            {{"MakeDir", "目录创建失败", "目录创建失败", nullptr, "目录创建失败", true},
             "/fs/mkdir",
             makeDir},
            {{"RenameResource", "重命名失败", nullptr, nullptr, nullptr, false}, "/fs/rename", rename},
            {{"MoveResources", "文件移动失败", nullptr, nullptr, nullptr, false}, "/fs/remove", move},
            {{"DownloadResources", "获取下载信息失败", "获取下载信息失败", "获取下载信息失败",
              "获取下载信息失败", true},
             "/fs/download/file/url",
             download},
            // Last: its recovery really deletes the file that the others use.
            {{"RemoveResource", "文件删除失败", nullptr, nullptr, nullptr, false},
             "/fs/resource/delete",
             remove},
        };
    }

    // What the call must answer for a shape.
    static Outcome Expected(const CallTexts& texts, Family family) {
        // A null entry in CallTexts falls back to the preset data-error text.
        const auto text = [](const char* t) { return std::string(t != nullptr ? t : "数据错误"); };
        switch (family) {
            // Transport failures and refusals yield fixed texts that are the same for every call,
            // whatever CallTexts holds.
            case Family::kTransport:
                return {false, "与服务端通讯失败"};
            case Family::kFailure:
                return {false, text(texts.failure)};
            case Family::kRefused:
                return {false, "服务拒绝"};
            case Family::kNoData:
                // For example, RenameResource has readsData false, so a "success" reply without
                // "data" must make it return true with "success".
                return texts.readsData ? Outcome{false, text(texts.noData)} : Outcome{true, "success"};
            case Family::kWrongData:
                return texts.readsData ? Outcome{false, text(texts.wrongData)} : Outcome{true, "success"};
            case Family::kWrongMember:
                return texts.readsData ? Outcome{false, text(texts.wrongMember)} : Outcome{true, "success"};
            // Falls out of the switch to the success return below.
            case Family::kSuccess:
                break;
        }
        return {true, "success"};
    }

    // A reply whose "data" holds one member of the wrong type for the call at the path.
    static ScriptedReply WrongMember(const std::string& path) {
        // Each body is otherwise a success reply; for listings, totalCount holds the text "many"
        // where a number is expected.
        if (path == "/fs/dir/resources") {
            return Json(R"({"message":"success","data":{"totalCount":"many","size":100,"data":[]}})");
        }
        if (path == "/fs/search/resources") {
            return Json(
                R"({"message":"success","data":{"data":[{"resourceType":2,"resourceId":"x","name":7}]}})");
        }
        if (path == "/fs/mkdir") {
            return Json(R"({"message":"success","data":{"dirId":5,"name":"n"}})");
        }
        if (path == "/fs/download/file/url") {
            return Json(R"({"message":"success","data":{"url":9}})");
        }
        // Rename, move and remove all get this body; none of them reads "data", so Expected
        // requires success for them anyway.
        return Json(R"({"message":"success","data":{"updateTime":1,"createUid":"u"}})");
    }

    // Ids that the fake drive assigned in SetUp.
    std::string m_folder;
    std::string m_file;
    // The root as listed in SetUp, which is also the cached root; the final IsLoaded check runs on
    // it.
    CloudFolderPtr m_root;
};

TEST_F(DriveCallFailuresTest, EveryCallThroughEveryFailureShape) {
    const std::vector<Shape> shapes = {
        {"status 500 on every attempt", std::vector<ScriptedReply>(4, ScriptedReply::Status(500)),
         Family::kTransport},
        {"status 302, not followed", std::vector<ScriptedReply>(4, ScriptedReply::Status(302)),
         Family::kTransport},
        {"empty body", {Json("")}, Family::kFailure},
        {"no JSON", {Json("xx")}, Family::kFailure},
        {"JSON null", {Json("null")}, Family::kFailure},
        {"an array", {Json("[]")}, Family::kFailure},
        {"an empty object", {Json("{}")}, Family::kFailure},
        {"message of the wrong type", {Json(R"({"message":1,"data":{}})")}, Family::kFailure},
        {"refused with a code", {Json(R"({"message":"服务拒绝","code":"40001"})")}, Family::kRefused},
        {"success without data", {Json(R"({"message":"success"})")}, Family::kNoData},
        {"data of the wrong type", {Json(R"({"message":"success","data":[1]})")}, Family::kWrongData},
        {"a member of the wrong type", {}, Family::kWrongMember},
    };
    // Calls run in table order, so the remove call's recovery, which deletes the file, comes last.
    for (const Call& call : Calls()) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(call.texts.name) + ": " + shape.what);
            // Drops any replies the previous shape left unconsumed, so they cannot leak into this
            // call.
            Service().ClearScripts();
            // A copy, because a kWrongMember shape replaces its empty list with a body that
            // depends on the path.
            std::vector<ScriptedReply> replies = shape.replies;
            if (shape.family == Family::kWrongMember) {
                replies = {WrongMember(call.path)};
            }
            // The service hands the scripted replies to the path in the order they were queued.
            for (const ScriptedReply& reply : replies) {
                Service().Script(call.path, reply);
            }
            const Outcome expected = Expected(call.texts, shape.family);
            const Outcome outcome = call.run();
            EXPECT_EQ(outcome.result, expected.result);
            EXPECT_EQ(outcome.message, expected.message);
        }
        // A single 500 and then the drive routes: the call must get past that one failure and
        // succeed for real.
        SCOPED_TRACE(std::string(call.texts.name) + ": 500, then the service answers");
        Service().ClearScripts();
        Service().Script(call.path, ScriptedReply::Status(500));
        const Outcome recovered = call.run();
        EXPECT_TRUE(recovered.result) << recovered.message;
        EXPECT_EQ(recovered.message, "success");
    }
    // The tree keeps what the successful calls made of it; every failure left it alone.
    EXPECT_TRUE(m_root->IsLoaded());
}

}  // namespace
