// Applying finished operations in the main window: a table over kinds and result texts against the real
// cloud tree, file view and task list with a scripted engine, each operation's records freed once on
// every path; operations without records; and a folder download of three pages through the real worker.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "MainFrameTestBed.h"
#include "Modules/CloudFile.h"
#include "client/ui/view/IconUI.h"
#include "common/Log.h"
#include "tests/support/routes/ServiceReplies.h"
#include "tests/support/routes/ShareRoutes.h"

namespace main_frame_test {
namespace {

// Any result text other than "success" or the special texts is taken as a failure. This one also
// becomes the tip's text, as the checks below compare.
constexpr const char* kFailure = "网络连接失败";

// The file node is made without the service. Its size is fixed at 10 and matches the sizes the
// upload results report.
CloudFilePtr NewFile(const std::string& id, const std::string& name) {
    auto file = std::make_shared<CCloudFile>(id);
    file->SetName(name);
    file->SetSize(10);
    return file;
}

// The folder is placed one level below its parent but is not added to it. Callers add it only
// where the case needs the node in the tree.
CloudFolderPtr NewFolder(const std::string& id, const std::string& name, const CloudFolderPtr& parent) {
    auto folder = std::make_shared<CCloudFolder>(id);
    folder->SetName(name);
    folder->SetDirLevel(parent->GetDirLevel() + 1);
    return folder;
}

class ReactionTest : public MainFrameTest {
protected:
    // An operation of the kind with a counted request of its type, filled by `fill`, handed to Reaction as
    // the posted copy; answers whether its request was freed exactly once.
    template <typename Request>
    bool React(int kind, const std::string& result, bool notify,
               const std::function<void(Request&, CUIOperation&)>& fill) {
        // The counter is shared with the counted request and counts how often that request is
        // deleted.
        auto deleted = std::make_shared<std::atomic<int>>(0);
        // The request goes into the local operation and Reaction gets a heap copy, as a posted
        // operation would arrive. The counter is read before the local one goes out of scope, so a
        // count of 1 means the free happened while the window handled the copy.
        CUIOperation operation(&Frame(), notify, kind);
        auto* request = new Counted<Request>(deleted);
        EXPECT_TRUE(operation.Attach(request));
        operation.SetResultText(result);
        fill(*request, operation);
        Frame().Reaction(new CUIOperation(operation));
        // Settle runs what the reaction started before the counter and the view are checked.
        Settle();
        return *deleted == 1;
    }
    bool HasTile(const std::string& name) {
        const std::vector<std::string> names = TileNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // Whether the name is free again for an upload into the folder (its uploading mark ended); marks it.
    bool MarkIsFree(const CloudFolderPtr& folder, const std::string& name) {
        // The call leaves the name marked, so a second call in a row answers false. The tests
        // check once before a result and once after it.
        return !View().MarkFileUploading(folder->GetResourceId(), name);
    }
    // The engine keeps its tasks across cases, so tests compare the counts before and after each
    // result.
    int EngineTasksOfKind(int kind) {
        int count = 0;
        for (const auto& [id, task] : engine.tasks) {
            count += task.kind == kind ? 1 : 0;
        }
        return count;
    }
};

TEST_F(ReactionTest, ListingsShowTheListedFolderOrNothingAndErrorsBecomeTheTip) {
    const CloudFolderPtr root = GetCachedRoot();
    const CloudFolderPtr docs = ChildFolder(root, "Docs");
    // The cases run in order on one view, each starting where the last one left. OPENDIR shows
    // Docs, and REFRESHDIR without a folder keeps Docs. LOADROOT shows the root, and the failed
    // OPENDIR keeps the root and shows the tip. REFRESHDIR with its folder shows Docs again.
    const struct {
        int kind;
        const char* result;
        bool withFolder;
        bool docsShownAfter;  // else the root
        bool tipShown;
    } cases[] = {
        {UIOP_OPENDIR, "success", true, true, false},
        {UIOP_REFRESHDIR, "success", false, true, false},  // a listing without a folder changes nothing
        {UIOP_LOADROOT, "success", true, false, false},
        {UIOP_OPENDIR, kFailure, true, false, true},
        {UIOP_REFRESHDIR, "success", true, true, false},
    };
    for (const auto& c : cases) {
        // Only the root load targets the root; the other kinds target Docs.
        const CloudFolderPtr target = c.kind == UIOP_LOADROOT ? root : docs;
        EXPECT_TRUE(React<stTravelDirReq>(c.kind, c.result, true,
                                          [&](stTravelDirReq& request, CUIOperation& op) {
                                              request.folder = target;
                                              // Whether the response names the folder is what
                                              // decides the case, since the request always names
                                              // it.
                                              if (c.withFolder) {
                                                  op.ResponseAs<stTravelDirResp>()->folder = target;
                                              }
                                          }))
            << c.kind;
        EXPECT_EQ(View().GetCurrentFolder(), c.docsShownAfter ? docs : root) << c.kind << " " << c.result;
        EXPECT_EQ(Visible(L"LblWrongTip"), c.tipShown) << c.kind << " " << c.result;
        if (c.tipShown) {
            EXPECT_EQ(Text(L"LblWrongTip"), ToWString(kFailure));
            // The tip is hidden again, so the next case sees only a tip of its own.
            Control(L"LblWrongTip")->SetVisible(false);
        }
    }
}

TEST_F(ReactionTest, ChangesOfTheTreeReachTheViewAndTheTree) {
    const CloudFolderPtr root = GetCachedRoot();
    // The service made, deleted and moved what each result reports, so a listing in between agrees.
    DriveRefusal refusal;
    // The folder is made on the fake drive, so a listing triggered in between would agree with the
    // tree.
    const std::string madeId = m_drive->MakeFolder(m_drive->RootId(), "Made", refusal)->resourceId;
    const CloudFolderPtr made = NewFolder(madeId, "Made", root);
    root->AddResource(made, true);  // the service call adds the new node before the result comes back
    root->ChangeTotalCount(1);
    EXPECT_TRUE(
        React<stMakeDirReq>(UIOP_MAKEDIR, "success", true, [&](stMakeDirReq& request, CUIOperation& op) {
            request.parentFolder = root;
            request.name = "Made";
            op.ResponseAs<stMakeDirResp>()->createdFolder = made;
        }));
    EXPECT_TRUE(HasTile("Made"));

    // The drive deletes it first, for the same reason as above.
    m_drive->Delete({}, {madeId});
    EXPECT_TRUE(React<stRemoveResourceReq>(UIOP_REMOVE, "success", true,
                                           [&](stRemoveResourceReq& request, CUIOperation& op) {
                                               request.resources = {made};
                                               request.folder = root;
                                               auto* response = op.ResponseAs<stRemoveResourceResp>();
                                               response->resources = {made};
                                               response->folder = root;
                                           }));
    EXPECT_FALSE(HasTile("Made"));
    // The removal reaches the cached tree as well as the view: the node is gone by id.
    EXPECT_EQ(root->FindChildById(madeId), nullptr);

    const CloudResourcePtr readme = Child(root, "readme.txt");
    const CloudFolderPtr photos = ChildFolder(root, "Photos");
    // The drive moves readme.txt into Photos before the result reports the move.
    m_drive->Move(photos->GetResourceId(), {readme->GetResourceId()}, {});
    EXPECT_TRUE(React<stMoveResourceReq>(UIOP_MOVE, "success", true,
                                         [&](stMoveResourceReq& request, CUIOperation& op) {
                                             request.resources = {readme};
                                             request.sourceFolder = root;
                                             request.targetFolder = photos;
                                             auto* response = op.ResponseAs<stMoveResourceResp>();
                                             response->resources = {readme};
                                             response->sourceFolder = root;
                                             response->targetFolder = photos;
                                         }));
    EXPECT_FALSE(HasTile("readme.txt"));
    EXPECT_TRUE(Visible(L"LblOKTip"));
    EXPECT_EQ(Text(L"LblOKTip"), L"移动成功");

    // A failed change leaves the tree and the view alone and shows why.
    const CloudResourcePtr photosNode = Child(root, "Photos");
    // The failed removal still names Photos in its response, yet Photos keeps its tile.
    EXPECT_TRUE(React<stRemoveResourceReq>(
        UIOP_REMOVE, kFailure, true, [&](stRemoveResourceReq& request, CUIOperation& op) {
            request.resources = {photosNode};
            request.folder = root;
            op.ResponseAs<stRemoveResourceResp>()->resources = {photosNode};
        }));
    EXPECT_TRUE(HasTile("Photos"));
    EXPECT_TRUE(Visible(L"LblWrongTip"));
}

TEST_F(ReactionTest, DownloadResultsAddTheRowsTheirTextAsks) {
    // The result text chooses the row. Success adds a download for either kind, and a download
    // with the second text adds a copy instead. An open with its special text adds nothing, and
    // failures add nothing.
    const struct {
        int kind;
        const char* result;
        int downloads, copies;  // engine tasks added
    } cases[] = {
        {UIOP_DOWNLOAD, "success", 1, 0},  {UIOP_DOWNLOAD, "文件秒载", 0, 1},
        {UIOP_OPENFILE, "文件秒开", 0, 0}, {UIOP_OPENFILE, "success", 1, 0},
        {UIOP_DOWNLOAD, kFailure, 0, 0},   {UIOP_OPENFILE, kFailure, 0, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        const int downloadsBefore = EngineTasksOfKind(TT_DOWNLOAD);
        const int copiesBefore = EngineTasksOfKind(TT_COPY);
        // A new name per case tells the engine tasks apart. The same n also makes each content URL
        // differ.
        const std::string name = "file" + std::to_string(++n) + ".bin";
        EXPECT_TRUE(React<stDownloadReq>(c.kind, c.result, true,
                                         [&](stDownloadReq& request, CUIOperation& op) {
                                             request.localFolder = home_ / "dl/";
                                             request.localFileName = name;
                                             auto* response = op.ResponseAs<stDownloadResp>();
                                             response->downloadUrl =
                                                 Service().BaseUrl() + "/drive/content/" + std::to_string(n);
                                             response->localFolder = request.localFolder;
                                             response->localFileName = name;
                                             response->localPath = home_ / "work/copy.bin";
                                             response->singleFile = 1;
                                             response->size = 10;
                                         }))
            << c.kind << " " << c.result;
        EXPECT_EQ(EngineTasksOfKind(TT_DOWNLOAD) - downloadsBefore, c.downloads) << c.kind << " " << c.result;
        EXPECT_EQ(EngineTasksOfKind(TT_COPY) - copiesBefore, c.copies) << c.kind << " " << c.result;
    }
    // Adding rows makes the task window but does not show it.
    ASSERT_NE(Frame().GetTasksWnd(), nullptr) << "the task window is made on demand";
    EXPECT_FALSE(UiLib::IsWindowVisible(Frame().GetTasksWnd()->GetHWND()));
    // Task 1 is the first case's download, and its singleFile flag of 1 makes it keep its
    // temporary file.
    EXPECT_EQ(engine.Task(1).name, "file1.bin");
    EXPECT_TRUE(engine.Task(1).keepTempFile) << "a single file keeps its temporary file";
}

TEST_F(ReactionTest, UploadsGetTheirRowsEndTheirMarksAndCompleteInTheEngine) {
    const CloudFolderPtr root = GetCachedRoot();
    // The helper builds an upload into the root with a fixed size of 10. It may report the
    // resource the service created.
    auto upload = [&](const char* result, bool notify, const std::string& name,
                      const CloudResourcePtr& created = nullptr) {
        return React<stUploadReq>(UIOP_UPLOAD, result, notify, [&](stUploadReq& request, CUIOperation& op) {
            request.fileName = name;
            request.localFolder = home_ / "up/";
            request.parentFolder = root;
            auto* response = op.ResponseAs<stUploadResp>();
            response->fileName = name;
            response->localFolder = request.localFolder;
            response->fileSize = 10;
            response->uploadUrl = "127.0.0.1:1/upload";
            response->parentFolder = root;
            response->createdResource = created;
        });
    };

    // The content must be sent: a row that drives the engine, even for a file of a folder upload.
    ASSERT_TRUE(MarkIsFree(root, "big.bin"));
    // The result is not notified, yet the row and the engine task are still made.
    EXPECT_TRUE(upload("success", false, "big.bin"));
    EXPECT_EQ(EngineTasksOfKind(TT_UPLOAD), 1);
    EXPECT_EQ(RunningRows(), 1);
    // The engine checks the file against this size before it sends a byte.
    EXPECT_EQ(engine.Task(1).addedSize, 10u) << "the engine was told another size than the file's";

    // A refused upload ends its mark, so the name may be uploaded again.
    ASSERT_TRUE(MarkIsFree(root, "refused.bin"));
    // The refused upload must end the mark set just before, so the name checks free afterwards.
    EXPECT_TRUE(upload(kFailure, true, "refused.bin"));
    EXPECT_TRUE(MarkIsFree(root, "refused.bin"));
    EXPECT_TRUE(Visible(L"LblWrongTip"));

    // The service held the content: the tile and a finished row at once, no engine task.
    ASSERT_TRUE(MarkIsFree(root, "fast.bin"));
    const int total = root->GetTotalCount();
    // The second check's special text comes with a created file. The tile and the total count
    // change at once, one finished row appears, and the upload task count stays at 1.
    EXPECT_TRUE(upload("文件秒传", true, "fast.bin", NewFile("fast1", "fast.bin")));
    EXPECT_TRUE(HasTile("fast.bin"));
    EXPECT_EQ(root->GetTotalCount(), total + 1);
    EXPECT_TRUE(MarkIsFree(root, "fast.bin"));
    EXPECT_EQ(EngineTasksOfKind(TT_UPLOAD), 1);
    EXPECT_EQ(Frame().GetTasksWnd()->GetFinishedList()->GetCount(), 1);

    // Completion: the engine task ends in the state of the result; the mark ends either way.
    const struct {
        const char* result;
        int taskId;
        const char* name;
        const char* call;
    } completions[] = {
        {"success", 41, "done.bin", "status:41:" /* TDS_COMPLETED */},
        {kFailure, 42, "failed.bin", "status:42:" /* TDS_FAILED */},
    };
    for (const auto& c : completions) {
        ASSERT_TRUE(MarkIsFree(root, c.name));
        // Calls are cleared, so the comparison sees only what this result sent.
        engine.calls.clear();
        EXPECT_TRUE(React<stUploadSyncReq>(UIOP_UPLOADSYNC, c.result, true,
                                           [&](stUploadSyncReq& request, CUIOperation& op) {
                                               request.taskId = c.taskId;
                                               request.name = c.name;
                                               request.parentFolder = root;
                                               auto* response = op.ResponseAs<stUploadSyncResp>();
                                               response->parentFolder = root;
                                           }));
        // The expected state follows from the text: only "success" counts as completed.
        const int state = std::string(c.result) == "success" ? TDS_COMPLETED : TDS_FAILED;
        EXPECT_EQ(engine.calls, std::vector<std::string>{c.call + std::to_string(state)}) << c.result;
        EXPECT_TRUE(MarkIsFree(root, c.name)) << c.result;
    }
}

TEST_F(ReactionTest, FolderUploadShowsItsFolderWhenItWasMadeEvenIfTheUploadFailed) {
    const CloudFolderPtr root = GetCachedRoot();
    const struct {
        const char* result;
        unsigned char folderCreated;
        const char* name;
        bool tile;
    } cases[] = {
        {kFailure, 1, "MadeThenFailed", true},
        {kFailure, 0, "NeverMade", false},
        {"success", 1, "Uploaded", true},
    };
    // The created folder is added to the tree only when the case says the service made it, as the
    // service call would. Its tile then shows even after a failed upload, while a folder never
    // made shows none.
    for (const auto& c : cases) {
        const CloudFolderPtr folder = NewFolder(std::string("u-") + c.name, c.name, root);
        if (c.folderCreated != 0) {
            root->AddResource(folder, true);
        }
        EXPECT_TRUE(React<stUploadReq>(UIOP_UPLOADDIR, c.result, true,
                                       [&](stUploadReq& request, CUIOperation& op) {
                                           request.parentFolder = root;
                                           auto* response = op.ResponseAs<stUploadResp>();
                                           response->folderCreated = c.folderCreated;
                                           response->createdResource =
                                               c.folderCreated != 0 ? folder : nullptr;
                                       }))
            << c.name;
        EXPECT_EQ(HasTile(c.name), c.tile) << c.name;
    }
}

TEST_F(ReactionTest, SearchShareAndNoKindResults) {
    auto shares = std::make_shared<FakeShares>();
    AddShareRoutes(Service(), shares);
    // The share result opens a box, answered with OK here.
    boxAnswer = UiLib::IDOK;

    // Two search results put the view in search mode with just these tiles and a total label
    // counting 2. The position label shows, and New Folder is disabled.
    EXPECT_TRUE(
        React<stSearchResReq>(UIOP_SEARCH, "success", true, [&](stSearchResReq& request, CUIOperation& op) {
            request.name = "a";
            op.ResponseAs<stSearchResResp>()->resources = {NewFile("s1", "a1.txt"), NewFile("s2", "a2.txt")};
        }));
    EXPECT_TRUE(View().IsSearchMode());
    EXPECT_EQ(TileNames(), (std::vector<std::string>{"a1.txt", "a2.txt"}));
    EXPECT_EQ(Text(L"TxtTotalItem"), L"总共2项");
    EXPECT_TRUE(Visible(L"LblPos"));
    EXPECT_FALSE(Control(L"BtnNewFolder")->IsEnabled()) << "nothing is made in plain search results";

    // A made share shows one box with the shared name, the link and the main window as its parent.
    EXPECT_TRUE(React<stCreateShareUrl>(UIOP_CREATESHARE, "success", true,
                                        [&](stCreateShareUrl& request, CUIOperation& op) {
                                            request.fileIds = {"s1"};
                                            auto* response = op.ResponseAs<stCreateShareUrlResp>();
                                            response->sharedName = "a1.txt";
                                            response->link = "https://share.example/s/1";
                                            response->sharedKind = 1;
                                        }));
    ASSERT_EQ(BoxSkins(), std::vector<std::wstring>{L"ShareUrlResultWnd.xml"});
    EXPECT_EQ(boxes[0].firstText, "a1.txt");
    EXPECT_EQ(boxes[0].secondText, "https://share.example/s/1");
    EXPECT_EQ(boxes[0].parent, Window());

    EXPECT_TRUE(
        React<stCreateShareUrl>(UIOP_CREATESHARE, kFailure, true, [](stCreateShareUrl&, CUIOperation&) {}));
    EXPECT_EQ(boxes.size(), 1u) << "a failed share shows only the tip";
    // Cancelling a share is checked only for freeing its request, for both results and without
    // notifying.
    for (const char* result : {"success", kFailure}) {
        EXPECT_TRUE(React<stDelShareUrl>(UIOP_CANCELSHARE, result, false,
                                         [](stDelShareUrl& request, CUIOperation&) { request.shareId = 3; }));
    }
}

// Every kind and a value that is no kind, as success and as failure, without any record: the window
// copes and frees the copy (LeakSanitizer checks the copies).
TEST_F(ReactionTest, ResultsWithoutRecordsChangeNothingAndAreFreed) {
    boxAnswer = UiLib::IDOK;  // a share without its record still shows its (empty) result
    std::vector<std::string> lines;
    SetCloudLogCapture([&](const std::string& line) { lines.push_back(line); });
    // The kinds run from 0 up to UIOP_DOWNLOADDIR, so the last value is no kind. Each kind is
    // tried with every result text.
    for (int kind = 0; kind <= UIOP_DOWNLOADDIR + 1; ++kind) {
        for (const char* result : {"success", kFailure, "文件秒传", "文件秒开", "文件秒载"}) {
            // No request or response is attached. The window must still free this heap copy.
            auto* copy = new CUIOperation(&Frame(), false, kind);
            copy->SetResultText(result);
            Frame().Reaction(copy);
            ui.PumpUntilIdle();
        }
    }
    SetCloudLogCapture(nullptr);
    // A null operation is accepted as well.
    Frame().Reaction(nullptr);
    // The line for kind 9 with the last text of the list must be among the captured lines.
    const std::string expected = "  NewTask:9  Res:文件秒载";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(expected) != std::string::npos;
    })) << "every result is logged with its kind and text";
}

// A page of the folder shown that the service refused: the tip says why and the next scroll asks again;
// the last page then adds its 50 entries once.
TEST_F(ReactionTest, AFailedPageLetsTheNextScrollAskAgainAndTheLastPageAddsItsEntries) {
    // The 150 files make more than one page. The first page shows 100 of them, as the wait below
    // expects.
    const std::string many = m_drive->AddFolder(m_drive->RootId(), "Many");
    for (int i = 0; i < 150; ++i) {
        m_drive->AddFile(many, "f" + std::to_string(i) + ".txt", "x");
    }
    // Many was added after the root was cached, so the root is listed again to show it.
    Frame().OnRefreshClick();  // the root as the service lists it now
    ASSERT_TRUE(PumpUntil([&] { return HasTile("Many"); }));
    const CloudFolderPtr folder = ChildFolder(GetCachedRoot(), "Many");
    // The tile is found by its node rather than its name, so the folder opened is the one compared
    // below.
    for (int i = 0; i < View().GetCount(); ++i) {
        if (View().GetTile(i)->GetResource() == folder) {
            View().OpenItem(View().GetTile(i));
        }
    }
    ASSERT_TRUE(PumpUntil([&] { return View().GetCurrentFolder() == folder && View().GetCount() == 100; }));
    // The layout is updated first, so the scroll range counts the tiles just added. Scrolling to
    // its end asks for the next page.
    auto scrollToEnd = [&] {
        Frame().GetPaintManager().UpdateLayout();
        View().SetScrollPos({0, View().GetScrollRange().cy});
    };
    // Only the next listing is refused, since the second scroll below succeeds.
    Service().Script("/fs/dir/resources", ServiceRefusal("服务器繁忙", "1"));
    scrollToEnd();
    EXPECT_TRUE(View().IsLoadingPage());
    ASSERT_TRUE(PumpUntil([&] { return !View().IsLoadingPage(); }))
        << "the failed page kept the view waiting";
    EXPECT_EQ(Text(L"LblWrongTip"), L"服务器繁忙");
    // The refused page adds nothing and the view stops waiting, so a new scroll may ask.
    EXPECT_EQ(View().GetCount(), 100);
    scrollToEnd();
    EXPECT_TRUE(View().IsLoadingPage()) << "the next scroll asks again";
    // The last page brings the remaining 50 entries, for 150 children and 150 tiles, not 200.
    ASSERT_TRUE(PumpUntil([&] { return !View().IsLoadingPage() && folder->GetChildCount() == 150; }));
    EXPECT_EQ(View().GetCount(), 150) << "the last page, shorter than the page size, adds only its entries";
}

// A folder download lists the folder page by page through the worker and queues one download per file,
// each with its own local name, all under the chosen local folder.
TEST_F(ReactionTest, FolderDownloadOf250FilesListsThreePagesAndDownloadsEveryFile) {
    // 250 files in pages of 100 need pages 1, 2 and 3 with 100, 100 and 50 entries. File i is
    // named part(i/2), so part0 through part124 each appear twice.
    const std::string big = m_drive->AddFolder(m_drive->RootId(), "Big");
    for (int i = 0; i < 250; ++i) {
        // Two files share each name: the local names must still differ.
        m_drive->AddFile(big, "part" + std::to_string(i / 2) + ".dat", "x");
    }
    // The sub-folder's name climbs out of its folder. The checks below require every task to stay
    // under the target anyway.
    const std::string sub = m_drive->AddFolder(big, "../Sub");  // a name that would leave the folder
    m_drive->AddFile(sub, "deep.txt", "deep");
    Service().ClearRequests();

    const std::string target = home_ / "target/";
    std::filesystem::create_directories(target);
    // The operation is posted to the worker, which lists the folder page by page itself.
    CUIOperation listing(&Frame(), true, UIOP_DOWNLOADDIR);
    auto* request = listing.RequestAs<stTravelDownloadDirReq>();
    request->parentId = big;
    request->localFolder = target;
    request->limit = 100;
    Frame().PostOperation(std::move(listing));

    // The 251 downloads are the 250 files plus deep.txt from the sub-folder.
    ASSERT_TRUE(PumpUntil([&] { return EngineTasksOfKind(TT_DOWNLOAD) == 251; }))
        << EngineTasksOfKind(TT_DOWNLOAD) << " downloads";
    // Only Big's listings are collected; the sub-folder's listing has a page of its own.
    std::set<std::string> pages;
    for (const RecordedRequest& recorded : Service().RequestsTo("/fs/dir/resources")) {
        if (recorded.Pair("parent_id") == big) {
            pages.insert(recorded.Pair("page"));
        }
    }
    EXPECT_EQ(pages, (std::set<std::string>{"1", "2", "3"}));

    std::set<std::string> localPaths;
    for (const auto& [id, task] : engine.tasks) {
        localPaths.insert(task.dir + task.name);
        // Each task's folder is resolved, "../" included, and must begin with the resolved target.
        const std::string canonical = std::filesystem::weakly_canonical(task.dir).string() + "/";
        EXPECT_EQ(canonical.rfind(std::filesystem::weakly_canonical(target).string(), 0), 0u) << task.dir;
    }
    EXPECT_EQ(localPaths.size(), 251u) << "every file has a local name of its own";
    // Two files named part0.dat become part0.dat and part0(1).dat.
    EXPECT_TRUE(localPaths.count(target + "part0.dat") == 1 &&
                localPaths.count(target + "part0(1).dat") == 1);
    EXPECT_EQ(std::count_if(engine.tasks.begin(), engine.tasks.end(),
                            [](const auto& task) { return task.second.name == "deep.txt"; }),
              1)
        << "the sub-folder is listed and its file downloaded";
}

}  // namespace
}  // namespace main_frame_test
