// The task window: the all-buttons, cancel-all with its question, clear-all, the tabs, the captions and
// the main window's running count, and closing that only hides while the polls go on.
#include <gtest/gtest.h>

#include <functional>

#include "TasksWndTestBed.h"
#include "client/ui/msgbox/MsgWnd.h"

using namespace client_ui_test;

namespace {

class TasksWndTest : public TasksWndTestBed {
protected:
    // Answers the cancel-all question with the code and records that it was asked.
    void AnswerBoxesWith(int code) {
        // Keeps whatever runner was installed before, so the destructor can put it back. The
        // lambda captures this, so every box raised while the fixture lives is recorded in
        // m_asked.
        m_previousRunner = SetMsgWndRunner([this, code](const MsgWndRequest& request) {
            m_asked.push_back(request);
            return code;
        });
        // Tells the destructor there is a runner to restore. Tests that never answer boxes leave
        // the global runner as they found it.
        m_answering = true;
    }
    ~TasksWndTest() override {
        if (m_answering) {
            SetMsgWndRunner(m_previousRunner);
        }
    }
    // Visibility of BtnPauseAll, BtnResumeAll, BtnCancelAll and BtnClearAll, in that order. The
    // defaulted == lets one EXPECT_EQ check all four at once.
    struct AllButtons {
        bool pause, resume, cancel, clear;
        bool operator==(const AllButtons&) const = default;
    };
    // Shows counts a control missing from the window as hidden, so a name the skin lacks reads as
    // false rather than dereferencing null.
    AllButtons Shown() {
        return {Shows(Control(L"BtnPauseAll")), Shows(Control(L"BtnResumeAll")),
                Shows(Control(L"BtnCancelAll")), Shows(Control(L"BtnClearAll"))};
    }

    std::vector<MsgWndRequest> m_asked;
    MsgWndRunner m_previousRunner;
    bool m_answering = false;
};

TEST_F(TasksWndTest, AllButtonsOnAnEmptyRunningListChangeNothing) {
    // The answer is yes, so a question would let cancel-all go ahead. An empty m_asked therefore
    // shows that no question was asked at all.
    AnswerBoxesWith(UiLib::IDYES);
    const AllButtons before = Shown();
    for (const wchar_t* name : {L"BtnPauseAll", L"BtnCancelAll"}) {
        Click(Control(name));
    }
    EXPECT_EQ(Shown(), before);
    EXPECT_TRUE(m_asked.empty()) << "cancel-all asks nothing when there is nothing to cancel";
    EXPECT_EQ(m_owner.clearedAll, 0);
    EXPECT_TRUE(m_engine.calls.empty());
}

TEST_F(TasksWndTest, PauseAllAndResumeAllSwapTheButtonsAndSteerEveryRow) {
    AddDownload("a", 100);
    AddUpload("b", 100);
    // The test takes the engine ids to be 1 and 2, in the order the tasks were added.
    for (const std::uint32_t id : {1u, 2u}) {
        m_engine.Set(id, TDS_RUNNING, 100, 10);
    }
    Poll();
    Click(Control(L"BtnPauseAll"));
    // Pause-all pauses each row in row order. Afterwards resume replaces pause, and cancel stays
    // shown.
    EXPECT_EQ(m_engine.calls, (std::vector<std::string>{"pause:1", "pause:2"}));
    EXPECT_EQ(Shown(), (AllButtons{false, true, true, false}));
    EXPECT_TRUE(Shows(Part(RunningRow(1), L"BtnResume")));

    Click(Control(L"BtnResumeAll"));
    EXPECT_EQ(m_engine.calls, (std::vector<std::string>{"pause:1", "pause:2", "continue:1", "continue:2"}));
    EXPECT_EQ(Shown(), (AllButtons{true, false, true, false}));
}

TEST_F(TasksWndTest, CancelAllAsksFirstAndOnlyYesCancelsTheRunningRows) {
    // Added through the running list, this row ends up in the finished list. Cancel-all must leave
    // it there.
    Running().AddFinishedItem({"/downloads/", "kept.txt", 1, TT_DOWNLOAD});
    AddDownload("a", 100);
    AddUpload("b", 100);
    Click(Control(L"BtnPauseAll"));

    // With a no, the question is asked exactly once, using the MWCancelTasks.xml skin and the task
    // window as parent. No row and no engine task is touched.
    AnswerBoxesWith(UiLib::IDNO);
    Click(Control(L"BtnCancelAll"));
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].skinFile, L"MWCancelTasks.xml");
    EXPECT_EQ(m_asked[0].parent, m_hwnd);
    EXPECT_EQ(Running().GetCount(), 2);
    EXPECT_EQ(m_engine.calls, (std::vector<std::string>{"pause:1", "pause:2"}));

    // The old runner goes back first. Otherwise the second AnswerBoxesWith would save the
    // no-answering lambda as m_previousRunner, and the destructor would restore that instead of
    // the original.
    SetMsgWndRunner(m_previousRunner);
    AnswerBoxesWith(UiLib::IDYES);
    Click(Control(L"BtnCancelAll"));
    ui.PumpUntilIdle();
    EXPECT_EQ(Running().GetCount(), 0);
    EXPECT_EQ(m_engine.calls, (std::vector<std::string>{"pause:1", "pause:2", "cancel:1", "cancel:2"}));
    EXPECT_EQ(m_owner.clearedAll, 1);
    EXPECT_EQ(Finished().GetCount(), 1) << "finished rows stay";
    // With the rows gone, the paused state goes too, so pause shows again rather than resume.
    EXPECT_EQ(Shown(), (AllButtons{true, false, true, false})) << "nothing is paused any more";
    EXPECT_EQ(m_owner.runningCounts.back(), 0);
    EXPECT_TRUE(Shows(Control(L"LblDoingEmpty")));
}

TEST_F(TasksWndTest, ClearAllEmptiesOnlyTheFinishedList) {
    AddDownload("running", 100);
    Running().AddFinishedItem({"/downloads/", "one", 1, TT_DOWNLOAD});
    Running().AddFinishedItem({"/downloads/", "two", 2, TT_UPLOAD});
    Click(Control(L"BtnDone"));
    // Clear-all works on the finished page only. It makes no engine call and sets the caption's
    // count to 0.
    Click(Control(L"BtnClearAll"));
    ui.PumpUntilIdle();
    EXPECT_EQ(Finished().GetCount(), 0);
    EXPECT_EQ(Running().GetCount(), 1);
    EXPECT_EQ(Control(L"BtnDone")->GetText(), L"已完成的任务（0）");
    EXPECT_TRUE(Shows(Control(L"LblDoneEmpty")));
    EXPECT_TRUE(m_engine.calls.empty());
}

TEST_F(TasksWndTest, TabsShowTheirListAndTheirButtons) {
    auto* tab = dynamic_cast<UiLib::CTabLayoutUI*>(Control(L"Tab"));
    EXPECT_EQ(tab->GetCurSel(), 0);
    AddDownload("a", 100);
    Click(Control(L"BtnPauseAll"));

    Click(Control(L"BtnDone"));
    EXPECT_EQ(tab->GetCurSel(), 1);
    // On the finished page only clear-all is shown. The running list's buttons hide even though a
    // paused row exists.
    EXPECT_EQ(Shown(), (AllButtons{false, false, false, true}));
    // Rows go on changing on the page out of view, and the finished page shows what arrives.
    m_engine.Forget(1);
    Running().AddFinishedItem({"/downloads/", "arrived.txt", 1, TT_DOWNLOAD});
    ui.PumpUntilIdle();
    EXPECT_TRUE(Shows(Control(L"TaskList_Done")));
    EXPECT_FALSE(Shows(Control(L"LblDoneEmpty")));
    Poll();

    Click(Control(L"BtnDoing"));
    EXPECT_EQ(tab->GetCurSel(), 0);
    // Coming back, the all-buttons still show the paused state, while the ended row offers neither
    // pause nor resume.
    EXPECT_EQ(Shown(), (AllButtons{false, true, true, false})) << "all rows were paused";
    EXPECT_FALSE(Shows(Part(RunningRow(0), L"BtnResume"))) << "the row ended while out of view";
    EXPECT_FALSE(Shows(Part(RunningRow(0), L"BtnPause")));
}

TEST_F(TasksWndTest, CancelAllTasksEmptiesBothListsAndAnInstantUploadIsAFinishedRow) {
    // An upload that needs no transfer goes straight into the finished list as an upload, keeping
    // its folder.
    m_wnd->AddFinishedUpload("instant.bin", "/home/user/", 4096);
    ASSERT_EQ(Finished().GetCount(), 1);
    EXPECT_EQ(FinishedRow(0).GetFinishedInfo().kind, TT_UPLOAD);
    EXPECT_EQ(FinishedRow(0).GetFinishedInfo().folder, "/home/user/");
    EXPECT_EQ(Control(L"BtnDone")->GetText(), L"已完成的任务（1）");

    AddDownload("a", 100);
    // CancelAllTasks empties both lists. It calls the engine only for the running task.
    m_wnd->CancelAllTasks();
    ui.PumpUntilIdle();
    EXPECT_EQ(Running().GetCount(), 0);
    EXPECT_EQ(Finished().GetCount(), 0);
    EXPECT_EQ(m_engine.calls, std::vector<std::string>{"cancel:1"});
}

TEST_F(TasksWndTest, ClosingOnlyHidesAndThePollsGoOn) {
    const std::uint32_t id = AddDownload("big.iso", 1000);
    const struct {
        const char* what;
        std::function<void()> close;
    } closers[] = {
        {"close button", [&] { Click(Control(L"SysCloseBtn")); }},
        {"Esc", [&] { ui.PressKey(m_hwnd, UiLib::VK_ESCAPE); }},
        {"system close", [&] { m_wnd->SendMessage(UiLib::WM_SYSCOMMAND, UiLib::SC_CLOSE, 0); }},
    };
    // The window is shown again before each closer, so every closer is checked against a visible
    // window. Each one must hide it and leave it alive.
    for (const auto& closer : closers) {
        SCOPED_TRACE(closer.what);
        m_wnd->ShowWindow(true);
        ui.PumpUntilIdle();
        closer.close();
        ui.PumpUntilIdle();
        EXPECT_TRUE(IsWindow(m_hwnd));
        EXPECT_FALSE(m_wnd->IsVisible());
    }
    ui.PressKey(m_hwnd, UiLib::VK_RETURN);  // Enter does nothing
    EXPECT_TRUE(IsWindow(m_hwnd));

    m_engine.Set(id, TDS_RUNNING, 1000, 500);
    // Counts reported earlier are cleared, so the check below sees only this poll's report. 500 of
    // 1000 gives a bar value of 50 and one running task.
    m_owner.runningCounts.clear();
    Poll();
    EXPECT_EQ(Bar(RunningRow(0)).GetValue(), 50);
    EXPECT_EQ(m_owner.runningCounts, std::vector<int>{1});
    // A completed task no longer counts as running, so the owner's last reported count drops to 0.
    m_engine.Set(id, TDS_COMPLETED, 1000, 1000);
    Poll();
    EXPECT_EQ(m_owner.runningCounts.back(), 0);
}

}  // namespace
