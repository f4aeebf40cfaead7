// The watcher of drags out: which inotify records name a marker copy to report (a table over event
// lists), and real inotify on a temporary folder: a copy written and one moved in each give one
// WM_DROPOUT_TARGET, nothing is reported outside a drag, and stopping returns at once.
#include <gtest/gtest.h>
#include <sys/inotify.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ClientUiTest.h"
#include "ReceiverWindow.h"
#include "client/ui/dragdrop/DropOutWatcher.h"
#include "tests/support/TempFolder.h"

namespace {

using Paths = std::vector<std::string>;

TEST(DropOutEventsTest, OnlyCompleteExactCopiesOfAnotherFolderAreReportedOnce) {
    const std::string own = "/home/u/.cache/OrvaneCloud/$orvaneclouddrop$";
    const DropOutEvent copied{"/home/u/Desktop", "$orvaneclouddrop$", IN_CLOSE_WRITE};
    const DropOutEvent movedIn{"/home/u/Documents", "$orvaneclouddrop$", IN_MOVED_TO};
    const DropOutEvent unrelated{"/home/u/Desktop", "notes.txt", IN_CLOSE_WRITE};
    const struct {
        const char* name;
        std::vector<DropOutEvent> events;
        bool dragActive;
        Paths reported;
    } cases[] = {
        {"a copy", {copied}, true, {"/home/u/Desktop/$orvaneclouddrop$"}},
        {"the same copy twice", {copied, copied}, true, {"/home/u/Desktop/$orvaneclouddrop$"}},
        {"after an unrelated record", {unrelated, movedIn}, true, {"/home/u/Documents/$orvaneclouddrop$"}},
        {"the own marker, then a copy",
         {{"/home/u/.cache/OrvaneCloud", "$orvaneclouddrop$", IN_MOVED_TO}, copied},
         true,
         {"/home/u/Desktop/$orvaneclouddrop$"}},
        {"outside a drag", {copied, movedIn}, false, {}},
        {"created, not yet written", {{"/home/u/Desktop", "$orvaneclouddrop$", IN_CREATE}}, true, {}},
        {"look-alike names",
         {{"/home/u/Desktop", "$orvaneclouddrop$.txt", IN_CLOSE_WRITE},
          {"/home/u/Desktop", "a$orvaneclouddrop$", IN_MOVED_TO},
          {"/home/u/Desktop", "$orvaneclouddrop$ (2)", IN_CLOSE_WRITE}},
         true,
         {}},
        {"a folder of that name",
         {{"/home/u/Desktop", "$orvaneclouddrop$", IN_MOVED_TO | IN_ISDIR}},
         true,
         {}},
    };
    for (const auto& c : cases) {
        std::set<std::string> reported;
        EXPECT_EQ(ExamineDropOutEvents(c.events, own, c.dragActive, reported), c.reported) << c.name;
    }
}

// The folders the watcher of a test watches.
std::vector<std::string>& WatchedFolders() {
    static std::vector<std::string> folders;
    return folders;
}

std::vector<std::string> TestFolders() {
    return WatchedFolders();
}

class DropOutWatcherTest : public client_ui_test::ClientUiTest {
protected:
    DropOutWatcherTest() {
        WatchedFolders() = {first.Path(), second.Path()};
        EXPECT_TRUE(watcher.Start(receiver.Handle(), elsewhere / "$orvaneclouddrop$", &TestFolders));
    }
    ~DropOutWatcherTest() override {
        watcher.Stop();
        ui.PumpUntilIdle();
    }
    bool WaitForReports(size_t count) {
        return PumpUntil([&] { return reports.size() >= count; });
    }

    testsupport::TempFolder first;
    testsupport::TempFolder second;
    testsupport::TempFolder elsewhere;
    Paths reports;
    uilib_test_window::Receiver receiver{
        [this](WPARAM wParam) {
            std::unique_ptr<std::string> path(reinterpret_cast<std::string*>(wParam));
            reports.push_back(*path);
        },
        WM_DROPOUT_TARGET};
    CDropOutWatcher watcher;
};

// Records are handled in order, so a report that arrives shows that everything before it was examined.
TEST_F(DropOutWatcherTest, ACopyWrittenAndOneMovedInAreReportedOnceEach) {
    EXPECT_EQ(watcher.WatchedFolders(), (Paths{first.Path(), second.Path()}));
    const std::string marker = "$orvaneclouddrop$";
    watcher.DragBegan();
    first.WriteFile(marker, "token\n17");
    ASSERT_TRUE(WaitForReports(1));
    first.WriteFile(marker, "written again in the same drag");
    first.WriteFile(marker + ".txt", "look-alike");
    second.WriteFile(marker, "token\n17");
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_EQ(reports, (Paths{first / marker, second / marker}));
    watcher.DragEnded(false);

    watcher.DragBegan();
    const std::string outside = elsewhere.WriteFile(marker, "token\n18");  // the own marker: not reported
    ASSERT_EQ(std::rename(outside.c_str(), (first / marker).c_str()), 0);
    ASSERT_TRUE(WaitForReports(3));
    EXPECT_EQ(reports, (Paths{first / marker, second / marker, first / marker}));
}

TEST_F(DropOutWatcherTest, AfterADropTheFoldersAreScannedOnceMore) {
    second.WriteFile("$orvaneclouddrop$", "there before the drag was active");
    watcher.DragBegan();
    watcher.DragEnded(true);
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(reports, Paths{second / "$orvaneclouddrop$"});
}

TEST_F(DropOutWatcherTest, StoppingReturnsAtOnceAndCanBeRepeated) {
    watcher.DragBegan();
    watcher.Stop();  // the thread waits in poll; the stop wakes it
    EXPECT_FALSE(watcher.IsRunning());
    watcher.Stop();
    EXPECT_TRUE(watcher.WatchedFolders().empty());
}

}  // namespace
