// The main window's move command against the fake service: the folder chooser runs over the main window
// on the cached root without the selected folders, and after OK the selection moves into the chosen
// folder; a dismissed chooser moves nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MainFrameFixture.h"
#include "client/ui/filemove/FileMoveWnd.h"

using namespace UiLib;

namespace {

class MoveCommandTest : public client_ui_test::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        m_target = m_drive->AddFolder(m_drive->RootId(), "目标");
        m_folder = m_drive->AddFolder(m_drive->RootId(), "要移动的文件夹");
        m_file = m_drive->AddFile(m_drive->RootId(), "报告.pdf", "pdf");
        Open();
        ASSERT_TRUE(PumpUntil([&] { return View().GetCount() == 3; }));
    }

    // Runs the move command; act gets the chooser inside its loop.
    void Move(const std::function<void(CFileMoveWnd&)>& act) {
        PostTask([this, act] {
            ui.PumpUntilIdle();
            auto* chooser = dynamic_cast<CFileMoveWnd*>(FindWindowObject(GetTopLevel(GetFocus())));
            ASSERT_NE(chooser, nullptr) << "no chooser has the focus";
            act(*chooser);
        });
        Frame().OnMoveClick();
    }
    void ClickIn(CFileMoveWnd& chooser, CControlUI* control, int dx = 0) {
        ClickAt(chooser.GetHWND(), control, dx);
        ui.PumpUntilIdle();
    }
    static std::vector<std::wstring> NodeTexts(CFileMoveWnd& chooser) {
        std::vector<std::wstring> texts;
        for (int i = 0; i < chooser.GetTree()->GetCount(); ++i) {
            texts.push_back(static_cast<CTreeNodeUI*>(chooser.GetTree()->GetItemAt(i))->GetItemText());
        }
        return texts;
    }
    std::string ParentOf(const std::string& id) { return m_drive->Find(id)->parentId; }

    std::string m_target, m_folder, m_file;
};

TEST_F(MoveCommandTest, TheSelectionMovesIntoTheChosenFolder) {
    Select({"报告.pdf"});
    Move([&](CFileMoveWnd& chooser) {
        ASSERT_EQ(NodeTexts(chooser), (std::vector<std::wstring>{L"我的云盘", L"要移动的文件夹", L"目标"}));
        ClickIn(chooser, chooser.GetTree()->GetItemAt(2), 60);
        ClickIn(chooser, chooser.GetPaintManager().FindControl(L"BtnOK"));
    });
    ASSERT_TRUE(PumpUntil([&] { return ParentOf(m_file) == m_target; }));
    ASSERT_TRUE(PumpUntil([&] { return View().GetCount() == 2; }));
}

TEST_F(MoveCommandTest, TheSelectedFolderIsNotOfferedAndADismissedChooserMovesNothing) {
    Select({"要移动的文件夹"});
    Move([&](CFileMoveWnd& chooser) {
        EXPECT_EQ(NodeTexts(chooser), (std::vector<std::wstring>{L"我的云盘", L"目标"}));
        ClickIn(chooser, chooser.GetPaintManager().FindControl(L"BtnAbort"));
    });
    ui.PumpUntilIdle();
    EXPECT_TRUE(Service().RequestsTo("/fs/remove").empty());
    EXPECT_EQ(ParentOf(m_folder), m_drive->RootId());
}

}  // namespace
