// The folder chooser of the move command against the fake service: the cached tree without the folders
// being moved, sub-folders listed once on the cloud worker when a node is first expanded, a failed
// listing tried again, later pages of large folders, the results of its buttons, and closing while a
// listing is held up.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CachedRootListing.h"
#include "ClientUiTest.h"
#include "Modules/CloudAPIModule.h"
#include "Modules/CloudTree.h"
#include "Modules/FolderHistory.h"
#include "SideWindowOwnerDouble.h"
#include "client/ui/filemove/FileMoveWnd.h"
#include "common/TextConvert.h"
#include "tests/client/ManagerTestSupport.h"
#include "tests/support/FakeDrive.h"
#include "tests/support/routes/DriveRoutes.h"
#include "tests/support/routes/ServiceReplies.h"

using namespace UiLib;

namespace {

constexpr char kListPath[] = "/fs/dir/resources";

class FileMoveWndTest : public client_ui_test::ClientUiServiceTest {
protected:
    void SetUp() override {
        ClientUiServiceTest::SetUp();
        AddDriveRoutes(Service(), m_drive);
        ResetTree();
    }
    void TearDown() override {
        m_window.reset();
        m_manager.reset();  // joins the worker: every listing has ended
        ResetTree();
        ClientUiServiceTest::TearDown();
    }
    static void ResetTree() {
        ReplaceCachedRoot(nullptr);
        GetFolderHistory()->Clear();
    }

    // Lists the drive's root as the main window's first listing does and caches it.
    CloudFolderPtr LoadRoot() {
        const CloudFolderPtr root = client_ui_test::ListAndCacheRoot(m_drive->RootId());
        Service().ClearRequests();
        return root;
    }
    void Open(std::set<std::string> excluded = {}) {
        m_window = std::make_unique<CFileMoveWnd>(GetCachedRoot(), std::move(excluded));
        m_window->Create(0, L"FileMoveWnd", 0x96C80000, 0);
        ui.PumpUntilIdle();
    }
    CFileTree& Tree() { return *m_window->GetTree(); }
    // The visible nodes, each as its level and text.
    std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        for (int i = 0; i < Tree().GetCount(); ++i) {
            auto* node = static_cast<CTreeNodeUI*>(Tree().GetItemAt(i)->GetInterface(L"TreeNode"));
            if (node->IsVisible()) {
                shown.push_back(std::to_string(node->GetTreeLevel()) + " " +
                                WStringToString(node->GetItemText()));
            }
        }
        return shown;
    }
    // The node with the text (the nth of them from 0, in tree order).
    CTreeNodeUI* Node(const std::string& text, int nth = 0) {
        for (int i = 0; i < Tree().GetCount(); ++i) {
            auto* node = static_cast<CTreeNodeUI*>(Tree().GetItemAt(i)->GetInterface(L"TreeNode"));
            if (WStringToString(node->GetItemText()) == text && nth-- == 0) {
                return node;
            }
        }
        ADD_FAILURE() << "no node " << text;
        return nullptr;
    }
    void ClickAt(CControlUI* control, int dx = 0) {
        ASSERT_NE(control, nullptr);
        const RECT rc = control->GetPos();
        ui.Click(m_window->GetHWND(), (rc.left + rc.right) / 2 + dx, (rc.top + rc.bottom) / 2);
        ui.PumpUntilIdle();
    }
    // Clicks the node's fold button (expands or folds it) and waits for the listings it started.
    void Fold(const std::string& text, int nth = 0) {
        CTreeNodeUI* node = Node(text, nth);
        ASSERT_NE(node, nullptr);
        ClickAt(node->GetFolderButton());
        ASSERT_TRUE(PumpUntil([&] { return !m_window->IsListing(); }));
    }
    // "<parent id>:<page>" of every listing the service got.
    std::vector<std::string> Listings() {
        std::vector<std::string> listings;
        for (const RecordedRequest& request : Service().RequestsTo(kListPath)) {
            listings.push_back(request.Pair("parent_id") + ":" + request.Pair("page"));
        }
        return listings;
    }
    CControlUI* Control(const wchar_t* name) { return m_window->GetPaintManager().FindControl(name); }
    // Runs the chooser modally; act works inside its loop. Answers the code it closed with.
    UINT RunModal(const std::function<void()>& act) {
        m_window = std::make_unique<CFileMoveWnd>(GetCachedRoot());
        m_window->Create(0, L"FileMoveWnd", 0x96C80000, 0);
        PostTask([this, act] {
            ui.PumpUntilIdle();
            act();
        });
        return m_window->ShowModal();
    }

    std::shared_ptr<FakeDrive> m_drive = std::make_shared<FakeDrive>();
    std::unique_ptr<client_ui_test::ScopedCloudManager> m_manager =
        std::make_unique<client_ui_test::ScopedCloudManager>();
    std::unique_ptr<CFileMoveWnd> m_window;
};

TEST_F(FileMoveWndTest, OffersTheCachedFoldersButNeverTheOnesBeingMovedAtAnyDepth) {
    // The listing shows the newest first.
    const std::string named = m_drive->AddFolder(m_drive->RootId(), "按编号排除");
    const std::string marked = m_drive->AddFolder(m_drive->RootId(), "已选中");
    const std::string docs = m_drive->AddFolder(m_drive->RootId(), "文档");
    m_drive->AddFile(m_drive->RootId(), "readme.txt", "x");
    const std::string deepExcluded = m_drive->AddFolder(docs, "草稿");
    m_drive->AddFolder(docs, "合同");
    m_drive->AddFolder(marked, "藏在选中里");
    m_drive->AddFile(docs, "a.pdf", "y");
    const CloudFolderPtr root = LoadRoot();
    root->FindChildById(marked)->SetSelected(true);  // as the file view marks its selection

    Open({named, deepExcluded});
    EXPECT_EQ(Shown(), (std::vector<std::string>{"0 我的云盘", "1 文档"}));
    EXPECT_TRUE(Listings().empty()) << "the root comes from the cache";
    EXPECT_TRUE(Control(L"BtnOK")->IsEnabled());

    Fold("文档");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"0 我的云盘", "1 文档", "2 合同"}));
    EXPECT_EQ(Listings(), std::vector<std::string>{docs + ":1"});
    // The listing went into the tree's own node: the folder is loaded now.
    EXPECT_TRUE(std::static_pointer_cast<CCloudFolder>(root->FindChildById(docs))->IsLoaded());
}

TEST_F(FileMoveWndTest, EachFolderIsListedOnceAndNodesAreNeverAddedTwice) {
    const std::string loaded = m_drive->AddFolder(m_drive->RootId(), "已载入");
    const std::string fresh = m_drive->AddFolder(m_drive->RootId(), "未载入");
    m_drive->AddFolder(loaded, "甲");
    m_drive->AddFolder(fresh, "乙");
    const CloudFolderPtr root = LoadRoot();
    // The main view listed this one already.
    stTravelDirReq request;
    stTravelDirResp response;
    request.parentId = loaded;
    request.folder = std::static_pointer_cast<CCloudFolder>(root->FindChildById(loaded));
    ASSERT_TRUE(CCloudAPIModule::TravelDir(&request, &response));
    Service().ClearRequests();

    Open();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Fold("未载入");  // expand
        Fold("已载入");
        EXPECT_EQ(Shown(), (std::vector<std::string>{"0 我的云盘", "1 未载入", "2 乙", "1 已载入", "2 甲"}));
        Fold("未载入");  // fold again
        Fold("已载入");
        EXPECT_EQ(Shown(), (std::vector<std::string>{"0 我的云盘", "1 未载入", "1 已载入"}));
    }
    EXPECT_EQ(Listings(), std::vector<std::string>{fresh + ":1"});
    EXPECT_EQ(Tree().GetCount(), 5);
}

TEST_F(FileMoveWndTest, AFailedListingShowsItsMessageAndTheNextExpansionTriesAgain) {
    const std::string folder = m_drive->AddFolder(m_drive->RootId(), "照片");
    m_drive->AddFolder(folder, "2024");
    LoadRoot();
    Service().Script(kListPath, ServiceRefusal("服务忙", "500"));
    Open();

    Fold("照片");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"0 我的云盘", "1 照片"}));
    EXPECT_EQ(Control(L"LblStatus")->GetText(), L"服务忙");  // the service's text

    Fold("照片");  // fold
    Fold("照片");  // expand: listed again
    EXPECT_EQ(Shown(), (std::vector<std::string>{"0 我的云盘", "1 照片", "2 2024"}));
    EXPECT_EQ(Listings(), (std::vector<std::string>{folder + ":1", folder + ":1"}));
    EXPECT_EQ(Control(L"LblStatus")->GetText(), L"");
}

TEST_F(FileMoveWndTest, ASubFolderNamedLikeTheRootIsListedLikeAnyOther) {
    const std::string namesake = m_drive->AddFolder(m_drive->RootId(), "我的云盘");
    m_drive->AddFolder(namesake, "里面");
    LoadRoot();
    Open();

    Fold("我的云盘", 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"0 我的云盘", "1 我的云盘", "2 里面"}));
    EXPECT_EQ(Listings(), std::vector<std::string>{namesake + ":1"});
}

TEST_F(FileMoveWndTest, FoldersBeyondTheFirstHundredEntriesAreListedPageByPage) {
    // 130 folders in the root and in one of its folders: 100 on the first page, 30 on the second.
    for (int n = 0; n < 130; ++n) {
        m_drive->AddFolder(m_drive->RootId(), "根" + std::to_string(n));
    }
    const std::string big = m_drive->AddFolder(m_drive->RootId(), "大文件夹");
    for (int n = 0; n < 130; ++n) {
        m_drive->AddFolder(big, "子" + std::to_string(n));
    }
    const CloudFolderPtr root = LoadRoot();
    ASSERT_EQ(root->GetChildCount(), 100u);

    Open();
    ASSERT_TRUE(PumpUntil([&] { return !m_window->IsListing(); }));
    EXPECT_EQ(Tree().GetCount(), 1 + 131);
    EXPECT_EQ(Listings(), std::vector<std::string>{m_drive->RootId() + ":2"});
    // Later pages stay out of the tree, whose pages the main view goes on with.
    EXPECT_EQ(root->GetChildCount(), 100u);
    EXPECT_EQ(root->GetCurrentPage(), 1);

    Service().ClearRequests();
    Fold("大文件夹");
    EXPECT_EQ(Tree().GetCount(), 1 + 131 + 130);
    EXPECT_EQ(Listings(), (std::vector<std::string>{big + ":1", big + ":2"}));
    std::set<std::string> texts;
    for (const std::string& shown : Shown()) {
        texts.insert(shown);
    }
    EXPECT_EQ(texts.count("2 子0"), 1u);
    EXPECT_EQ(texts.count("2 子129"), 1u);
    EXPECT_EQ(texts.count("1 根0"), 1u);
    EXPECT_EQ(texts.size(), Shown().size()) << "no node twice";
}

TEST_F(FileMoveWndTest, TheButtonsCloseWithTheirResults) {
    const std::string docs = m_drive->AddFolder(m_drive->RootId(), "文档");
    LoadRoot();
    const struct {
        const char* name;
        std::function<void()> act;
        UINT code;
        std::string chosen;  // "" for none
    } cases[] = {
        {"OK without a selection chooses the root", [this] { ClickAt(Control(L"BtnOK")); }, IDOK, "root"},
        {"OK with a folder selected",
         [this] {
             ClickAt(Node("文档"), 60);
             ClickAt(Control(L"BtnOK"));
         },
         IDOK, docs},
        {"abort", [this] { ClickAt(Control(L"BtnAbort")); }, IDABORT, ""},
        {"close button", [this] { ClickAt(Control(L"BtnClose")); }, IDCLOSE, ""},
        {"Esc", [this] { ui.PressKey(m_window->GetHWND(), VK_ESCAPE); }, IDCLOSE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunModal(c.act), c.code);
        const CloudFolderPtr chosen = m_window->GetChosenFolder();
        const std::string expected = c.chosen == "root" ? m_drive->RootId() : c.chosen;
        EXPECT_EQ(chosen != nullptr ? chosen->GetResourceId() : "", expected);
        m_window.reset();
    }
}

TEST_F(FileMoveWndTest, WithoutACachedRootThereIsNothingToChooseAndNoOK) {
    m_drive->AddFolder(m_drive->RootId(), "文档");
    const UINT code = RunModal([&] {
        EXPECT_EQ(Tree().GetCount(), 0);
        EXPECT_FALSE(Control(L"BtnOK")->IsEnabled());
        ClickAt(Control(L"BtnOK"));  // no effect
        EXPECT_TRUE(IsWindow(m_window->GetHWND()));
        ClickAt(Control(L"BtnAbort"));
    });
    EXPECT_EQ(code, IDABORT);
    EXPECT_EQ(m_window->GetChosenFolder(), nullptr);
    EXPECT_TRUE(Listings().empty());
}

TEST_F(FileMoveWndTest, ClosingWhileAListingIsHeldDropsItsLateResult) {
    const std::string folder = m_drive->AddFolder(m_drive->RootId(), "慢");
    m_drive->AddFolder(folder, "里面");
    LoadRoot();
    // Shared with the route: the service's thread may still be leaving it when the test ends.
    auto gate = std::make_shared<managertest::Gate>();
    auto drive = m_drive;
    Service().SetRoute("POST", kListPath, [gate, drive](const RecordedRequest& request) {
        gate->Pass();
        const auto listing = drive->List(request.Pair("parent_id"), 1, 100, DriveOrder::kUpdateTime, true);
        Json::Value data(Json::objectValue);
        data["totalCount"] = static_cast<int>(listing->page.size());
        data["size"] = static_cast<int>(listing->page.size());
        data["crumbs"] = Json::Value(Json::arrayValue);
        data["data"] = Json::Value(Json::arrayValue);
        for (const DriveEntry& entry : listing->page) {
            data["data"].append(DriveResourceObject(entry));
        }
        return ServiceSuccess(data);
    });
    Open();
    ClickAt(Node("慢")->GetFolderButton());
    ASSERT_TRUE(gate->WaitForArrival());
    EXPECT_TRUE(m_window->IsListing());
    m_window.reset();

    // A chooser opened afterwards never gets the closed one's result.
    Open();
    gate->Open();
    m_manager.reset();  // the held listing ends and its result is dropped (LeakSanitizer: and freed)
    ui.PumpUntilIdle();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"0 我的云盘", "1 慢"}));
    EXPECT_FALSE(m_window->IsListing());
}

}  // namespace
