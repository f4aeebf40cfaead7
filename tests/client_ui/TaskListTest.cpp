// The running list: what each add hands the engine, duplicate downloads, rows that complete and move to
// the finished list, and the row buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "Modules/CloudFolder.h"
#include "TasksWndTestBed.h"
#include "common/Log.h"
#include "common/Trace.h"
#include "tests/support/TempFolder.h"

using namespace client_ui_test;

namespace {

class TaskListTest : public TasksWndTestBed {};

// Every trace and log line of the program while it lives.
class LineCapture {
public:
    // Both sinks share one lambda; the mutex guards m_text so lines from either sink, on any
    // thread, are appended whole, each followed by a newline.
    LineCapture() {
        auto keep = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_text += line + "\n";
        };
        SetTraceSink(keep);
        SetCloudLogCapture(keep);
    }
    // Resetting both sinks stops them calling into a destroyed object; since each setter replaces
    // a single sink, only one LineCapture should live at a time.
    ~LineCapture() {
        SetTraceSink(nullptr);
        SetCloudLogCapture(nullptr);
    }
    // Searches all captured lines joined together, so text split across two lines is found only
    // with the newline between.
    bool Contains(const std::string& text) {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_text.find(text) != std::string::npos;
    }

private:
    std::mutex m_lock;
    std::string m_text;
};

TEST_F(TaskListTest, EachAddGivesTheEngineTheResponsesValues) {
    LineCapture lines;
    AddDownload("报告 1.pdf", 5000);
    // The engine numbers tasks from 1, so the first add is task 1.
    FakeTask& download = m_engine.Task(1);
    EXPECT_EQ(download.url, "https://content.example/get?f=报告 1.pdf");
    EXPECT_EQ(download.tag, "access_token=secret-token&file_ids=报告 1.pdf");
    EXPECT_EQ(download.dir, "/downloads/");
    EXPECT_EQ(download.name, "报告 1.pdf");
    EXPECT_EQ(download.addedSize, 5000u);
    EXPECT_TRUE(download.keepTempFile) << "a single file keeps its temporary file";
    EXPECT_FALSE(download.usePost);

    stUploadResp upload = Upload("photo.jpg", 777);
    // Assigning -2 to the unsigned id gives 4294967294 (2^32 - 2), which the engine must receive
    // as decimal text.
    upload.serviceUserId = -2;  // the service's user id is unsigned
    upload.parentFolder = std::make_shared<CCloudFolder>("folder-of-response");
    stUploadSyncReq* completion = CompletionOf(upload, "folder-of-request");
    // The completion record's size differs from the response's 777 by one, so the addedSize check
    // shows which of the two the add hands on.
    completion->fileSize = 778;
    Running().AddUploadTask(upload, completion, false);
    FakeTask& sent = m_engine.Task(2);
    EXPECT_EQ(sent.url, upload.uploadUrl);
    EXPECT_EQ(sent.tag, upload.initializeBody);
    EXPECT_EQ(sent.dir, "/home/user/");
    EXPECT_EQ(sent.name, "photo.jpg");
    EXPECT_EQ(sent.token, "upload-token");
    EXPECT_EQ(sent.userId, "4294967294");
    EXPECT_EQ(sent.appId, "cloud_api");
    EXPECT_EQ(sent.serialNumber, "SN-7");
    EXPECT_EQ(sent.addedSize, 778u) << "the completion record's size";

    // A copy task takes the cached local file as its source and the target folder joined with the
    // file name as its destination, as the checks below show.
    stDownloadResp local = Download("copy.txt", 12, "/target/");
    local.localPath = "/cache/work/copy.txt";
    Running().AddCopyTask(local);
    FakeTask& copy = m_engine.Task(3);
    EXPECT_EQ(copy.kind, TT_COPY);
    EXPECT_EQ(copy.url, "/cache/work/copy.txt");
    EXPECT_EQ(copy.dir, "/target/copy.txt");
    EXPECT_EQ(copy.name, "copy.txt");
    // Runs the window's pending messages so the rows the adds created are laid out before they are
    // inspected.
    ui.PumpUntilIdle();

    ASSERT_EQ(Running().GetCount(), 3);
    EXPECT_TRUE(Shows(Part(RunningRow(0), L"LblDownload")));
    // An upload row shows only the upload label, while the copy row below shows the download
    // label.
    EXPECT_TRUE(Shows(Part(RunningRow(1), L"LblUpload")));
    EXPECT_FALSE(Shows(Part(RunningRow(1), L"LblDownload")));
    EXPECT_TRUE(Shows(Part(RunningRow(2), L"LblDownload")));
    EXPECT_EQ(Part(RunningRow(0), L"TxtFileName")->GetText(), L"报告 1.pdf");
    // 5000 bytes are shown in KB with two decimals: 5000 / 1024 = 4.88.
    EXPECT_EQ(Part(RunningRow(0), L"TxtFileSize")->GetText(), L"4.88KB");
    // No poll has run yet, so the bar still reads 0%.
    EXPECT_EQ(Bar(RunningRow(0)).GetText(), L"0%");
    EXPECT_FALSE(Part(RunningRow(0), L"TxtTime")->GetText().empty());
    EXPECT_EQ(RunningRow(0).GetToolTip(), L"报告 1.pdf");

    // The tags and bodies hold the access token: no line of the program shows them, whatever happens.
    m_engine.Set(1, TDS_FAILED, 5000, 10);
    m_engine.Set(2, TDS_PRESUCCESS, 777, 777);
    Poll();
    Click(Part(RunningRow(0), L"BtnCancel"));
    EXPECT_FALSE(lines.Contains("secret-token"));
}

TEST_F(TaskListTest, ASecondDownloadOfTheSameFileAddsNoRowButAnOpenRequestMarksTheRunningOne) {
    const std::uint32_t id = AddDownload("clip.mp4", 900);
    const struct {
        const char* what;
        stDownloadResp response;
    } repeats[] = {
        {"same folder and name", Download("clip.mp4", 900)},
        {"same address", Download("clip.mp4", 900, "/elsewhere/")},
    };
    for (const auto& repeat : repeats) {
        SCOPED_TRACE(repeat.what);
        // Both repeats are refused because the engine reports an existing task: the first by
        // folder and name, the second by address although its folder differs.
        Running().AddDownloadTask(repeat.response, false);
        EXPECT_EQ(Running().GetCount(), 1);
        // No engine task is added either; only the first one remains.
        EXPECT_EQ(m_engine.tasks.size(), 1u);
    }
    // Passing true on a repeat adds nothing but marks the running row, so its completion opens the
    // file.
    Running().AddDownloadTask(Download("clip.mp4", 900), true);  // the user opens the file meanwhile
    EXPECT_EQ(Running().GetCount(), 1);

    m_engine.Set(id, TDS_COMPLETED, 900, 900);
    Poll();
    // The opened path is the download folder joined with the name, asked for once.
    EXPECT_EQ(m_shell.opened, std::vector<std::string>{"/downloads/clip.mp4"});
}

TEST_F(TaskListTest, CompletedRowsMoveToTheFinishedListInThePollThatSeesThem) {
    // The third argument asks for the file to be opened when it completes.
    const std::uint32_t first = AddDownload("a.txt", 10, true);
    const std::uint32_t second = AddUpload("b.txt", 20);
    const std::uint32_t third = AddDownload("c.txt", 30);
    m_engine.Set(first, TDS_COMPLETED, 10, 10);
    m_engine.Set(second, TDS_COMPLETED, 20, 20);
    m_engine.Set(third, TDS_RUNNING, 30, 15);
    // One poll moves both completed rows to the finished list in their order, while the half-done
    // third row stays running.
    Poll();

    ASSERT_EQ(Running().GetCount(), 1);
    EXPECT_EQ(RunningRow(0).GetTaskId(), third);
    ASSERT_EQ(Finished().GetCount(), 2);
    EXPECT_EQ(FinishedRow(0).GetFinishedInfo().name, "a.txt");
    EXPECT_EQ(FinishedRow(1).GetFinishedInfo().kind, TT_UPLOAD);
    // Shows the finished tab, so the visibility check on its rows is meaningful.
    Click(Control(L"BtnDone"));
    EXPECT_TRUE(Shows(Part(FinishedRow(1), L"LblUpload")));
    // 20 bytes stay in bytes, shown as 20B.
    EXPECT_EQ(Part(FinishedRow(1), L"TxtFileSize")->GetText(), L"20B");
    EXPECT_EQ(Control(L"BtnDoing")->GetText(), L"正在传输的任务（1）");
    EXPECT_EQ(Control(L"BtnDone")->GetText(), L"已完成的任务（2）");
    // The window reports the new running count to its owner after the move.
    EXPECT_EQ(m_owner.runningCounts.back(), 1);
    // The file asked to be opened is opened once, in that poll.
    EXPECT_EQ(m_shell.opened, std::vector<std::string>{"/downloads/a.txt"});
    // Further polls open nothing more and leave the finished list as it is.
    Poll();
    Poll();
    EXPECT_EQ(m_shell.opened.size(), 1u);
    EXPECT_EQ(Finished().GetCount(), 2) << "finished rows are never polled";
}

TEST_F(TaskListTest, PauseAndResumeButtonsSteerTheTaskAndTheAllButtons) {
    const std::uint32_t first = AddDownload("a.iso", 1000);
    const std::uint32_t second = AddDownload("b.iso", 1000);
    m_engine.Set(first, TDS_RUNNING, 1000, 100);
    m_engine.Set(second, TDS_RUNNING, 1000, 100);
    Poll();

    // Pausing calls the engine once and sets the row to paused at once, without waiting for a
    // poll.
    Click(Part(RunningRow(0), L"BtnPause"));
    EXPECT_EQ(m_engine.calls, std::vector<std::string>{"pause:1"});
    EXPECT_EQ(RunningRow(0).GetState(), TDS_PAUSED);
    EXPECT_TRUE(Shows(Part(RunningRow(0), L"BtnResume")));
    // BtnPauseAll stays while at least one row still runs; BtnResumeAll replaces it only when
    // every row is paused.
    EXPECT_TRUE(Shows(Control(L"BtnPauseAll"))) << "one row still runs: the all-buttons stay";

    Click(Part(RunningRow(1), L"BtnPause"));
    EXPECT_TRUE(Shows(Control(L"BtnResumeAll"))) << "every row is paused";
    EXPECT_FALSE(Shows(Control(L"BtnPauseAll")));

    Click(Part(RunningRow(0), L"BtnResume"));
    EXPECT_EQ(m_engine.calls.back(), "continue:1");
    // Resuming sets the row to waiting, not running; a later poll brings in the engine's state.
    EXPECT_EQ(RunningRow(0).GetState(), TDS_WAITING);
    EXPECT_TRUE(Shows(Part(RunningRow(0), L"BtnPause")));

    // A failed row is resumed the same way.
    m_engine.Set(second, TDS_FAILED, 1000, 100);
    // The poll brings in the failed state, and the row offers BtnResume as it does for a paused
    // one.
    Poll();
    Click(Part(RunningRow(1), L"BtnResume"));
    EXPECT_EQ(m_engine.calls.back(), "continue:2");
    // With no row paused any more, BtnPauseAll is back.
    EXPECT_TRUE(Shows(Control(L"BtnPauseAll"))) << "every row waits or runs again";
}

TEST_F(TaskListTest, PauseOnAFinishedRowOnlySwapsTheButtons) {
    // A finished row has no engine task, so pausing and resuming it make no engine call and its
    // state stays completed.
    Running().AddFinishedItem({"/downloads/", "done.txt", 5, TT_DOWNLOAD});
    CTaskListItem& row = FinishedRow(0);
    row.Pause();
    row.Resume();
    EXPECT_TRUE(m_engine.calls.empty());
    EXPECT_EQ(row.GetState(), TDS_COMPLETED);
}

TEST_F(TaskListTest, CancellingARowEndsItsTaskAndAnUploadsMark) {
    const struct {
        const char* what;
        bool upload;
        bool responseNamesFolder;
        std::vector<std::string> marks;
    } cases[] = {
        {"download", false, false, {}},
        {"upload into the request's folder", true, false, {"folder-9/up.txt"}},
        {"upload into the response's folder", true, true, {"folder-of-response/up.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The owner's and engine's records are cleared per case, so each case checks only its own
        // cancel.
        m_owner.clearedMarks.clear();
        m_engine.calls.clear();
        std::uint32_t id = 0;
        if (c.upload) {
            stUploadResp response = Upload("up.txt", 10);
            if (c.responseNamesFolder) {
                // When the response names a folder, that folder's id is used for the mark instead
                // of the request's folder-9.
                response.parentFolder = std::make_shared<CCloudFolder>("folder-of-response");
            }
            Running().AddUploadTask(response, CompletionOf(response, "folder-9"), false);
            m_wnd->UpdateTabCaptions();
            // The engine's counter holds the id of the last add.
            id = m_engine.LastId();
        } else {
            id = AddDownload("down.txt", 10);
        }
        Click(Part(RunningRow(0), L"BtnCancel"));
        // Runs pending messages so the row's removal has happened before the count is checked.
        ui.PumpUntilIdle();
        EXPECT_EQ(m_engine.calls, std::vector<std::string>{"cancel:" + std::to_string(id)});
        EXPECT_EQ(Running().GetCount(), 0);
        // A download cancel clears no mark; an upload clears exactly one, written as folder id and
        // file name.
        EXPECT_EQ(m_owner.clearedMarks, c.marks);
    }
}

TEST_F(TaskListTest, OpenFolderShowsTheFileOrItsPartialDownload) {
    testsupport::TempFolder folder;
    // done.txt is written to disk and partial.bin is not.
    const std::string complete = folder.WriteFile("done.txt", "x");
    Running().AddDownloadTask(Download("done.txt", 1, folder.Path() + "/"), false);
    Running().AddDownloadTask(Download("partial.bin", 100, folder.Path() + "/"), false);
    m_wnd->UpdateTabCaptions();
    Click(Part(RunningRow(0), L"BtnOpenDir"));
    Click(Part(RunningRow(1), L"BtnOpenDir"));
    // A file present at its final path is shown itself; otherwise the row shows the .tmp file
    // beside where it would be, here folder/partial.bin.tmp.
    EXPECT_EQ(m_shell.shown, (std::vector<std::string>{complete, folder / "partial.bin.tmp"}));
}

}  // namespace
