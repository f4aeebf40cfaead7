// One poll of a running row: what it shows for each engine state, its speed over several polls, a task
// the engine no longer knows, and that only the refresh timer polls.
#include <gtest/gtest.h>

#include "TasksWndTestBed.h"
#include "client/ui/tasks/TaskRowTexts.h"
#include "client/ui/tasks/TransferTexts.h"

using namespace client_ui_test;

namespace {

class TaskRowPollTest : public TasksWndTestBed {};

// Each case starts one fresh row of its kind, sets the engine's state, sizes, error code and text,
// polls once and checks the bar's label, colour and value and which of pause and resume is shown.
TEST_F(TaskRowPollTest, EachStateShowsItsTextColourAndButtons) {
    const struct {
        const char* what;
        int kind;
        _TASKDOWNLOADSTATE state;
        std::uint32_t errCode;
        const char* text;
        std::uint64_t total, completed;
        const wchar_t* label;
        std::uint32_t colour;
        int value;        // -1: left as it was (0)
        bool pauseShown;  // BtnPause shown (BtnResume is the other one)
    } cases[] = {
        {"failed with its text", TT_DOWNLOAD, TDS_FAILED, 28, "连接超时", 100, 10, L"连接超时",
         kColourFailure, 0, false},
        {"failed without text", TT_DOWNLOAD, TDS_FAILED, 5, "", 100, 10, kTextRequestFailed, kColourFailure,
         0, false},
        {"upload token refused", TT_UPLOAD, TDS_FAILED, ERRCODE_TOKEN_INVALID, "token invalid", 100, 0,
         kTextRequestTimedOut, kColourFailure, 0, false},
        {"waiting", TT_DOWNLOAD, TDS_WAITING, 0, "", 100, 0, kTextWaiting, kColourWaiting, 0, true},
        {"upload paused", TT_UPLOAD, TDS_PAUSED, 0, "", 100, 40, kTextUploadPaused, kColourWaiting, 0, true},
        {"download paused", TT_DOWNLOAD, TDS_PAUSED, 0, "", 100, 40, kTextDownloadPaused, kColourWaiting, 0,
         true},
        {"running", TT_DOWNLOAD, TDS_RUNNING, 0, "", 1000, 999, L"99.90% (249B/s )", kColourProgress, 99,
         true},
        {"running, total unknown", TT_DOWNLOAD, TDS_RUNNING, 0, "", 0, 1536, L"1.50KB (384B/s )",
         kColourProgress, 0, true},
        {"more than the total", TT_DOWNLOAD, TDS_RUNNING, 0, "", 1000, 1200, L"100.00% (300B/s )",
         kColourProgress, 100, true},
        {"upload content accepted", TT_UPLOAD, TDS_PRESUCCESS, 0, "", 4096, 4096, kTextAwaitingServer,
         kColourProgress, 100, true},
    };
    // Worked cases: 999 of 1000 reads 99.90% with bar value 99, the integer part; 1200 of 1000 is
    // held at 100.00% and 100; a total of 0 shows the 1536 bytes that arrived as 1.50KB and leaves
    // the value at 0. An upload failing with ERRCODE_TOKEN_INVALID shows kTextRequestTimedOut
    // whatever its text, while a download with empty text falls back to kTextRequestFailed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's row, so RunningRow(0) is this case's.
        Running().CancelAll();
        const std::uint32_t id = c.kind == TT_UPLOAD ? AddUpload("a.bin", 100) : AddDownload("a.bin", 100);
        // Set changes only the state and sizes, so the kind, error code and text are written
        // directly on the task.
        m_engine.Task(id).kind = c.kind;
        m_engine.Set(id, c.state, c.total, c.completed);
        m_engine.Task(id).errCode = c.errCode;
        m_engine.Task(id).text = c.text;
        Poll();
        ASSERT_EQ(Running().GetCount(), 1);
        CTaskListItem& row = RunningRow(0);
        EXPECT_EQ(Bar(row).GetText(), c.label);
        EXPECT_EQ(Bar(row).GetTextColor(), c.colour);
        EXPECT_EQ(Bar(row).GetValue(), c.value);
        EXPECT_EQ(Shows(Part(row, L"BtnPause")), c.pauseShown);
        // Exactly one of the two buttons is shown in each of these states.
        EXPECT_EQ(Shows(Part(row, L"BtnResume")), !c.pauseShown);
        // Content of unknown length is as large as what arrived.
        EXPECT_EQ(Part(row, L"TxtFileSize")->GetText(), FormatSizeText(c.total != 0 ? c.total : c.completed));
    }
}

TEST_F(TaskRowPollTest, SpeedFollowsThePollsAndSurvivesARestart) {
    const std::uint32_t id = AddDownload("film.mkv", 100 * 1024 * 1024);
    const struct {
        std::uint64_t completed;
        const wchar_t* label;
    } polls[] = {
        {4 * 1024 * 1024, L"4.00% (1.00MB/s)"},
        {8 * 1024 * 1024, L"8.00% (1.75MB/s)"},
        {512 * 1024, L"0.50% (1.31MB/s)"},  // the server ignored the range: started again from 0
        {1536 * 1024, L"1.50% (1.23MB/s)"},
    };
    // Each label gives the percentage of the 100 MB total and the speed the row keeps across
    // polls; the third poll drops back to 512 KB, which reads 0.50%, and the row must still show a
    // speed rather than fail on the smaller count.
    for (const auto& poll : polls) {
        m_engine.Set(id, TDS_RUNNING, 100 * 1024 * 1024, poll.completed);
        Poll();
        EXPECT_EQ(Bar(RunningRow(0)).GetText(), poll.label);
    }
}

TEST_F(TaskRowPollTest, ATaskTheEngineNoLongerKnowsEndsAsFailed) {
    const std::uint32_t id = AddDownload("gone.zip", 2048);
    m_engine.Set(id, TDS_RUNNING, 2048, 1024);
    Poll();
    // Once forgotten, the task makes GetTaskState answer TDS_NONE and the size query fail.
    m_engine.Forget(id);
    // Several polls after the loss must leave the row failed, with the failure text and colour.
    for (int i = 0; i < 3; ++i) {
        Poll();
    }
    CTaskListItem& row = RunningRow(0);
    EXPECT_EQ(row.GetState(), TDS_FAILED);
    EXPECT_EQ(Bar(row).GetText(), kTextRequestFailed);
    EXPECT_EQ(Bar(row).GetTextColor(), kColourFailure);
    EXPECT_FALSE(Shows(Part(row, L"BtnPause")));
    EXPECT_FALSE(Shows(Part(row, L"BtnResume"))) << "nothing left to resume";
    // Only cancel remains, to remove the row.
    EXPECT_TRUE(Shows(Part(row, L"BtnCancel")));

    m_engine.refuseAdds = true;  // an engine that adds nothing answers id 0
    // With id 0 the row has no task, and its first poll marks it failed.
    AddDownload("never.zip", 10);
    Poll();
    EXPECT_EQ(RunningRow(1).GetState(), TDS_FAILED);
}

TEST_F(TaskRowPollTest, OnlyTheRefreshTimerPolls) {
    AddDownload("notes.txt", 100);
    Poll();
    // stateQueries counts every GetTaskState call, so any extra poll would show up as a larger
    // count.
    const int afterOnePoll = m_engine.stateQueries;
    // Hovering over the file name arms the toolkit's tooltip timer, which also arrives as WM_TIMER.
    UiLib::CControlUI* name = Part(RunningRow(0), L"TxtFileName");
    const UiLib::RECT rc = name->GetPos();
    ui.MouseMove(m_hwnd, rc.left + 5, (rc.top + rc.bottom) / 2);
    // One millisecond short of the refresh interval, the tooltip timer has fired and shown the
    // file name, yet no state has been queried.
    ui.AdvanceClock(CTasksWnd::kRefreshIntervalMs - 1);
    EXPECT_EQ(ui.GetToolTip(m_hwnd).text, L"notes.txt") << "the hover timer ran";
    EXPECT_EQ(m_engine.stateQueries, afterOnePoll);
    ui.AdvanceClock(1);
    // The final millisecond brings the refresh timer, which polls the row exactly once.
    EXPECT_EQ(m_engine.stateQueries, afterOnePoll + 1);
}

}  // namespace
