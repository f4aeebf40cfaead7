// Make folder, delete, rename and move over HTTPS against the fake drive.
#include <functional>

#include "DriveTestBed.h"
#include "Modules/CloudFile.h"

namespace {

// Fixture for the change calls. SetUp puts a folder and a file under the fake drive's root before
// loading the tree, so every test starts with a root of exactly two children.
class ChangeCallsTest : public DriveTestBed {
protected:
    void SetUp() override {
        DriveTestBed::SetUp();
        // Both entries must be on the fake drive before LoadRoot runs. Otherwise the loaded root
        // would not list them, and Node would find nothing for m_docs or m_file.
        m_docs = m_drive.AddFolder(m_drive.RootId(), "Docs");
        m_file = m_drive.AddFile(m_drive.RootId(), "a.txt", "abc");
        m_root = LoadRoot();
    }

    // Looks up a node of the loaded root by its drive id. Tests pass it ids of direct children of
    // the root.
    CloudResourcePtr Node(const std::string& id) { return m_root->FindChildById(id); }
    // The cast does not check the node's kind, so only pass ids of folders.
    CloudFolderPtr Folder(const std::string& id) { return std::static_pointer_cast<CCloudFolder>(Node(id)); }

    // Drive ids of the fixture's folder and file. Tests use them both to query the fake drive and
    // to find nodes in m_root.
    std::string m_docs;
    std::string m_file;
    // The tree as loaded from the service. The module's calls update this tree, and the assertions
    // compare it with the fake drive's own records.
    CloudFolderPtr m_root;
};

// With a parentFolder node, MakeDir creates the folder on the drive and puts the new node at index
// 0 of the parent. The parent's total goes from 2 fixture entries to 3, and the node's name, level
// and update time match the drive's record.
TEST_F(ChangeCallsTest, NewFolderGoesInFrontOfItsParentAndCounts) {
    stMakeDirReq request;
    stMakeDirResp response;
    request.parentFolder = m_root;
    // The non-ASCII characters and the '&' check that the form body carries the name intact. An
    // unencoded '&' would start a new pair.
    request.name = "新建 & folder";
    ASSERT_TRUE(CCloudAPIModule::MakeDir(&request, &response)) << response.message;

    ASSERT_TRUE(response.createdFolder);
    EXPECT_EQ(response.parentFolder, m_root);
    EXPECT_EQ(m_root->GetChildren()[0], response.createdFolder);
    EXPECT_EQ(m_root->GetTotalCount(), 3);
    const auto made = m_drive.Find(response.createdFolder->GetResourceId());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, "新建 & folder");
    EXPECT_EQ(response.createdFolder->GetName(), "新建 & folder");
    // The new folder sits one level below the root.
    EXPECT_EQ(response.createdFolder->GetDirLevel(), 1);
    EXPECT_EQ(response.createdFolder->GetUpdateTime(), made->updateTime);
    const auto sent = Service().RequestsTo("/fs/mkdir");
    ASSERT_EQ(sent.size(), 1u);
    // Exactly one mkdir request goes out, and its parent_id is the root's drive id.
    EXPECT_EQ(sent[0].Pair("parent_id"), m_drive.RootId());
    EXPECT_EQ(EventsOf("MakeDir"), (std::vector<std::string>{"START", "End"}));
}

TEST_F(ChangeCallsTest, NewFolderEdgeCases) {
    {
        // Giving only parentId still creates the folder on the drive, but no node is built. Both
        // response pointers stay null.
        SCOPED_TRACE("made in search mode: parent id only, nothing in the tree");
        stMakeDirReq request;
        stMakeDirResp response;
        request.parentId = m_docs;
        request.name = "x";
        EXPECT_TRUE(CCloudAPIModule::MakeDir(&request, &response));
        EXPECT_EQ(response.message, "success");
        EXPECT_EQ(response.createdFolder, nullptr);
        EXPECT_EQ(response.parentFolder, nullptr);
        // Docs started empty, so one child proves the folder really exists on the drive.
        EXPECT_EQ(m_drive.Children(m_docs).size(), 1u);
    }
    {
        SCOPED_TRACE("no parent at all: nothing sent");
        stMakeDirReq request;
        stMakeDirResp response;
        // Cleared so that the emptiness check below sees only this call's traffic.
        Service().ClearRequests();
        // With neither parentFolder nor parentId, the call fails before any request is sent.
        EXPECT_FALSE(CCloudAPIModule::MakeDir(&request, &response));
        EXPECT_EQ(response.message, "未提供有效的父目录.");
        EXPECT_TRUE(Service().Requests().empty());
    }
    {
        SCOPED_TRACE("an id the parent already holds; the update time falls back to the create time");
        // The two scripted replies are used in the order they were queued. The first call gets a
        // dirId that the root already holds; the second call gets a fresh one.
        Service().Script(
            "/fs/mkdir",
            ScriptedReply::Json(R"({"message":"success","data":{"dirId":")" + m_docs +
                                R"(","name":"n","createTime":"2024-01-01 00:00:00","updateTime":""}})"));
        Service().Script(
            "/fs/mkdir",
            ScriptedReply::Json(R"({"message":"success","data":{"dirId":"new1",)"
                                R"("name":"n","createTime":"2024-01-01 00:00:00","updateTime":""}})"));
        stMakeDirReq request;
        stMakeDirResp response;
        request.parentFolder = m_root;
        // The call still reports success, but the duplicate id is not listed a second time. The
        // root stays at 2 counted and 2 listed children.
        EXPECT_TRUE(CCloudAPIModule::MakeDir(&request, &response));
        EXPECT_EQ(response.createdFolder, nullptr);
        EXPECT_EQ(m_root->GetTotalCount(), 2);
        EXPECT_EQ(m_root->GetChildCount(), 2u);
        stMakeDirResp second;
        EXPECT_TRUE(CCloudAPIModule::MakeDir(&request, &second));
        ASSERT_TRUE(second.createdFolder);
        // The reply's updateTime is empty, so the node takes createTime instead.
        EXPECT_EQ(second.createdFolder->GetUpdateTime(), "2024-01-01 00:00:00");
    }
}

// Move and delete each send the selection as a file_ids list and a dir_ids list.
TEST_F(ChangeCallsTest, DeleteAndMoveSendTheIdListsOfTheirSelection) {
    const std::string f2 = m_drive.AddFile(m_drive.RootId(), "b.txt", "b");
    const std::string target = m_drive.AddFolder(m_drive.RootId(), "Target");
    // Reloaded so that b.txt and Target are nodes in m_root. The root now has four children.
    m_root = LoadRoot();
    struct Case {
        const char* what;
        std::vector<std::string> ids;
        const char* fileIds;
        const char* dirIds;
    };
    // The expected lists hold the drive ids of Docs (d1), a.txt (f2) and b.txt (f3). A lone item
    // has no comma. With two or more items, every id is followed by a comma and files are grouped
    // apart from folders.
    const Case cases[] = {
        {"one file", {m_file}, "f2", ""},
        {"one folder", {m_docs}, "", "d1"},
        {"two files and a folder", {m_file, m_docs, f2}, "f2,f3,", "d1,"},
        {"one file and one folder", {m_file, m_docs}, "f2,", "d1,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stMoveResourceReq move;
        stMoveResourceResp moved;
        stRemoveResourceReq remove;
        stRemoveResourceResp removed;
        for (const std::string& id : c.ids) {
            move.resources.push_back(Node(id));
            remove.resources.push_back(Node(id));
        }
        move.sourceFolder = m_root;
        move.targetFolder = Folder(target);
        remove.folder = m_root;
        Service().ClearRequests();
        // Move is sent first. It leaves the local tree alone and only talks to the drive.
        ASSERT_TRUE(CCloudAPIModule::MoveResources(&move, &moved)) << moved.message;
        // Back to the root, so that the delete finds them where they were.
        ASSERT_FALSE(
            m_drive.Move(m_drive.RootId(), SplitIdList(c.fileIds), SplitIdList(c.dirIds)).has_value());
        // A scripted success answers the delete without the fake drive really removing anything.
        // That way the later cases still find a.txt, Docs and b.txt.
        Service().Script("/fs/resource/delete", ScriptedReply::Json(R"({"message":"success","data":null})"));
        ASSERT_TRUE(CCloudAPIModule::RemoveResource(&remove, &removed)) << removed.message;

        const auto sent = Service().Requests();
        ASSERT_EQ(sent.size(), 2u);
        // The move's path is /fs/remove, and its parent_id is the target folder.
        EXPECT_EQ(sent[0].path, "/fs/remove");
        EXPECT_EQ(sent[0].Pair("parent_id"), target);
        for (const RecordedRequest& request : sent) {
            EXPECT_EQ(request.Pair("file_ids"), c.fileIds);
            EXPECT_EQ(request.Pair("dir_ids"), c.dirIds);
            // Both keys appear in the body even when one of the lists is empty.
            EXPECT_NE(request.body.find("&file_ids="), std::string::npos);
            EXPECT_NE(request.body.find("&dir_ids="), std::string::npos);
        }
        // Each response hands back the request's own node pointers and folders.
        EXPECT_EQ(moved.resources, move.resources);
        EXPECT_EQ(moved.sourceFolder, m_root);
        EXPECT_EQ(moved.targetFolder, move.targetFolder);
        EXPECT_EQ(removed.resources, remove.resources);
        EXPECT_EQ(removed.folder, m_root);
        EXPECT_EQ(removed.message, "success");
    }
    EXPECT_EQ(EventsOf("MoveResources").back(), "End with success.");
    EXPECT_EQ(EventsOf("RemoveResource").back(), "End with success.");
    // Nothing in the tree changes: the main window applies the results.
    EXPECT_EQ(m_root->GetChildCount(), 4u);
}

// Unlike the case above, this delete is not scripted, so the fake drive really removes both
// entries.
TEST_F(ChangeCallsTest, CommasOfSeveralIdsGoOutPercentEncoded) {
    stRemoveResourceReq request;
    stRemoveResourceResp response;
    request.resources = {Node(m_file), Node(m_docs)};
    ASSERT_TRUE(CCloudAPIModule::RemoveResource(&request, &response));
    const auto sent = Service().RequestsTo("/fs/resource/delete");
    ASSERT_EQ(sent.size(), 1u);
    // With two items, each id ends in a comma, and the comma goes out encoded as %2C.
    EXPECT_NE(sent[0].body.find("&file_ids=f2%2C&dir_ids=d1%2C"), std::string::npos) << sent[0].body;
    EXPECT_FALSE(m_drive.Find(m_file));
    EXPECT_FALSE(m_drive.Find(m_docs));
}

TEST_F(ChangeCallsTest, NothingToDoAndInvalidRequestsSendNothing) {
    // Built as the base resource type, neither file nor folder. Deleting it alone is handled the
    // same as an empty selection.
    auto bare = std::make_shared<CCloudResource>("bare");
    struct Case {
        const char* what;
        // Each call writes the resulting message into its argument and returns the module's
        // result.
        std::function<bool(std::string&)> call;
        bool result;
        const char* message;
    };
    const Case cases[] = {
        {"empty delete",
         [](std::string& m) {
             stRemoveResourceReq q;
             stRemoveResourceResp r;
             bool ok = CCloudAPIModule::RemoveResource(&q, &r);
             m = r.message;
             return ok;
         },
         true, "无删除项"},
        {"delete of a bare resource",
         [&](std::string& m) {
             stRemoveResourceReq q;
             stRemoveResourceResp r;
             q.resources = {bare};
             bool ok = CCloudAPIModule::RemoveResource(&q, &r);
             m = r.message;
             return ok;
         },
         true, "无删除项"},
        {"delete without response",
         [](std::string& m) {
             stRemoveResourceReq q;
             // There is no response to read a message from, so the expected text is set in
             // advance. In this case only the result and the absence of requests are really
             // checked.
             m = "数据错误";
             return CCloudAPIModule::RemoveResource(&q, nullptr);
         },
         false, "数据错误"},
        {"empty move",
         [&](std::string& m) {
             stMoveResourceReq q;
             stMoveResourceResp r;
             // An empty selection with a valid target reports success and sends nothing.
             q.targetFolder = Folder(m_docs);
             bool ok = CCloudAPIModule::MoveResources(&q, &r);
             m = r.message;
             return ok;
         },
         true, "无移动项"},
        {"move without target",
         [&](std::string& m) {
             stMoveResourceReq q;
             stMoveResourceResp r;
             // Neither a source nor a target folder is set, so the call fails before sending.
             q.resources = {Node(m_file)};
             bool ok = CCloudAPIModule::MoveResources(&q, &r);
             m = r.message;
             return ok;
         },
         false, "您要移动的文件已存在!"},
        {"move into its own folder",
         [&](std::string& m) {
             stMoveResourceReq q;
             stMoveResourceResp r;
             q.resources = {Node(m_file)};
             // Moving into the folder the node is already in is refused locally, with the same
             // message as a missing target.
             q.sourceFolder = m_root;
             q.targetFolder = m_root;
             bool ok = CCloudAPIModule::MoveResources(&q, &r);
             m = r.message;
             return ok;
         },
         false, "您要移动的文件已存在!"},
        {"rename without target",
         [](std::string& m) {
             stRenameResourceReq q;
             stRenameResourceResp r;
             // No resource to rename, so the call fails and sends nothing.
             bool ok = CCloudAPIModule::RenameResource(&q, &r);
             m = r.message;
             return ok;
         },
         false, "未提供重命名目标."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that every case alone proves that no request was made.
        Service().ClearRequests();
        std::string message;
        EXPECT_EQ(c.call(message), c.result);
        EXPECT_EQ(message, c.message);
        EXPECT_TRUE(Service().Requests().empty());
    }
    // The events come in start-to-end pairs, one pair per case, in case order. The two refused
    // deletes log "No Need", and the call without a response logs its own tag. The empty move logs
    // "No Need", and both refused moves log "Invalid Param".
    EXPECT_EQ(EventsOf("RemoveResource"),
              (std::vector<std::string>{"No Need", "End", "No Need", "End", "Invalide Param", "End"}));
    EXPECT_EQ(EventsOf("MoveResources"),
              (std::vector<std::string>{"No Need", "End", "Invalid Param", "End", "Invalid Param", "End"}));
}

// The rename request carries type 2 for a file and 1 for a folder. On success, the node takes the
// new name and the drive's new update time.
TEST_F(ChangeCallsTest, RenameSendsTheKindAndRenamesTheNode) {
    struct Case {
        std::string id;
        const char* type;
    };
    for (const Case& c : {Case{m_file, "2"}, Case{m_docs, "1"}}) {
        SCOPED_TRACE(c.id);
        stRenameResourceReq request;
        stRenameResourceResp response;
        request.resource = Node(c.id);
        request.newName = "新 名字";
        ASSERT_TRUE(CCloudAPIModule::RenameResource(&request, &response)) << response.message;
        EXPECT_EQ(response.resource, request.resource);
        EXPECT_EQ(request.resource->GetName(), "新 名字");
        EXPECT_EQ(request.resource->GetUpdateTime(), m_drive.Find(c.id)->updateTime);
        EXPECT_EQ(Service().RequestsTo("/fs/rename").back().Pair("type"), c.type);
        EXPECT_EQ(m_drive.Find(c.id)->name, "新 名字");
    }
}

// A success reply with no data still renames the node. Its update time stays as it was.
TEST_F(ChangeCallsTest, RenameThatTheServiceAcceptedIsAcceptedEvenWithoutData) {
    Service().Script("/fs/rename", ScriptedReply::Json(R"({"message":"success","code":"0"})"));
    stRenameResourceReq request;
    stRenameResourceResp response;
    request.resource = Node(m_file);
    // Saved to show that the missing data leaves the time untouched.
    const std::string updated = request.resource->GetUpdateTime();
    request.newName = "b.txt";
    EXPECT_TRUE(CCloudAPIModule::RenameResource(&request, &response));
    EXPECT_EQ(response.message, "success");
    EXPECT_EQ(response.resource, request.resource);
    EXPECT_EQ(request.resource->GetName(), "b.txt");
    EXPECT_EQ(request.resource->GetUpdateTime(), updated);

    // A refusal (here: the kind does not match) changes nothing.
    auto wrongKind = std::make_shared<CCloudFolder>(m_file);
    // A folder node that carries a file's id. The service refuses because the kind sent does not
    // match the entry.
    wrongKind->SetName("a.txt");
    stRenameResourceReq refused;
    stRenameResourceResp refusal;
    refused.resource = wrongKind;
    refused.newName = "c.txt";
    EXPECT_FALSE(CCloudAPIModule::RenameResource(&refused, &refusal));
    EXPECT_EQ(refusal.message, "资源类型错误");
    // The refusal sets the service's message, while code reads 0. The node keeps its old name, and
    // the response holds no resource.
    EXPECT_EQ(refusal.code, 0);
    EXPECT_EQ(wrongKind->GetName(), "a.txt");
    EXPECT_EQ(refusal.resource, nullptr);
}

}  // namespace
