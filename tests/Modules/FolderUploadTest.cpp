// The folder upload against the fake service over HTTPS: the cloud folders it makes, the files it reports
// to the listener one by one, the files it leaves out, links that lead back into the walk, the user's
// cancel and a failure deep down.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <set>

#include "Modules/CloudFolder.h"
#include "Modules/UIOperation.h"
#include "UploadTestBed.h"
#include "common/Trace.h"

namespace {

// Keeps a copy of every operation it is told about and releases their records at the end.
class RecordingListener : public IOperateListener {
public:
    // The copies in ended are the only records of the reports the test keeps; Request and Response
    // read through them until this point.
    ~RecordingListener() {
        for (CUIOperation& operation : ended) {
            operation.Release();
        }
    }
    void OnOperateBegin(int kind) override { begun.push_back(kind); }
    // The copy is stored before afterEnd runs, so a callback that cancels the walk still leaves
    // this report counted.
    void OnOperateEnd(CUIOperation* operation) override {
        ended.push_back(*operation);
        if (afterEnd) {
            afterEnd(*operation);
        }
    }

    const stUploadReq& Request(size_t index) const {
        // Casts the stored request to an upload request; the first test checks that every reported
        // operation has the upload kind.
        return *static_cast<stUploadReq*>(ended[index].PeekRequest());
    }
    const stUploadResp& Response(size_t index) const {
        return *static_cast<stUploadResp*>(ended[index].PeekResponse());
    }
    // The local path of each reported file.
    std::set<std::string> Paths() const {
        std::set<std::string> paths;
        for (size_t index = 0; index < ended.size(); ++index) {
            // localFolder ends with a separator, so the join gives the full local path of the
            // file, as in Local("album/a.txt").
            paths.insert(Request(index).localFolder + Request(index).fileName);
        }
        return paths;
    }

    // Kinds passed to OnOperateBegin; the upload tests expect this list to stay empty.
    std::vector<int> begun;
    std::vector<CUIOperation> ended;
    // An optional hook that runs after each report; the Esc tests set the cancel flag from it.
    std::function<void(const CUIOperation&)> afterEnd;
};

class FolderUploadTest : public UploadTestBed {
protected:
    void SetUp() override {
        UploadTestBed::SetUp();
        // Lines can arrive from other threads, so both this sink and Traced take the lock.
        SetTraceSink([this](const std::string& line) {
            std::lock_guard<std::mutex> guard(m_tracesLock);
            m_traces.push_back(line);
        });
    }
    void TearDown() override {
        // Unhooks the sink before the fixture it captures goes away.
        SetTraceSink(nullptr);
        UploadTestBed::TearDown();
    }

    // The upload of the local folder into the root of the tree.
    bool UploadFolder(const std::string& relative, stUploadResp& response, IOperateListener* listener) {
        stUploadReq request;
        // The last part of the path, for example "album"; it becomes the name of the new cloud
        // folder.
        request.fileName = std::filesystem::path(Local(relative)).filename().string();
        request.localFolder = Local(relative);
        request.parentFolder = m_root;
        // The listener is passed straight through, so the calls with nullptr exercise the path
        // where no one is told of the uploads.
        return CCloudAPIModule::UploadDirResource(&request, &response, listener);
    }

    // The drive's folder of that name below the parent; empty when there is none.
    std::string DriveFolder(const std::string& parentId, const std::string& name) {
        // Looks only at the direct children of the parent, and only at folders.
        for (const DriveEntry& entry : m_drive.Children(parentId)) {
            if (entry.IsFolder() && entry.name == name) {
                return entry.resourceId;
            }
        }
        return std::string();
    }

    bool Traced(const std::string& text) {
        std::lock_guard<std::mutex> guard(m_tracesLock);
        return std::find(m_traces.begin(), m_traces.end(), text) != m_traces.end();
    }

    std::mutex m_tracesLock;
    std::vector<std::string> m_traces;
};

TEST_F(FolderUploadTest, MakesTheFoldersReportsEveryFileAndNamesTheOneLeftOutAsTooLarge) {
    // With a limit of 1000 bytes, exact.bin at 1000 bytes is uploaded and big.bin at 1001 is left
    // out.
    g_maxUploadFileSize = 1000;
    const std::string known = "content the service already holds";
    // The fake upload service treats this content as already stored, so known.txt ends with the
    // instant-upload text instead of "success".
    m_uploads->AddKnownContent(known);
    WriteLocal("album/a.txt", "a");
    WriteLocal("album/known.txt", known);
    WriteLocal("album/exact.bin", std::string(1000, 'e'));  // exactly the largest upload: taken
    WriteLocal("album/big.bin", std::string(1001, 'b'));    // one byte more: left out
    WriteLocal("album/sub/b.txt", "b");
    WriteLocal("album/sub/deeper/c.txt", "c");
    // An empty local folder must still get a cloud folder.
    std::filesystem::create_directories(Local("album/empty"));
    RecordingListener listener;
    stUploadResp response;

    ASSERT_TRUE(UploadFolder("album", response, &listener)) << response.message;
    EXPECT_EQ(response.message, "success");
    // Only the top folder counts here, although sub, deeper and empty are made on the drive too.
    EXPECT_EQ(response.folderCreated, 1);
    EXPECT_EQ(response.parentFolder, m_root);
    ASSERT_TRUE(response.createdResource);
    EXPECT_EQ(response.createdResource->GetName(), "album");
    EXPECT_TRUE(m_root->FindChildById(response.createdResource->GetResourceId()));
    EXPECT_EQ(response.skippedTooLarge, std::vector<std::string>{Local("album/big.bin")});
    EXPECT_TRUE(Traced("[WARNING]File[" + Local("album/big.bin") + "] is Too Large."));

    // The cloud folders, nested as the local ones.
    const std::string album = DriveFolder(m_drive.RootId(), "album");
    ASSERT_EQ(album, response.createdResource->GetResourceId());
    const std::string sub = DriveFolder(album, "sub");
    ASSERT_FALSE(sub.empty());
    EXPECT_FALSE(DriveFolder(sub, "deeper").empty());
    EXPECT_FALSE(DriveFolder(album, "empty").empty());

    // Every other file initialised and reported as an upload of its own, into its own cloud folder.
    EXPECT_TRUE(listener.begun.empty());
    EXPECT_EQ(listener.Paths(),
              (std::set<std::string>{Local("album/a.txt"), Local("album/known.txt"), Local("album/exact.bin"),
                                     Local("album/sub/b.txt"), Local("album/sub/deeper/c.txt")}));
    // Five initialisations for five files, because big.bin never reaches the service.
    EXPECT_EQ(Service().RequestsTo("/fs/upload/initialize").size(), 5u);
    for (size_t index = 0; index < listener.ended.size(); ++index) {
        const CUIOperation& operation = listener.ended[index];
        const stUploadReq& request = listener.Request(index);
        const stUploadResp& file = listener.Response(index);
        SCOPED_TRACE(request.fileName);
        EXPECT_EQ(operation.GetKind(), UIOP_UPLOAD);
        EXPECT_FALSE(operation.GetNotify());
        EXPECT_FALSE(operation.GetForce());
        EXPECT_EQ(operation.GetListener(), &listener);
        EXPECT_EQ(operation.GetResultText(), file.message);
        // The known content gets its own text; every other file must report "success".
        EXPECT_EQ(file.message, request.fileName == "known.txt" ? "文件秒传" : "success");
        ASSERT_TRUE(request.parentFolder);
        // Because localFolder ends with a separator, its parent_path is the folder itself;
        // ".../album/sub/" gives "sub", which must be the name of the cloud parent.
        const std::string folderName = std::filesystem::path(request.localFolder).parent_path().filename();
        EXPECT_EQ(request.parentFolder->GetName(), folderName);
        EXPECT_EQ(file.parentFolder, request.parentFolder);
        // Only real uploads carry an address and a token; the instant upload of known content
        // needs neither.
        if (file.message == "success") {
            EXPECT_FALSE(file.uploadUrl.empty());
            EXPECT_FALSE(file.uploadToken.empty());
        }
    }
}

TEST_F(FolderUploadTest, AnEmptyFolderIsMadeAndSucceeds) {
    std::filesystem::create_directories(Local("nothing"));
    RecordingListener listener;
    stUploadResp response;
    EXPECT_TRUE(UploadFolder("nothing", response, &listener));
    EXPECT_EQ(response.message, "success");
    EXPECT_FALSE(DriveFolder(m_drive.RootId(), "nothing").empty());
    EXPECT_TRUE(listener.ended.empty());
}

TEST_F(FolderUploadTest, LinksAreFollowedButNeverBackIntoTheWalk) {
    WriteLocal("tree/a.txt", "a");
    WriteLocal("outside/o.txt", "o");
    // "up" leads to the walk's parent, which holds the tree itself, and "self" leads to the tree
    // directly, so both lead back into the walk.
    ASSERT_EQ(symlink("..", Local("tree/up").c_str()), 0);
    ASSERT_EQ(symlink(".", Local("tree/self").c_str()), 0);
    std::filesystem::create_directories(Local("tree/inner"));
    // An absolute link from deep down back to the walk's root, which must be refused as well.
    ASSERT_EQ(symlink(Local("tree").c_str(), Local("tree/inner/back").c_str()), 0);
    // This link leaves the walk, so it is followed and its file is reported under the link's name.
    ASSERT_EQ(symlink(Local("outside").c_str(), Local("tree/elsewhere").c_str()), 0);
    ASSERT_EQ(symlink("a.txt", Local("tree/a-link.txt").c_str()), 0);
    // A dangling link gives neither a report nor a folder, and it does not fail the upload.
    ASSERT_EQ(symlink("missing", Local("tree/dangling").c_str()), 0);
    RecordingListener listener;
    stUploadResp response;

    ASSERT_TRUE(UploadFolder("tree", response, &listener));
    EXPECT_EQ(response.message, "success");
    // The file link is reported under its own name, next to the file it points at.
    EXPECT_EQ(listener.Paths(), (std::set<std::string>{Local("tree/a.txt"), Local("tree/a-link.txt"),
                                                       Local("tree/elsewhere/o.txt")}));
    const std::string tree = DriveFolder(m_drive.RootId(), "tree");
    EXPECT_FALSE(DriveFolder(tree, "elsewhere").empty());
    EXPECT_FALSE(DriveFolder(tree, "inner").empty());
    EXPECT_TRUE(DriveFolder(tree, "self").empty());
    EXPECT_TRUE(DriveFolder(tree, "up").empty());
    EXPECT_TRUE(DriveFolder(DriveFolder(tree, "inner"), "back").empty());
    EXPECT_TRUE(
        Traced("[WARNING]Folder[" + Local("tree/self") + "] leads back into the upload and is left out."));
}

TEST_F(FolderUploadTest, EscStopsTheWalkAndDropsOnlyTheCompletionsOfItsUploads) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        WriteLocal(std::string("stop/") + name, name);
    }
    RecordingListener listener;
    // Sets the global cancel flag inside the first report, so the walk stops before it reaches the
    // second file.
    listener.afterEnd = [](const CUIOperation&) { g_bUserCancel = true; };  // Esc after the first file
    stUploadResp response;
    // A cancelled walk still returns true; the cancel shows only in the message.
    ASSERT_TRUE(UploadFolder("stop", response, &listener));
    EXPECT_EQ(response.message, "用户取消操作");
    ASSERT_EQ(listener.ended.size(), 1u);  // the files already reported keep their rows
    // Only the first file reached the initialisation step.
    EXPECT_EQ(Service().RequestsTo("/fs/upload/initialize").size(), 1u);

    // Its content arrives; the completion that the row posts silently is dropped while the flag is set.
    const stUploadResp& started = listener.Response(0);
    const EngineResult sent = SendWithTheEngine(started);
    ASSERT_EQ(sent.state, TDS_PRESUCCESS);
    stUploadSyncReq sync = CompletionOf(started, sent);
    // Marks the completion as one that a cancelled walk may drop; with the flag set it is answered
    // without sending anything.
    sync.cancellable = 1;
    stUploadSyncResp dropped;
    // A dropped completion still returns true, with the cancel text as its message.
    EXPECT_TRUE(CCloudAPIModule::UploadResourceSync(&sync, &dropped));
    EXPECT_EQ(dropped.message, "用户取消操作");
    EXPECT_TRUE(Service().RequestsTo("/fs/upload/complete").empty());

    // The user resumes the failed row: the same completion is sent this time.
    stUploadSyncResp resumed;
    // The same request is sent a second time and must now reach the service and create the
    // resource.
    EXPECT_TRUE(CCloudAPIModule::UploadResourceSync(&sync, &resumed));
    EXPECT_EQ(resumed.message, "success");
    EXPECT_TRUE(resumed.createdResource);
}

// The engine renews the file uid and sid when it refreshes the upload token; the completion is still the
// one of an upload of the cancelled walk.
TEST_F(FolderUploadTest, EscDropsTheCompletionOfItsUploadAlsoAfterATokenRefreshRenewedItsUid) {
    WriteLocal("renew/a.txt", "a");
    WriteLocal("renew/b.txt", "b");
    RecordingListener listener;
    listener.afterEnd = [](const CUIOperation&) { g_bUserCancel = true; };
    stUploadResp response;
    ASSERT_TRUE(UploadFolder("renew", response, &listener));
    ASSERT_EQ(listener.ended.size(), 1u);
    const stUploadResp& started = listener.Response(0);
    EngineResult refreshed;
    // The uid and sid no longer match the ones from the initialisation, yet the completion must
    // still be recognised as part of the cancelled walk.
    refreshed.fileUid = started.fileUid + "-renewed";
    refreshed.fileSid = started.fileSid + "-renewed";
    refreshed.finishedFlag = "FF-1";
    stUploadSyncReq sync = CompletionOf(started, refreshed);
    sync.cancellable = 1;
    stUploadSyncResp dropped;
    EXPECT_TRUE(CCloudAPIModule::UploadResourceSync(&sync, &dropped));
    EXPECT_EQ(dropped.message, "用户取消操作");
    EXPECT_TRUE(Service().RequestsTo("/fs/upload/complete").empty());
}

TEST_F(FolderUploadTest, EscBeforeTheWalkLeavesOnlyTheNewFolder) {
    WriteLocal("early/a.txt", "a");
    // Cancelled before the call starts: the top folder is made first, and the walk then quits at
    // once.
    g_bUserCancel = true;
    RecordingListener listener;
    stUploadResp response;
    EXPECT_TRUE(UploadFolder("early", response, &listener));
    EXPECT_EQ(response.message, "用户取消操作");
    // The folder that was made still counts, although no file was reported.
    EXPECT_EQ(response.folderCreated, 1);
    EXPECT_FALSE(DriveFolder(m_drive.RootId(), "early").empty());
    EXPECT_TRUE(listener.ended.empty());
    EXPECT_TRUE(Traced("CCloudAPIModule::UploadDirResource[" + Local("early") + "] quit after Makedir!"));
}

TEST_F(FolderUploadTest, AFailingFileDeepDownStopsTheWholeWalkWithItsMessage) {
    // Replaces the initialisation route: only bad.txt is refused with a code, and every other
    // request goes to the fake uploads.
    Service().SetRoute("POST", "/fs/upload/initialize", [this](const RecordedRequest& request) {
        if (request.Pair("name") == "bad.txt") {
            return ScriptedReply::Json(R"({"message":"空间不足","code":"50001"})");
        }
        return m_uploads->Initialize(request);
    });
    WriteLocal("top/mid/low/bad.txt", "bad");
    RecordingListener listener;
    stUploadResp response;
    // The walk returns true but carries the refusal message of the file three levels down, and no
    // file is reported.
    EXPECT_TRUE(UploadFolder("top", response, &listener));
    EXPECT_EQ(response.message, "空间不足");
    EXPECT_TRUE(listener.ended.empty());
}

TEST_F(FolderUploadTest, MakeDirFailuresAndAFolderThatCannotBeReadEndTheUpload) {
    // A folder of the same name already exists on the drive, and the reload lets the tree know of
    // it, so MakeDir fails for "taken".
    m_drive.AddFolder(m_drive.RootId(), "taken");
    m_root = LoadRoot();
    std::filesystem::create_directories(Local("taken"));
    stUploadResp refused;
    EXPECT_FALSE(UploadFolder("taken", refused, nullptr));
    EXPECT_NE(refused.message, "success");
    EXPECT_NE(refused.message, kTextDataError);  // MakeDir's own message
    EXPECT_EQ(refused.folderCreated, 0);
    EXPECT_TRUE(Traced("CCloudAPIModule::UploadDirResource failed because makedir failed."));

    stUploadResp unreadable;  // the local folder is not there (any more)
    // The cloud folder is made first, which is why folderCreated is 1; reading the missing local
    // folder then fails with the data-error text.
    EXPECT_FALSE(UploadFolder("vanished", unreadable, nullptr));
    EXPECT_EQ(unreadable.message, kTextDataError);
    EXPECT_EQ(unreadable.folderCreated, 1);
}

TEST_F(FolderUploadTest, WithoutAListenerTheUploadsStillStartAndNothingLeaks) {
    WriteLocal("alone/a.txt", "a");
    WriteLocal("alone/b.txt", "b");
    stUploadResp response;
    EXPECT_TRUE(UploadFolder("alone", response, nullptr));
    EXPECT_EQ(response.message, "success");
    // Both uploads were started and are still waiting in the fake service, although no listener
    // was there to hear of them.
    EXPECT_EQ(m_uploads->Pending().size(), 2u);
}

}  // namespace
