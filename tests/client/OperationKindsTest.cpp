// Every operation kind end to end: posted to a running cloud manager, worked against the fake service over
// HTTPS and reported to a recording listener, whose copy must hold what the main window needs to apply
// the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Modules/CloudFile.h"
#include "client/OperationTexts.h"
#include "tests/client/SignedInManagerTest.h"
#include "tests/support/routes/ShareRoutes.h"

namespace {

// Docs holds three files so that a page limit of 2 splits its listing. SetUp lists the root
// through the manager, so each test starts with that one operation already ended at index 0 of the
// listener.
class OperationKindsTest : public managertest::SignedInManagerTest {
protected:
    void SetUp() override {
        SignedInManagerTest::SetUp();
        // The share routes and the test share m_shares, so tests can inspect the shares the
        // service recorded.
        AddShareRoutes(Service(), m_shares);
        m_docsId = m_drive.AddFolder(m_drive.RootId(), "Docs");
        m_picturesId = m_drive.AddFolder(m_drive.RootId(), "Pictures");
        m_aId = m_drive.AddFile(m_docsId, "a.txt", "alpha");
        m_drive.AddFile(m_docsId, "b.txt", "bravo!");
        m_drive.AddFile(m_docsId, "c.txt", "charlie");
        m_notesId = m_drive.AddFile(m_drive.RootId(), "notes.txt", "notes");
        // The tree nodes below come from this listing, so they are the cached nodes later
        // operations must hand back.
        m_root = LoadRoot();
        ASSERT_NE(m_root, nullptr);
        m_docs = ChildFolder(m_root, "Docs");
        m_pictures = ChildFolder(m_root, "Pictures");
        m_notes = Child(m_root, "notes.txt");
    }

    // Lists Docs (page 1) through the manager.
    CUIOperation& ListDocs(int kind, int limit = 100) {
        stTravelDirReq* request = nullptr;
        CUIOperation operation = NewOperation(kind, request);
        request->parentId = m_docsId;
        request->folder = m_docs;
        request->limit = limit;
        return RunOperation(std::move(operation));
    }

    std::shared_ptr<FakeShares> m_shares = std::make_shared<FakeShares>();
    std::string m_docsId;
    std::string m_picturesId;
    std::string m_aId;
    std::string m_notesId;
    CloudFolderPtr m_root;
    CloudFolderPtr m_docs;
    CloudFolderPtr m_pictures;
    CloudResourcePtr m_notes;
};

// The names of the nodes, sorted.
std::vector<std::string> Names(const std::vector<CloudResourcePtr>& nodes) {
    std::vector<std::string> names;
    for (const CloudResourcePtr& node : nodes) {
        names.push_back(node->GetName());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(OperationKindsTest, LoadRootListsTheSignedInUsersRootAndCachesIt) {
    // SetUp listed the root; the listener was told on the worker and holds the listed root.
    EXPECT_EQ(m_listener.Events(), (std::vector<std::string>{"begin:1", "end:1"}));
    CUIOperation& done = m_listener.Ended(0);
    auto* response = done.ResponseAs<stTravelDirResp>();
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->folder, m_root);
    EXPECT_EQ(m_root->GetResourceId(), m_drive.RootId());
    EXPECT_EQ(Names(m_root->GetChildren()), (std::vector<std::string>{"Docs", "Pictures", "notes.txt"}));
    // The listener's copy still carries the request, here holding the drive's root id.
    EXPECT_EQ(done.RequestAs<stTravelDirReq>()->parentId, m_drive.RootId());
    for (const managertest::Heard& heard : m_listener.HeardAll()) {
        // Every callback ran on a thread other than the test's, which is the manager's worker.
        EXPECT_NE(heard.thread, std::this_thread::get_id());
    }
}

TEST_F(OperationKindsTest, AFailedForcedRootListingKeepsTheCachedRoot) {
    // The scripted message becomes the operation's result text.
    Service().Script("/fs/dir/resources", ScriptedReply::Json(R"({"message":"服务忙","code":"500"})"));
    stTravelDirReq* request = nullptr;
    // Forcing makes the manager ask the service although a root is cached.
    CUIOperation& done = RunOperation(NewOperation(UIOP_LOADROOT, request, true));
    EXPECT_EQ(done.GetResultText(), "服务忙");
    EXPECT_EQ(done.ResponseAs<stTravelDirResp>()->folder, nullptr);
    // A failed forced listing leaves the cached root in place.
    EXPECT_EQ(GetCachedRoot(), m_root);
    EXPECT_EQ(m_manager->FindResourceById(m_notesId), m_notes)
        << "searches of the tree still find the cached nodes";

    // An unforced listing is then still answered from the kept root.
    Service().ClearRequests();
    CUIOperation& again = RunOperation(NewOperation(UIOP_LOADROOT, request));
    EXPECT_EQ(again.GetResultText(), kTextSuccess);
    EXPECT_EQ(again.ResponseAs<stTravelDirResp>()->folder, m_root);
    // Requests were cleared just before, so 0 proves the unforced listing never reached the drive.
    EXPECT_EQ(DriveRequests(), 0u);
}

TEST_F(OperationKindsTest, RefreshOpenAndLoadMoreListIntoTheFolderOfTheRequest) {
    CUIOperation& opened = ListDocs(UIOP_OPENDIR, 2);
    EXPECT_EQ(opened.GetResultText(), kTextSuccess);
    EXPECT_EQ(opened.ResponseAs<stTravelDirResp>()->folder, m_docs);
    // A limit of 2 yields 2 of the 3 files, while the total reports all 3.
    EXPECT_EQ(m_docs->GetChildCount(), 2u);
    EXPECT_EQ(m_docs->GetTotalCount(), 3);

    stTravelDirReq* request = nullptr;
    CUIOperation more = NewOperation(UIOP_LOADMORE, request);
    request->parentId = m_docsId;
    request->folder = m_docs;
    request->limit = 2;
    // Page 2 at limit 2 holds the one remaining file, appended to give 2 + 1 = 3.
    request->page = 2;
    CUIOperation& loaded = RunOperation(std::move(more));
    EXPECT_EQ(loaded.GetResultText(), kTextSuccess);
    EXPECT_EQ(loaded.ResponseAs<stTravelDirResp>()->folder, m_docs);
    EXPECT_EQ(m_docs->GetChildCount(), 3u) << "the second page is appended";

    // The drive now holds 4 files. The refresh leaves exactly those 4 rather than adding them to
    // the 3 already held.
    m_drive.AddFile(m_docsId, "d.txt", "delta");
    CUIOperation& refreshed = ListDocs(UIOP_REFRESHDIR);
    EXPECT_EQ(refreshed.GetResultText(), kTextSuccess);
    EXPECT_EQ(refreshed.ResponseAs<stTravelDirResp>()->folder, m_docs);
    EXPECT_EQ(m_docs->GetChildCount(), 4u);
}

TEST_F(OperationKindsTest, MakeDirHandsBackTheNewFolderInsideItsParent) {
    stMakeDirReq* request = nullptr;
    CUIOperation operation = NewOperation(UIOP_MAKEDIR, request);
    request->name = "Music";
    // Giving the cached parent lets the response place the new folder inside the tree.
    request->parentFolder = m_root;
    CUIOperation& done = RunOperation(std::move(operation));
    EXPECT_EQ(done.GetResultText(), kTextSuccess);
    auto* response = done.ResponseAs<stMakeDirResp>();
    ASSERT_NE(response->createdFolder, nullptr);
    EXPECT_EQ(response->createdFolder->GetName(), "Music");
    EXPECT_EQ(response->parentFolder, m_root);
    EXPECT_EQ(response->createdFolder->GetParent(), m_root);
    // Looking up the new id on the fake drive confirms the service created the folder.
    EXPECT_TRUE(m_drive.Find(response->createdFolder->GetResourceId()).has_value());
}

TEST_F(OperationKindsTest, RemoveRenameAndMoveHandBackTheNodesTheyChanged) {
    // Docs is listed first so that a.txt and b.txt exist as nodes to act on.
    ListDocs(UIOP_OPENDIR);
    CloudResourcePtr a = Child(m_docs, "a.txt");
    CloudResourcePtr b = Child(m_docs, "b.txt");

    stRenameResourceReq* rename = nullptr;
    CUIOperation renaming = NewOperation(UIOP_RENAME, rename);
    rename->resource = a;
    rename->newName = "first.txt";
    CUIOperation& renamed = RunOperation(std::move(renaming));
    EXPECT_EQ(renamed.GetResultText(), kTextSuccess);
    EXPECT_EQ(renamed.ResponseAs<stRenameResourceResp>()->resource, a);
    EXPECT_EQ(a->GetName(), "first.txt");
    // The rename changes both the cached node and the drive's record.
    EXPECT_EQ(m_drive.Find(m_aId)->name, "first.txt");

    stMoveResourceReq* move = nullptr;
    CUIOperation moving = NewOperation(UIOP_MOVE, move);
    move->resources = {a};
    move->sourceFolder = m_docs;
    move->targetFolder = m_pictures;
    CUIOperation& moved = RunOperation(std::move(moving));
    EXPECT_EQ(moved.GetResultText(), kTextSuccess);
    auto* movedResponse = moved.ResponseAs<stMoveResourceResp>();
    // The response holds the same node pointers that were sent, not new nodes.
    EXPECT_EQ(movedResponse->resources, std::vector<CloudResourcePtr>{a});
    EXPECT_EQ(movedResponse->sourceFolder, m_docs);
    EXPECT_EQ(movedResponse->targetFolder, m_pictures);
    EXPECT_EQ(m_drive.Find(m_aId)->parentId, m_picturesId);

    stRemoveResourceReq* remove = nullptr;
    CUIOperation removing = NewOperation(UIOP_REMOVE, remove);
    remove->resources = {b};
    remove->folder = m_docs;
    CUIOperation& removed = RunOperation(std::move(removing));
    EXPECT_EQ(removed.GetResultText(), kTextSuccess);
    EXPECT_EQ(removed.ResponseAs<stRemoveResourceResp>()->resources, std::vector<CloudResourcePtr>{b});
    EXPECT_EQ(removed.ResponseAs<stRemoveResourceResp>()->folder, m_docs);
    EXPECT_FALSE(m_drive.Find(b->GetResourceId()).has_value());
}

TEST_F(OperationKindsTest, DownloadAndOpenWithoutLocalCopyHandBackTheGrantedAddress) {
    // Without a local copy, both kinds only fetch an address from the service.
    for (int kind : {UIOP_DOWNLOAD, UIOP_OPENFILE}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        stDownloadReq* request = nullptr;
        CUIOperation operation = NewOperation(kind, request);
        request->resources = {m_notes};
        request->localFolder = home_ / "downloads/";
        request->localFileName = "notes.txt";
        request->fileSize = 5;
        CUIOperation& done = RunOperation(std::move(operation));
        EXPECT_EQ(done.GetResultText(), kTextSuccess);
        auto* response = done.ResponseAs<stDownloadResp>();
        // The prefix test shows the granted address points at the fake service.
        EXPECT_EQ(response->downloadUrl.rfind(Service().BaseUrl(), 0), 0u) << response->downloadUrl;
        EXPECT_FALSE(response->tag.empty());
        EXPECT_EQ(response->singleFile, 1);
        EXPECT_EQ(response->localFolder, home_ / "downloads/");
        EXPECT_EQ(response->localFileName, "notes.txt");
        EXPECT_EQ(response->size, 5);
    }
    // No application was started for either kind.
    EXPECT_TRUE(m_opener.Opened().empty());
}

TEST_F(OperationKindsTest, SearchHandsBackTheNodesFoundWithTheirPaths) {
    stSearchResReq* request = nullptr;
    CUIOperation operation = NewOperation(UIOP_SEARCH, request);
    request->name = "a.txt";
    CUIOperation& done = RunOperation(std::move(operation));
    EXPECT_EQ(done.GetResultText(), kTextSuccess);
    const auto& found = done.ResponseAs<stSearchResResp>()->resources;
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->GetResourceId(), m_aId);
    // The path of a search result names the folders above it.
    EXPECT_NE(found[0]->GetPath().find("Docs"), std::string::npos) << found[0]->GetPath();
}

TEST_F(OperationKindsTest, CreateShareHandsBackTheLinkAndCancelShareSaysWhetherTheServiceConfirmedIt) {
    stCreateShareUrl* create = nullptr;
    CUIOperation creating = NewOperation(UIOP_CREATESHARE, create);
    create->fileIds = {m_notesId};
    // The poster fills response fields before posting. The link's initial value is kept to compare
    // with the result.
    auto* shareResponse = creating.ResponseAs<stCreateShareUrlResp>();
    shareResponse->sharedName = "notes.txt";  // set by the poster
    const std::string base = shareResponse->link;
    CUIOperation& created = RunOperation(std::move(creating));
    EXPECT_EQ(created.GetResultText(), kTextSuccess);
    auto* response = created.ResponseAs<stCreateShareUrlResp>();
    // The service's part is appended to the initial link, which remains a prefix.
    EXPECT_GT(response->link.size(), base.size());
    EXPECT_EQ(response->link.rfind(base, 0), 0u);
    EXPECT_EQ(response->sharedName, "notes.txt");
    ASSERT_EQ(m_shares->List(true).size(), 1u);

    stDelShareUrl* cancel = nullptr;
    CUIOperation cancelling = NewOperation(UIOP_CANCELSHARE, cancel);
    cancel->shareId = m_shares->List(true).front().id;
    CUIOperation& cancelled = RunOperation(std::move(cancelling));
    EXPECT_EQ(cancelled.GetResultText(), kTextSuccess);
    // A cancel carries no response object.
    EXPECT_EQ(cancelled.PeekResponse(), nullptr);
    EXPECT_TRUE(m_shares->List(true).empty());

    // The share is gone: the service refuses a second cancel, and the result says so.
    CUIOperation again = NewOperation(UIOP_CANCELSHARE, cancel);
    // The share list is now empty, so the id is taken from the previous request's copy.
    cancel->shareId = cancelled.RequestAs<stDelShareUrl>()->shareId;
    // The refusal appears as the client's own failure text rather than a message from the service.
    EXPECT_EQ(RunOperation(std::move(again)).GetResultText(), kTextCancelShareFailed);
}

TEST_F(OperationKindsTest, DownloadDirListsOnePageAndCarriesTheLocalTargetFolder) {
    stTravelDownloadDirReq* request = nullptr;
    CUIOperation operation = NewOperation(UIOP_DOWNLOADDIR, request);
    request->parentId = m_docsId;
    request->folder = m_docs;
    // A limit of 2 against Docs' 3 files shows that only one page is listed.
    request->limit = 2;
    request->localFolder = home_ / "downloads/Docs/";
    CUIOperation& done = RunOperation(std::move(operation));
    EXPECT_EQ(done.GetResultText(), kTextSuccess);
    auto* response = done.ResponseAs<stTravelDownloadDirResp>();
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->folder, m_docs);
    EXPECT_EQ(response->folder->GetChildCount(), 2u) << "one page";
    // The local target folder passes through the worker unchanged.
    EXPECT_EQ(response->localFolder, home_ / "downloads/Docs/");
}

TEST_F(OperationKindsTest, AServiceFailureReachesTheListenerAsTheResultText) {
    // The scripted failure's message becomes the result text, and no folder is created.
    Service().Script("/fs/mkdir", ScriptedReply::Json(R"({"message":"目录已存在","code":"1"})"));
    stMakeDirReq* request = nullptr;
    CUIOperation operation = NewOperation(UIOP_MAKEDIR, request);
    request->name = "Docs";
    request->parentFolder = m_root;
    CUIOperation& done = RunOperation(std::move(operation));
    EXPECT_EQ(done.GetResultText(), "目录已存在");
    EXPECT_EQ(done.ResponseAs<stMakeDirResp>()->createdFolder, nullptr);

    // The worker goes on with the next operation.
    CUIOperation& next = ListDocs(UIOP_REFRESHDIR);
    EXPECT_EQ(next.GetResultText(), kTextSuccess);
}

}  // namespace
