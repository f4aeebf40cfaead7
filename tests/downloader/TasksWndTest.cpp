// The task window and its rows on the headless backend, with downloads from a real nginx through the
// shell's own engine.
#include "downloader/DLTasksWnd.h"

#include <sys/stat.h>

#include "downloader/DownloadDealer.h"
#include "engine/TotalTaskManager.h"
#include "engine/access/TotalTaskManagerAccess.h"
#include "platform/FileUtil.h"
#include "tests/downloader/ShellTestBed.h"

namespace {

// Adds row access for the task window's list: a row's controls are found by name within the row,
// so each row's labels, bar and button can be read separately.
class TasksWndTest : public shelltest::ShellTestBed {
protected:
    // The cast yields null when the item at that index is not a task row.
    static CDLTaskListItem* Row(CDLTasksWnd* window, int index) {
        return dynamic_cast<CDLTaskListItem*>(window->GetTaskList()->GetItemAt(index));
    }
    static UiLib::CControlUI* RowControl(CDLTaskListItem* row, const wchar_t* name) {
        return row->GetManager()->FindSubControlByName(row, name);
    }
    static std::wstring RowText(CDLTaskListItem* row, const wchar_t* name) {
        return RowControl(row, name)->GetText();
    }
    static std::uint32_t ProcessColour(CDLTaskListItem* row) {
        return dynamic_cast<UiLib::CLabelUI*>(RowControl(row, L"TxtProcess"))->GetTextColor();
    }
    static int BarValue(CDLTaskListItem* row) {
        return dynamic_cast<UiLib::CProgressUI*>(RowControl(row, L"ProgressBar"))->GetValue();
    }
    // Polls the rows once a second of the window's clock until done() holds.
    bool PollUntil(const std::function<bool()>& done) {
        return PumpUntil([&] {
            m_ui->AdvanceClock(CDLTasksWnd::kRefreshMs);
            return done();
        });
    }
    // Fills the task details as an answered pre-request would, with status 200. The folder gets a
    // trailing slash.
    stNewTaskInfo Info(const std::string& address, const std::string& name, std::uint64_t size) {
        stNewTaskInfo info;
        info.address = address;
        info.folder = m_files.Path() + "/";
        info.fileName = name;
        info.fileSize = size;
        info.httpStatus = 200;
        return info;
    }
    // Each byte depends on its position, and the pattern shifts every 251 bytes, so a lost,
    // repeated or moved block changes the file; e.g. at = 251 gives 32882 & 0xFF = 114.
    static std::string Content(std::size_t length) {
        std::string bytes(length, '\0');
        for (std::size_t at = 0; at < length; ++at) {
            bytes[at] = static_cast<char>((at * 131 + at / 251) & 0xFF);
        }
        return bytes;
    }
};

// 100 * 1024 bytes shows as "100.00KB" in the dialog and the row. The step is registered before
// DealTask, and the task window is looked up as soon as DealTask returns.
TEST_F(TasksWndTest, AConfirmedDownloadRunsToAGreenRowAndTheFileArrivesWhole) {
    const std::string bytes = Content(100 * 1024);
    const std::string address = ServeOnNginx("whole.bin", bytes);
    CDonwloadDealer dealer;
    WhenDialogAnswered([&](HWND dialog) {
        EXPECT_EQ(TextOf(dialog, L"TxtFileSize"), L"大小: 100.00KB");
        ClickControl(dialog, L"BtnOK");
    });
    dealer.DealTask(UiLib::Utf8ToWide(shelltest::EncodeRequest(address, m_files / "downloads", "whole.bin")));

    auto* window = dynamic_cast<CDLTasksWnd*>(UiLib::FindWindowObject(dealer.GetTaskWindow()));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetWindowText(), L"下载管理器");
    ASSERT_EQ(window->GetTaskList()->GetCount(), 1);
    CDLTaskListItem* row = Row(window, 0);
    EXPECT_EQ(RowText(row, L"TxtFileName"), L"whole.bin");
    EXPECT_EQ(RowText(row, L"TxtFileSize"), L"100.00KB");
    // Once finished, the bar reads 0 and the button is hidden, matching the finished case of
    // DescribeTaskRow.
    ASSERT_TRUE(PollUntil([&] { return RowText(row, L"TxtProcess") == L"下载完成"; }));
    EXPECT_EQ(ProcessColour(row), 0xFF55C43Fu);
    EXPECT_EQ(BarValue(row), 0);
    EXPECT_FALSE(RowControl(row, L"BtnOpt")->IsVisible());
    EXPECT_EQ(RowText(row, L"TxtFileSize"), L"100.00KB");
    EXPECT_EQ(testsupport::FileContents(m_files / "downloads/whole.bin"), bytes);
}

// The "/slow/" route keeps the download running long enough to see a percent and to cancel it
// midway.
TEST_F(TasksWndTest, ARunningRowShowsItsPercentAndCancelRemovesItKeepingThePartialFile) {
    const std::string bytes = Content(64 * 1024);
    const std::string address = ServeOnNginx("slow.bin", bytes, "/slow/");
    CDLTasksWnd* window = CDLTasksWnd::CreateAndShow();
    ASSERT_NE(window, nullptr);
    window->GetTaskList()->AddTask(Info(address, "slow.bin", bytes.size()));
    ASSERT_EQ(window->GetTaskList()->GetCount(), 1);
    CDLTaskListItem* row = Row(window, 0);
    // Before the first poll the row shows "0%", a text different from the polled "0.00%".
    EXPECT_EQ(RowText(row, L"TxtProcess"), L"0%");
    const std::uint32_t id = row->GetTaskId();
    ASSERT_TRUE(PollUntil([&] {
        std::wstring text = RowText(row, L"TxtProcess");
        return text.back() == L'%' && text != L"0.00%" && text != L"0%";
    }));
    const std::wstring text = RowText(row, L"TxtProcess");
    const double percent = std::stod(text.substr(0, text.size() - 1));
    // E.g. "37.50%" has size 6 with '.' at 2, leaving 4 characters: two decimals and "%".
    EXPECT_EQ(text.size() - text.find(L'.'), 4u) << UiLib::WideToUtf8(text);  // two decimals and "%"
    // The bar takes the percent cut to a whole number, e.g. 37.50 gives 37.
    EXPECT_EQ(BarValue(row), static_cast<int>(percent));
    EXPECT_EQ(ProcessColour(row), 0xFF373737u);
    EXPECT_TRUE(RowControl(row, L"BtnOpt")->IsVisible());

    // The row goes from the list at once, but the engine drops the task later, so its state is
    // pumped for until TDS_NONE.
    ClickControl(*window, L"BtnOpt");
    EXPECT_EQ(window->GetTaskList()->GetCount(), 0);
    std::uint32_t errCode = 0;
    std::string status;
    EXPECT_TRUE(
        PumpUntil([&] { return GetTotalTaskManager()->GetTaskState(id, errCode, status) == TDS_NONE; }));
    struct stat partial {};
    EXPECT_EQ(stat((m_files / "slow.bin.tmp").c_str(), &partial), 0);  // added with keepTempFile
    EXPECT_FALSE(IsRegularFile(m_files / "slow.bin"));
}

TEST_F(TasksWndTest, AFailedDownloadTurnsItsRowRedWithoutAButton) {
    // The address names a file nginx does not have; the present file is written only so that nginx
    // is running.
    const std::string missing = ServeOnNginx("present.bin", "x") + ".missing";
    CDLTasksWnd* window = CDLTasksWnd::CreateAndShow();
    ASSERT_NE(window, nullptr);
    window->GetTaskList()->AddTask(Info(missing, "missing.bin", 1000));
    CDLTaskListItem* row = Row(window, 0);
    ASSERT_TRUE(PollUntil([&] { return RowText(row, L"TxtProcess") == L"下载失败"; }));
    EXPECT_EQ(ProcessColour(row), 0xFFEA393Au);
    EXPECT_FALSE(RowControl(row, L"BtnOpt")->IsVisible());
}

TEST_F(TasksWndTest, TheSameDownloadAddedTwiceGetsOneRowAndOneTask) {
    const std::string bytes = Content(64 * 1024);
    const std::string address = ServeOnNginx("twice.bin", bytes, "/slow/");
    CDLTasksWnd* window = CDLTasksWnd::CreateAndShow();
    ASSERT_NE(window, nullptr);
    window->GetTaskList()->AddTask(Info(address, "twice.bin", bytes.size()));
    window->GetTaskList()->AddTask(Info(address, "twice.bin", bytes.size()));
    // Rows are told apart by address, so a different name for the same address adds nothing
    // either.
    window->GetTaskList()->AddTask(Info(address, "other-name.bin", bytes.size()));  // the same address
    EXPECT_EQ(window->GetTaskList()->GetCount(), 1);
    // Cancelling the one task keeps the engine from going on downloading after the test.
    GetTotalTaskManager()->CancelTask(Row(window, 0)->GetTaskId());
}

TEST_F(TasksWndTest, ClosingTheWindowEndsTheMessageLoop) {
    CDLTasksWnd* window = CDLTasksWnd::CreateAndShow();
    ASSERT_NE(window, nullptr);
    const HWND hwnd = window->GetHWND();
    m_ui->PumpUntilIdle();
    ClickControl(hwnd, L"SysCloseBtn");
    // The close button destroys the window at once.
    EXPECT_FALSE(::IsWindow(hwnd));
    // PumpPendingMessages returns false on meeting the quit message the close posted.
    EXPECT_FALSE(UiLib::PumpPendingMessages());  // the quit message
}

}  // namespace
