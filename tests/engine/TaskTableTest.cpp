/*
 * Exercises the task manager's table of tasks through a fixture that serves files from a local web
 * server, where the slow path keeps a download running long enough to hold a worker.
 * AddBlockingDownloads fills the workers with such downloads so that later tasks stay waiting, and
 * each test that uses it ends with CancelAll so that its blocking runs can finish. The tests check
 * that ids come from one counter, that unknown ids leave outputs unchanged, and how duplicate
 * addresses are matched. They also check that eight blocking tasks leave five running, how pause,
 * continue and cancel act on waiting and running tasks, and that destroying the manager frees its
 * tasks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/NginxFixture.h"

using enginetest::StateOf;
using enginetest::WaitForState;
using enginetest::WaitUntil;

namespace {

constexpr std::size_t kSlowFileBytes = 256 * 1024;  // 256 s at nginx's 1 KiB/s: stays running

// Each StateOf call is a separate read, so while workers run the total is only a snapshot that can
// shift between ids; callers therefore poll it inside WaitUntil rather than reading it once.
int CountInState(TotalTaskManager& manager, const std::vector<std::uint32_t>& ids, _TASKDOWNLOADSTATE state) {
    int count = 0;
    for (std::uint32_t id : ids) {
        count += StateOf(manager, id) == state ? 1 : 0;
    }
    return count;
}

}  // namespace

class TaskTableTest : public NginxFixture {
protected:
    // Adds downloads that keep their worker busy until they are cancelled.
    std::vector<std::uint32_t> AddBlockingDownloads(int count) {
        // The file is served once for all the downloads, and each download gets its own local name
        // (slow0, slow1, ...) so no two tasks share a folder and name.
        Serve("big.bin", kSlowFileBytes);
        std::vector<std::uint32_t> ids;
        for (int index = 0; index < count; ++index) {
            ids.push_back(AddDownload("/slow/big.bin", "slow" + std::to_string(index), kSlowFileBytes));
        }
        return ids;
    }
    void CancelAll(const std::vector<std::uint32_t>& ids) {
        for (std::uint32_t id : ids) {
            // Only requests the cancel; tests that need the tasks gone wait for TDS_NONE
            // afterwards.
            m_manager->CancelTask(id);
        }
    }
};

// Download, copy and upload tasks draw from one counter that starts at 1 in a fresh manager. The
// address, the missing copy source and the unreachable upload port do not matter, because only the
// returned ids are checked.
TEST_F(TaskTableTest, IdsComeFromOneCounterAcrossKinds) {
    std::string url = m_nginx->Url("/none");
    std::string tag, dir = Downloads(), name = "empty";
    std::string source = m_folder / "missing", destination = m_folder / "copy", copyName = "copy";
    std::string uploadUrl = "https://127.0.0.1:1/up", body = "b", uploadName = "up";
    EXPECT_EQ(m_manager->AddDLtask(url, tag, dir, name, 0, false, false), 1u);
    EXPECT_EQ(m_manager->AddCPtask(source, destination, copyName), 2u);
    EXPECT_EQ(m_manager->AddUploadtask(uploadUrl, body, dir, uploadName, "t", "u", "a", "s", 5), 3u);
    EXPECT_EQ(m_manager->AddDLtask(url, tag, dir, name, 0, false, false), 4u);
}

// Every query and command gets id 42, which no task has. The outputs start with known values, so
// the checks at the end prove that none of them was written.
TEST_F(TaskTableTest, UnknownIdLeavesOutputsUntouched) {
    std::uint32_t error = 77;
    std::string text = "keep", dir = "d", name = "n", sid = "s", uid = "u", flag = "f";
    std::uint64_t total = 1, completed = 2, previous = 3;
    EXPECT_EQ(m_manager->GetTaskState(42, error, text), TDS_NONE);
    EXPECT_FALSE(m_manager->GetTaskSizeInfo(42, total, completed, previous));
    EXPECT_FALSE(m_manager->GetTaskPathInfo(42, dir, name));
    EXPECT_FALSE(m_manager->GetTaskRefreshInfo(42, sid, uid, flag));
    EXPECT_FALSE(m_manager->NeedReqPreSuccess(42));
    m_manager->PauseTask(42);
    m_manager->ContineTask(42);
    m_manager->CancelTask(42);
    EXPECT_EQ(error, 77u);
    EXPECT_EQ(text + dir + name + sid + uid + flag, "keepdnsuf");
    // Packs the three sizes into one number, 1 + 2*10 + 3*100 = 321, which holds only if each size
    // kept its starting value.
    EXPECT_EQ(total + completed * 10 + previous * 100, 321u);
}

TEST_F(TaskTableTest, IsTaskExistComparesWithBlanksAsPlusAndLeavesTheCallersUrl) {
    // The five blocking downloads hold the workers, so the task under test stays in the table
    // while it is probed.
    std::vector<std::uint32_t> blocking = AddBlockingDownloads(5);
    std::string url = m_nginx->Url("/a file.bin");
    std::string dir = Downloads(), name = "a file.bin", tag;
    std::string added = url;
    // The address contains a blank, and the check that follows shows the caller's string comes
    // back unchanged.
    std::uint32_t id = m_manager->AddDLtask(added, tag, dir, name, 10, false, false);
    EXPECT_EQ(added, url) << "AddDLtask changed the caller's address";

    std::string probe = url, otherDir = "/elsewhere/", otherName = "x";
    EXPECT_TRUE(m_manager->IsTaskExist(probe, otherDir, otherName));
    EXPECT_EQ(probe, url) << "IsTaskExist changed the caller's address";
    std::string plusForm = m_nginx->Url("/a+file.bin");
    // The same address with the blank written as a plus is still found, so blanks and plus signs
    // compare alike.
    EXPECT_TRUE(m_manager->IsTaskExist(plusForm, otherDir, otherName));
    std::string otherUrl = m_nginx->Url("/other");
    // A different address still counts as a match when the folder and name equal those of a listed
    // task.
    EXPECT_TRUE(m_manager->IsTaskExist(otherUrl, dir, name)) << "same folder and name";
    EXPECT_TRUE(TraceContains("TotalTaskManager::IsTaskExist fount task exist"));

    // A completed task with the address does not count.
    m_manager->SetTaskStatus(id, TDS_COMPLETED, "done");
    EXPECT_FALSE(m_manager->IsTaskExist(probe, otherDir, otherName));
    CancelAll(blocking);
}

TEST_F(TaskTableTest, SixHundredTasksAddedAtOnceAllFinish) {
    // Five downloads hold every worker while the 600 are added, so all of their wake-ups are pending
    // at the same time.
    std::vector<std::uint32_t> blocking = AddBlockingDownloads(5);
    // Waits until all five are running. Before that, a new task could take a free worker, and the
    // count of 600 waiting would fail.
    ASSERT_TRUE(WaitUntil([&] { return CountInState(*m_manager, blocking, TDS_RUNNING) == 5; }));
    std::string content = Serve("small.bin", 2048);
    std::vector<std::uint32_t> ids;
    for (int index = 0; index < 600; ++index) {
        ids.push_back(AddDownload("/small.bin", "small" + std::to_string(index), content.size()));
    }
    // Checked right after adding, while no worker is free, so all 600 must be queued.
    EXPECT_EQ(CountInState(*m_manager, ids, TDS_WAITING), 600);
    CancelAll(blocking);
    // The limit is generous because the 600 downloads share the five freed workers.
    EXPECT_TRUE(WaitUntil([&] { return CountInState(*m_manager, ids, TDS_COMPLETED) == 600; },
                          std::chrono::seconds(180)))
        << CountInState(*m_manager, ids, TDS_COMPLETED) << " of 600 completed";
    // Spot-checks the last added file against the served bytes.
    EXPECT_EQ(enginetest::Sha256OfFile(Downloads() + "small599"), enginetest::Sha256(content));
    for (std::uint32_t id : blocking) {
        // Cancelled running downloads leave the table entirely, which shows as TDS_NONE.
        EXPECT_TRUE(WaitForState(*m_manager, id, TDS_NONE));
    }
}

TEST_F(TaskTableTest, EightBlockingTasksGiveExactlyFiveRunning) {
    std::vector<std::uint32_t> ids = AddBlockingDownloads(8);
    ASSERT_TRUE(WaitUntil([&] { return CountInState(*m_manager, ids, TDS_RUNNING) == 5; }));
    // 8 - 5 = 3 are left waiting.
    EXPECT_EQ(CountInState(*m_manager, ids, TDS_WAITING), 3);
    // The first five in list order run; the rest wait their turn.
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(StateOf(*m_manager, ids[index]), TDS_RUNNING);
    }
    // Cancelling a running one lets the next waiting one start.
    m_manager->CancelTask(ids[0]);
    // The test waits for the cancelled task to leave the table before checking ids[5], so that
    // check sees what the freed worker picked next.
    ASSERT_TRUE(WaitForState(*m_manager, ids[0], TDS_NONE));
    // ids[5] is the first waiting task in list order, so it takes the freed worker and the running
    // count returns to five.
    EXPECT_TRUE(WaitForState(*m_manager, ids[5], TDS_RUNNING));
    EXPECT_EQ(CountInState(*m_manager, ids, TDS_RUNNING), 5);
    EXPECT_TRUE(TraceContains("has been canceled by user when it is downloading."));
    CancelAll(ids);
}

TEST_F(TaskTableTest, PauseContinueAndCancelOfWaitingTasks) {
    std::vector<std::uint32_t> blocking = AddBlockingDownloads(5);
    ASSERT_TRUE(WaitUntil([&] { return CountInState(*m_manager, blocking, TDS_RUNNING) == 5; }));
    std::string content = Serve("w.bin", 4096);
    std::uint32_t paused = AddDownload("/w.bin", "paused", content.size());
    std::uint32_t canceled = AddDownload("/w.bin", "canceled", content.size());

    // Both tasks are still waiting because every worker is blocked, so these calls act on queued
    // tasks.
    m_manager->PauseTask(paused);
    EXPECT_EQ(StateOf(*m_manager, paused), TDS_PAUSED);
    m_manager->CancelTask(canceled);
    EXPECT_EQ(StateOf(*m_manager, canceled), TDS_CANCELED);
    // Nothing replaces a cancel: the task goes when a worker comes to it.
    m_manager->PauseTask(canceled);
    m_manager->ContineTask(canceled);
    // Even a direct status change is ignored once the task is cancelled.
    m_manager->SetTaskStatus(canceled, TDS_FAILED, "x");
    EXPECT_EQ(StateOf(*m_manager, canceled), TDS_CANCELED);

    CancelAll(blocking);
    // Once the workers are free, the cancelled task is dropped from the table.
    EXPECT_TRUE(WaitForState(*m_manager, canceled, TDS_NONE));
    // The worker writes the line after the task has left the table.
    EXPECT_TRUE(WaitUntil(
        [&] { return TraceContains("Task[canceled] has been canceled by user before it start."); }));
    // The paused task stays paused in the table while the workers are free.
    for (std::uint32_t id : blocking) {
        ASSERT_TRUE(WaitForState(*m_manager, id, TDS_NONE));
    }
    EXPECT_EQ(StateOf(*m_manager, paused), TDS_PAUSED);
    // Continue makes the paused task eligible again, and it then downloads fully.
    m_manager->ContineTask(paused);
    EXPECT_TRUE(WaitForState(*m_manager, paused, TDS_COMPLETED));
    EXPECT_EQ(enginetest::ReadWholeFile(Downloads() + "paused"), content);
}

TEST_F(TaskTableTest, PauseContinueAndCancelOfARunningDownload) {
    std::string content = Serve("big.bin", kSlowFileBytes);
    std::uint32_t id = AddDownload("/slow/big.bin", "big", content.size());
    std::uint64_t total = 0, completed = 0, previous = 0;
    // Polls until some bytes have arrived, so the pause hits a download in mid-transfer rather
    // than one still waiting.
    ASSERT_TRUE(WaitUntil([&] {
        m_manager->GetTaskSizeInfo(id, total, completed, previous);
        return completed > 0;
    }));
    m_manager->PauseTask(id);
    EXPECT_EQ(StateOf(*m_manager, id), TDS_PAUSED);
    // The run ends at its next progress call and keeps the temporary file for the resume.
    const std::string temporary = Downloads() + "big.tmp";
    ContinueWhenReleased(id);
    // The partial file survives the pause and is present once ContinueWhenReleased returns.
    ASSERT_TRUE(enginetest::FileExists(temporary));
    ASSERT_TRUE(WaitForState(*m_manager, id, TDS_RUNNING));

    m_manager->CancelTask(id);
    EXPECT_TRUE(WaitForState(*m_manager, id, TDS_NONE));
    // Unlike a pause, cancelling a running download removes its temporary file.
    EXPECT_FALSE(enginetest::FileExists(temporary));
    EXPECT_TRUE(
        TraceContains("[WARNING]User has canceled the downloading task for file[big],delete the file."));
}

TEST_F(TaskTableTest, DestroyingTheManagerDeletesWaitingAndFinishedTasks) {
    std::string content = Serve("d.bin", 100);
    std::uint32_t done = AddDownload("/d.bin", "done", content.size());
    ASSERT_TRUE(WaitForState(*m_manager, done, TDS_COMPLETED));
    // Pausing keeps this second task in the table, so destruction has both a finished task and a
    // paused task to delete.
    std::uint32_t paused = AddDownload("/d.bin", "paused", content.size());
    m_manager->PauseTask(paused);
    m_manager.reset();  // returns at once; LeakSanitizer checks that every task was deleted
    SUCCEED();
}
