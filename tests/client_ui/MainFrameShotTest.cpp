// The main window with a folder a user would see (Chinese names, folders and files, a selection, sorted
// by name) and its top menu open. With ORVANE_WINDOW_SHOTS=<folder> they are written there as main.png
// and topmenu.png (docs/windows/ holds them).
#include <gtest/gtest.h>

#include <cstdlib>

#include "MainFrameCommandTestBed.h"
#include "uilib/window/MenuWnd.h"

namespace {

using main_frame_command_test::MainFrameCommandTest;

void Keep(UiLib::CHeadlessBackend& ui, HWND hwnd, const char* name) {
    if (const char* folder = std::getenv("ORVANE_WINDOW_SHOTS")) {
        EXPECT_TRUE(ui.RenderToPng(hwnd, std::string(folder) + "/" + name));
    }
}

TEST_F(MainFrameCommandTest, TheMainWindowWithAFolderAndItsTopMenu) {
    m_drive->AddFolder(m_drive->RootId(), "工作资料");
    m_drive->AddFile(m_drive->RootId(), "年度总结.docx", std::string(48 * 1024, 'd'));
    m_drive->AddFile(m_drive->RootId(), "旅行照片.zip", std::string(300 * 1024, 'z'));
    m_drive->AddFile(m_drive->RootId(), "readme.txt", "read me");
    Open();
    ClickControl(L"ListName");
    Select({"年度总结.docx"});
    ASSERT_TRUE(PumpUntil([&] { return Control(L"TxtTotalItem")->GetText() == L"当前选中1项"; }));
    EXPECT_EQ(View().GetCount(), 6);
    Keep(ui, Window(), "main.png");

    ClickControl(L"BtnMenu");
    auto* menu = dynamic_cast<UiLib::CMenuWnd*>(UiLib::FindWindowObject(UiLib::GetFocus()));
    ASSERT_NE(menu, nullptr);
    for (const wchar_t* item : {L"0", L"1", L"2", L"3"}) {
        UiLib::CControlUI* entry = menu->GetPaintManager().FindControl(item);
        ASSERT_NE(entry, nullptr) << item;
        EXPECT_TRUE(entry->IsEnabled());
    }
    Keep(ui, menu->GetHWND(), "topmenu.png");
    ui.PressKey(menu->GetHWND(), UiLib::VK_ESCAPE);
    ui.PumpUntilIdle();
    EXPECT_TRUE(webPages.empty());
}

}  // namespace
