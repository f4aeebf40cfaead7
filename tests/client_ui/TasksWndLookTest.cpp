// How the task window looks with a few realistic rows: the columns of the rows line up under their
// headings, each row's parts stay inside the row, and an empty list shows its note instead. With
// ORVANE_WINDOW_SHOTS set, the renders are written there (docs/windows/tasks.png is made this way).
#include <gtest/gtest.h>

#include <cstdlib>

#include "TasksWndTestBed.h"

using namespace client_ui_test;

namespace {

class TasksWndLookTest : public TasksWndTestBed {
protected:
    void Shoot(const std::string& name) {
        if (const char* folder = std::getenv("ORVANE_WINDOW_SHOTS")) {
            ASSERT_TRUE(ui.RenderToPng(m_hwnd, std::string(folder) + "/" + name));
        }
    }
    // Rows as a user sees them mid-way: running, paused, failed and waiting.
    void AddRealisticRows() {
        constexpr std::uint64_t MiB = 1024 * 1024;
        const std::uint32_t film = AddDownload("2024 春节联欢晚会 高清完整版.mp4", 1536 * MiB);
        const std::uint32_t photos = AddUpload("家庭照片备份 2023.zip", 380 * MiB);
        const std::uint32_t report = AddDownload("季度报告-最终版.pdf", 3 * MiB);
        const std::uint32_t setup = AddDownload("orvane-setup.deb", 42 * MiB);
        m_engine.Task(film).reported = 600 * MiB;  // resumed from an earlier run
        m_engine.Task(photos).reported = 100 * MiB;
        for (std::uint64_t second = 1; second <= 8; ++second) {
            m_engine.Set(film, TDS_RUNNING, 1536 * MiB, 600 * MiB + second * 2600 * 1024);
            m_engine.Set(photos, TDS_RUNNING, 380 * MiB, 100 * MiB + second * 900 * 1024);
            Poll();
        }
        Click(Part(RunningRow(1), L"BtnPause"));
        m_engine.Set(photos, TDS_PAUSED, 380 * MiB, 100 * MiB + 8 * 900 * 1024);
        m_engine.Set(report, TDS_FAILED, 3 * MiB, 0);
        m_engine.Task(report).text = "下载地址已失效";
        m_engine.Set(setup, TDS_WAITING, 42 * MiB, 0);
        Running().AddFinishedItem({"/home/user/下载/", "会议纪要.docx", 48 * 1024, TT_DOWNLOAD});
        Running().AddFinishedItem({"/home/user/图片/", "旅行-001.jpg", 2 * MiB + 1234, TT_UPLOAD});
        Poll();
        ui.PumpUntilIdle();
    }
};

TEST_F(TasksWndLookTest, RowsLineUpUnderTheHeadingsAndStayInside) {
    AddRealisticRows();
    Shoot("tasks.png");
    UiLib::CControlUI* list = Running().GetList();
    for (int i = 0; i < Running().GetCount(); ++i) {
        CTaskListItem& row = RunningRow(i);
        SCOPED_TRACE(i);
        const UiLib::RECT rowRect = row.GetPos();
        EXPECT_EQ(rowRect.GetHeight(), 56);
        for (const wchar_t* part : {L"TxtFileName", L"TxtFileSize", L"ProgressBar", L"BtnCancel"}) {
            const UiLib::RECT rc = Part(row, part)->GetPos();
            EXPECT_GE(rc.top, rowRect.top) << UiLib::WideToUtf8(part);
            EXPECT_LE(rc.bottom, rowRect.bottom) << UiLib::WideToUtf8(part);
            EXPECT_LE(rc.right, list->GetPos().right) << UiLib::WideToUtf8(part);
        }
    }
    // The headings are the labels of the column header strip, in order.
    const wchar_t* parts[] = {L"TxtFileName", L"TxtFileSize", L"ProgressBar"};
    auto* header = dynamic_cast<UiLib::CContainerUI*>(Control(L"TaskColumns"));
    ASSERT_NE(header, nullptr);
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(header->GetItemAt(column)->GetPos().left, Part(RunningRow(0), parts[column])->GetPos().left)
            << UiLib::WideToUtf8(parts[column]);
    }
    Click(Control(L"BtnDone"));
    Shoot("tasks-finished.png");
    EXPECT_EQ(Part(FinishedRow(0), L"TxtFileSize")->GetPos().left, header->GetItemAt(1)->GetPos().left);
}

TEST_F(TasksWndLookTest, EmptyListsShowTheirNote) {
    Shoot("tasks-empty.png");
    EXPECT_TRUE(Shows(Control(L"LblDoingEmpty")));
    EXPECT_FALSE(Shows(Control(L"TaskList_Doing")));
    AddDownload("a.txt", 1);
    EXPECT_FALSE(Shows(Control(L"LblDoingEmpty")));
    EXPECT_TRUE(Shows(Control(L"TaskList_Doing")));
}

}  // namespace
