// The folder chooser of the move command as a real window, with real clicks: a folder's sub-folders come
// from the fake service when it is first expanded, and OK chooses the folder clicked. Its screenshot is
// docs/windows/filemove.png.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ClientGtkTest.h"
#include "Modules/CloudAPIModule.h"
#include "Modules/CloudTree.h"
#include "Modules/FolderHistory.h"
#include "client/CloudManager.h"
#include "client/ui/filemove/FileMoveWnd.h"
#include "tests/client_ui/CachedRootListing.h"
#include "tests/support/FakeDrive.h"
#include "tests/support/routes/DriveRoutes.h"

using namespace UiLib;

namespace client_gtk_test {
namespace {

// Every request to open a file is refused by returning false, so the engine can open nothing
// locally.
class NoFileOpener : public IFileOpener {
public:
    bool OpenWithDefaultApplication(const std::string&) override { return false; }
};

class FileMoveGtkTest : public ClientGtkTest {
protected:
    // The routes are added before the engine starts, and the global points at the engine only once
    // it runs.
    void SetUp() override {
        ClientGtkTest::SetUp();
        AddDriveRoutes(Service(), m_drive);
        m_manager->Start();
        g_pCloudManager = m_manager.get();
    }
    // The global is cleared before the engine is freed so it never points at a deleted object; the
    // cached root and folder history are reset so they do not carry over into other tests.
    void TearDown() override {
        g_pCloudManager = nullptr;
        m_manager.reset();
        ReplaceCachedRoot(nullptr);
        GetFolderHistory()->Clear();
        ClientGtkTest::TearDown();
    }
    // Lists the fake drive's root and caches it; the chooser is built from that cache.
    void LoadRoot() { ASSERT_NE(client_ui_test::ListAndCacheRoot(m_drive->RootId()), nullptr); }
    // Linear search of the tree's current rows for the first node with exactly this text; null
    // when none matches.
    static CTreeNodeUI* Node(CFileMoveWnd& chooser, const std::wstring& text) {
        for (int i = 0; i < chooser.GetTree()->GetCount(); ++i) {
            auto* node = static_cast<CTreeNodeUI*>(chooser.GetTree()->GetItemAt(i));
            if (node->GetItemText() == text) {
                return node;
            }
        }
        return nullptr;
    }

    // Both members are built with the fixture, so the drive exists when SetUp adds its routes.
    std::shared_ptr<FakeDrive> m_drive = std::make_shared<FakeDrive>();
    std::unique_ptr<CCloudManager> m_manager =
        std::make_unique<CCloudManager>(std::make_unique<NoFileOpener>());
};

TEST_F(FileMoveGtkTest, ExpandsAFolderAndChoosesItsSubFolder) {
    // The root gets three folders and one file; the chooser then shows 4 rows, and expanding 工作资料
    // with its two sub-folders makes 6.
    m_drive->AddFolder(m_drive->RootId(), "照片");
    const std::string work = m_drive->AddFolder(m_drive->RootId(), "工作资料");
    m_drive->AddFolder(m_drive->RootId(), "我的文档");
    m_drive->AddFile(m_drive->RootId(), "说明.txt", "x");
    m_drive->AddFolder(work, "2025 项目");
    const std::string reports = m_drive->AddFolder(work, "季度报告");
    LoadRoot();

    const auto chooser = std::make_unique<CFileMoveWnd>(GetCachedRoot());
    chooser->Create(0, L"FileMoveWnd", 0x96C80000, 0);
    chooser->CenterWindow();
    // The lambda runs while the chooser's modal loop runs; RunModal returns the code the chooser
    // closes with.
    const UINT code = RunModal(*chooser, [&] {
        ASSERT_TRUE(WaitUntilShown(chooser->GetHWND()));
        ASSERT_EQ(chooser->GetTree()->GetCount(), 4);
        CTreeNodeUI* workNode = Node(*chooser, L"工作资料");
        ASSERT_NE(workNode, nullptr);
        ClickOn(*chooser, workNode->GetFolderButton());
        // Both the 6 rows and the end of listing are awaited before the new rows are searched.
        ASSERT_TRUE(WaitFor([&] { return chooser->GetTree()->GetCount() == 6 && !chooser->IsListing(); }));
        CTreeNodeUI* reportsNode = Node(*chooser, L"季度报告");
        ASSERT_NE(reportsNode, nullptr);
        // A click needs the node's position, which stays empty until layout.
        ASSERT_TRUE(WaitFor([&] { return reportsNode->GetPos().GetWidth() > 0; }));  // laid out
        ClickOn(*chooser, reportsNode->GetItemButton());
        const int reportsIndex = chooser->GetTree()->GetItemIndex(reportsNode);
        ASSERT_TRUE(WaitFor([&] { return chooser->GetTree()->GetCurSel() == reportsIndex; }));
        KeepScreenshot(chooser->GetHWND(), "filemove.png");
        ClickOn(*chooser, L"BtnOK");
    });
    EXPECT_EQ(code, IDOK);
    ASSERT_NE(chooser->GetChosenFolder(), nullptr);
    EXPECT_EQ(chooser->GetChosenFolder()->GetResourceId(), reports);
}

}  // namespace
}  // namespace client_gtk_test
