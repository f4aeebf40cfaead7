// The watcher of drags out: which inotify records name a possible marker copy (a table over event lists),
// and real inotify on a temporary tree: from the start of a drag the whole tree is watched but its hidden
// folders; a copy anywhere in it (five levels down, in a folder made or moved in during the drag) is
// reported once, a version written again once more; a copy made before the set-up reached its folder is
// found; a look-alike without the drag's token is reported but not taken; folders moved away or removed
// are forgotten; a tree larger than the limit is watched nearest first and said so once; stopping
// returns at once, also during a set-up.
#include <gtest/gtest.h>
#include <sys/inotify.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ClientUiTest.h"
#include "ReceiverWindow.h"
#include "client/LocalPaths.h"
#include "client/ui/dragdrop/DragDropHandler.h"
#include "client/ui/dragdrop/DropMarker.h"
#include "client/ui/dragdrop/DropOutWatcher.h"
#include "common/Trace.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using Paths = std::vector<std::string>;

constexpr char kMarker[] = "$orvaneclouddrop$";

TEST(DropOutEventsTest, OnlyCompleteExactCopiesOfAnotherFolderCount) {
    const std::string own = "/home/u/.cache/OrvaneCloud/$orvaneclouddrop$";
    const DropOutEvent copied{"/home/u/Desktop", kMarker, IN_CLOSE_WRITE};
    const DropOutEvent movedIn{"/home/u/Documents/Work", kMarker, IN_MOVED_TO};
    const DropOutEvent unrelated{"/home/u/Desktop", "notes.txt", IN_CLOSE_WRITE};
    const struct {
        const char* name;
        std::vector<DropOutEvent> events;
        bool dragActive;
        Paths reported;
    } cases[] = {
        {"a copy", {copied}, true, {"/home/u/Desktop/$orvaneclouddrop$"}},
        {"after an unrelated record",
         {unrelated, movedIn},
         true,
         {"/home/u/Documents/Work/$orvaneclouddrop$"}},
        {"the own marker, then a copy",
         {{"/home/u/.cache/OrvaneCloud", kMarker, IN_MOVED_TO}, copied},
         true,
         {"/home/u/Desktop/$orvaneclouddrop$"}},
        {"outside a drag", {copied, movedIn}, false, {}},
        {"created, not yet written", {{"/home/u/Desktop", kMarker, IN_CREATE}}, true, {}},
        {"moved away", {{"/home/u/Desktop", kMarker, IN_MOVED_FROM}}, true, {}},
        {"look-alike names",
         {{"/home/u/Desktop", "$orvaneclouddrop$.txt", IN_CLOSE_WRITE},
          {"/home/u/Desktop", "a$orvaneclouddrop$", IN_MOVED_TO},
          {"/home/u/Desktop", "$orvaneclouddrop$ (2)", IN_CLOSE_WRITE}},
         true,
         {}},
        {"a folder of that name", {{"/home/u/Desktop", kMarker, IN_MOVED_TO | IN_ISDIR}}, true, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExamineDropOutEvents(c.events, own, c.dragActive), c.reported) << c.name;
    }
}

// The roots of the trees the watcher of a test watches.
Paths& Roots() {
    static Paths roots;
    return roots;
}

Paths TestRoots() {
    return Roots();
}

void MakeFolders(const std::string& base, std::initializer_list<const char*> paths) {
    for (const char* path : paths) {
        fs::create_directories(fs::path(base) / path);
    }
}

// Writes the bytes to the file at path (as a file manager's copy does) and returns the path.
std::string WriteAt(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

Paths Sorted(Paths paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A home folder and a mounted stick as the roots; the drag's own marker in a work folder elsewhere.
class DropOutWatcherTest : public client_ui_test::ClientUiTest {
protected:
    DropOutWatcherTest() {
        Roots() = {home.Path(), media.Path()};
        SetTempWorkFolder(elsewhere / "work");
    }
    ~DropOutWatcherTest() override {
        watcher.Stop();
        ui.PumpUntilIdle();
        SetTempWorkFolder("");
    }

    void StartWatching(std::size_t maxWatches = 0) {
        ASSERT_TRUE(watcher.Start(receiver.Handle(), DropMarkerPath(), {&TestRoots, maxWatches}));
    }
    // Begins a drag (forgetting the reports of earlier ones) and waits until the set-up walked the trees.
    void BeginDrag() {
        reports.clear();
        watcher.DragBegan();
        ASSERT_TRUE(PumpUntil([&] { return watcher.IsTreeWatched(); }));
    }
    // Ends the drag without a drop and waits until its watches are gone.
    void EndDrag() {
        watcher.DragEnded(false);
        ASSERT_TRUE(PumpUntil([&] { return watcher.WatchedFolders().empty(); }));
    }
    size_t ReportsOf(const std::string& path) const {
        return std::count(reports.begin(), reports.end(), path);
    }
    bool WaitForReportOf(const std::string& path) {
        return PumpUntil([&] { return ReportsOf(path) > 0; });
    }
    // Writes a marker into the stick and waits for its report: records are handled in order, so every
    // report due for what happened before has come by then.
    void Settle() {
        const std::string later = media.WriteFile(kMarker, "written afterwards");
        ASSERT_TRUE(WaitForReportOf(later));
        fs::remove(later);  // a later drag's set-up would find it
    }
    void ExpectReportedOnce(const std::string& path) {
        ASSERT_TRUE(WaitForReportOf(path)) << path;
        Settle();
        EXPECT_EQ(ReportsOf(path), 1u) << path;
    }

    testsupport::TempFolder home;
    testsupport::TempFolder media;
    testsupport::TempFolder elsewhere;
    Paths reports;
    std::function<void(const std::string&)> onReport;  // after the path went into reports
    uilib_test_window::Receiver receiver{
        [this](WPARAM wParam) {
            const std::unique_ptr<std::string> path(reinterpret_cast<std::string*>(wParam));
            reports.push_back(*path);
            if (onReport) {
                onReport(*path);
            }
        },
        WM_DROPOUT_TARGET};
    CDropOutWatcher watcher;
};

TEST_F(DropOutWatcherTest, FromTheStartOfADragTheWholeTreeButItsHiddenFoldersIsWatched) {
    MakeFolders(home.Path(), {"Documents/Work/a/b", ".config/app", "Music"});
    MakeFolders(media.Path(), {"Photos/2024"});
    StartWatching();
    EXPECT_TRUE(watcher.WatchedFolders().empty()) << "watched before a drag";
    BeginDrag();
    EXPECT_EQ(Sorted(watcher.WatchedFolders()),
              Sorted({home.Path(), home / "Documents", home / "Documents/Work", home / "Documents/Work/a",
                      home / "Documents/Work/a/b", home / "Music", media.Path(), media / "Photos",
                      media / "Photos/2024"}));
    EndDrag();  // the watches go with the drag
}

TEST_F(DropOutWatcherTest, AMarkerCopiedAnywhereInTheTreeIsReportedOnce) {
    MakeFolders(home.Path(), {"Documents/Work/2024/Q1/Reports"});
    MakeFolders(elsewhere.Path(), {"Outside/Inner"});
    StartWatching();
    const struct {
        const char* name;
        std::function<std::string()> folder;  // runs once the drag's tree is watched
    } cases[] = {
        {"five levels deep", [&] { return home / "Documents/Work/2024/Q1/Reports"; }},
        {"in a folder made during the drag",
         [&] {
             MakeFolders(home.Path(), {"Documents/New"});
             return home / "Documents/New";
         }},
        {"in a folder moved in from outside",
         [&] {
             fs::rename(elsewhere / "Outside", home / "Documents/Moved");
             return home / "Documents/Moved/Inner";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BeginDrag();
        const std::string copy = c.folder() + "/" + kMarker;
        WriteAt(copy, "token\n17");
        ExpectReportedOnce(copy);
        fs::remove(copy);
        EndDrag();
    }
}

// The same version never twice; a version written again, or a file moved into its place, again.
TEST_F(DropOutWatcherTest, ACopyWrittenAgainOrMovedInIsReportedOnceMore) {
    StartWatching();
    BeginDrag();
    const std::string copy = home.WriteFile(kMarker, "token\n17");
    ASSERT_TRUE(WaitForReportOf(copy));
    home.WriteFile(kMarker, "token\n17;18;");
    ASSERT_TRUE(PumpUntil([&] { return ReportsOf(copy) == 2; }));
    const std::string own = DropMarkerPath();
    fs::create_directories(elsewhere / "work");
    WriteAt(own, "token\n19");  // the own marker: never reported
    ASSERT_EQ(std::rename(own.c_str(), copy.c_str()), 0);
    ASSERT_TRUE(PumpUntil([&] { return ReportsOf(copy) == 3; }));
    Settle();
    EXPECT_EQ(ReportsOf(copy), 3u) << "the same version twice";
}

// The drop came before the set-up reached the folder: the set-up's listing finds the copy.
TEST_F(DropOutWatcherTest, ACopyMadeBeforeTheSetUpReachedItsFolderIsFound) {
    MakeFolders(media.Path(), {"a/b/c/d"});
    const std::string copy = WriteAt(media / "a/b/c/d" + "/" + kMarker, "x");
    StartWatching();
    watcher.DragBegan();
    watcher.DragEnded(true);
    ASSERT_TRUE(WaitForReportOf(copy));
    EXPECT_EQ(reports, Paths{copy});
}

// The watcher reports any file of the marker's name; the handler takes only this drag's.
TEST_F(DropOutWatcherTest, ALookAlikeWithoutTheDragsTokenIsNotTaken) {
    MakeFolders(home.Path(), {"Documents/Work"});
    const std::string copy = home / "Documents/Work" + "/" + kMarker;
    StartWatching();
    CDragDropHandler handler{receiver.Handle()};
    std::vector<std::pair<std::string, bool>> takes;
    onReport = [&](const std::string& path) {
        std::string content;
        takes.emplace_back(path, handler.TakeMarkerCopy(path, content));
    };
    std::string dragged;
    ui.SetDragHandler([&](const UiLib::CHeadlessBackend::DragRecord& drag) {
        dragged = testsupport::FileContents(drag.paths.at(0));
        WriteAt(copy, MarkerContent(MakeDragToken(), "17"));
        return UINT(UiLib::DROPEFFECT_COPY);
    });
    watcher.DragBegan();
    watcher.DragEnded(handler.DoDrag(nullptr, "17", {0, 0}, {0, 0}));
    ASSERT_TRUE(PumpUntil([&] { return takes.size() == 1; }));
    EXPECT_EQ(takes[0], std::make_pair(copy, false));
    EXPECT_TRUE(fs::exists(copy)) << "a look-alike is left as it is";

    // The copy of this drag replaces it (written beside it and renamed over it, as GIO replaces a file).
    ASSERT_EQ(std::rename(WriteAt(copy + ".part", dragged).c_str(), copy.c_str()), 0);
    ASSERT_TRUE(PumpUntil([&] { return takes.size() == 2; }));
    EXPECT_EQ(takes[1], std::make_pair(copy, true));
}

TEST_F(DropOutWatcherTest, FoldersMovedAwayOrRemovedAreForgotten) {
    MakeFolders(home.Path(), {"Old/Sub/Deep", "Old-x", "Gone/Sub"});
    StartWatching();
    BeginDrag();
    fs::rename(home / "Old", elsewhere / "Old");
    fs::remove_all(home / "Gone");
    const Paths left = Sorted({home.Path(), home / "Old-x", media.Path()});
    ASSERT_TRUE(PumpUntil([&] { return Sorted(watcher.WatchedFolders()) == left; }));
    const std::string away = WriteAt(elsewhere / "Old/Sub" + "/" + kMarker, "x");
    Settle();
    EXPECT_EQ(ReportsOf(away), 0u) << "a folder moved away is still watched";

    fs::rename(elsewhere / "Old", home / "Back");  // moved in again, under another name
    ASSERT_TRUE(PumpUntil([&] {
        const Paths watched = watcher.WatchedFolders();
        return std::count(watched.begin(), watched.end(), home / "Back/Sub/Deep") == 1;
    }));
    EXPECT_TRUE(WaitForReportOf(home / "Back/Sub" + "/" + kMarker)) << "its listing finds the copy in it";
}

TEST_F(DropOutWatcherTest, ATreeLargerThanTheLimitIsWatchedNearestFirstAndSaidSoOnce) {
    Roots() = {home.Path()};
    MakeFolders(home.Path(), {"a/1", "a/2", "b/1", "b/2", "c/1/x"});
    std::mutex lock;
    Paths traces;
    SetTraceSink([&](const std::string& line) {
        std::lock_guard<std::mutex> guard(lock);
        if (line.find("not watched") != std::string::npos) {
            traces.push_back(line);
        }
    });
    StartWatching(6);
    for (int drag = 0; drag < 2; ++drag) {
        BeginDrag();
        const Paths watched = watcher.WatchedFolders();
        EXPECT_EQ(watched.size(), 6u);
        for (const std::string& nearest : {home.Path(), home / "a", home / "b", home / "c"}) {
            EXPECT_EQ(std::count(watched.begin(), watched.end(), nearest), 1) << nearest;
        }
        EXPECT_EQ(std::count(watched.begin(), watched.end(), home / "c/1/x"), 0);
        const std::string copy = WriteAt(home / "b" + "/" + kMarker, "x");
        ASSERT_TRUE(WaitForReportOf(copy));
        fs::remove(copy);
        EndDrag();
    }
    SetTraceSink(nullptr);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("(depth 2 and deeper)"), std::string::npos) << traces[0];
}

TEST_F(DropOutWatcherTest, StoppingReturnsAtOnceAlsoDuringASetUpAndCanBeRepeated) {
    for (int i = 0; i < 50; ++i) {
        MakeFolders(home.Path(), {("f" + std::to_string(i) + "/a/b/c").c_str()});
    }
    StartWatching();
    watcher.DragBegan();
    watcher.Stop();  // the thread walks or waits in poll; the stop ends either
    EXPECT_FALSE(watcher.IsRunning());
    watcher.Stop();
    EXPECT_TRUE(watcher.WatchedFolders().empty());
}

}  // namespace
