// Drags out of the main window: the marker's content (the drag's token and ids), which files are read as
// a copy of it, the drag that offers it and deletes it afterwards, which copies the main window takes
// (this drag's only, once, a few seconds after a drop at most), and what one landed drag downloads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>

#include "ClientUiTest.h"
#include "Modules/CloudFile.h"
#include "Modules/CloudFolder.h"
#include "ReceiverWindow.h"
#include "client/LocalPaths.h"
#include "client/ui/dragdrop/DragDropHandler.h"
#include "client/ui/dragdrop/DropMarker.h"
#include "client/ui/mainframe/DropOutDownload.h"
#include "platform/FileUtil.h"
#include "tests/support/TempFolder.h"

using namespace UiLib;

namespace {

// Several ids are each followed by a semicolon, while one id stays bare. A path is a marker only
// when its last component is exactly the marker name, with no suffix, prefix or further component.
TEST(DropMarkerTest, IdsTextNamesAndContent) {
    EXPECT_EQ(MarkerIdsText({"17"}), "17") << "one id alone";
    EXPECT_EQ(MarkerIdsText({"17", "18"}), "17;18;") << "each of several followed by ;";
    const struct {
        const char* path;
        bool marker;
    } paths[] = {
        {"/home/u/Desktop/$orvaneclouddrop$", true}, {"$orvaneclouddrop$", true},
        {"/home/u/$orvaneclouddrop$.txt", false},    {"/home/u/x$orvaneclouddrop$", false},
        {"/home/u/$orvaneclouddrop$/file", false},   {"/home/u/$orvaneclouddrop$ (copy)", false},
    };
    for (const auto& c : paths) {
        EXPECT_EQ(IsDropMarkerPath(c.path), c.marker) << c.path;
    }
    // Tokens are 32 characters and two calls differ. MarkerIds reads the ids back from content
    // built with either form of ids text, and text without the token line yields none.
    const std::string token = MakeDragToken();
    EXPECT_EQ(token.size(), 32u);
    EXPECT_NE(token, MakeDragToken());
    EXPECT_EQ(MarkerIds(MarkerContent(token, "17;18;")), (std::vector<std::string>{"17", "18"}));
    EXPECT_EQ(MarkerIds(MarkerContent(token, "17")), (std::vector<std::string>{"17"}));
    EXPECT_TRUE(MarkerIds("17;18;").empty()) << "no token line, no ids";
}

// A copy is read only as a regular file: a link, a FIFO put in its place (refused at once: the open never
// waits for a writer), a folder, a file larger than a marker can be and a missing file are refused.
TEST(MarkerCopyTest, OnlyARegularFileOfAMarkersSizeIsRead) {
    testsupport::TempFolder folder;
    const std::string content = MarkerContent(MakeDragToken(), "17;18;");
    // The largest file has exactly kMaxMarkerSize bytes and is read; the one a byte longer is
    // refused.
    const std::string largest(kMaxMarkerSize, 'x');
    folder.WriteFile("regular", content);
    folder.WriteFile("largest", largest);
    folder.WriteFile("too-large", largest + "x");
    ASSERT_EQ(::symlink((folder / "regular").c_str(), (folder / "link").c_str()), 0);
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((folder / "folder").c_str(), 0700), 0);
    const struct {
        const char* name;
        bool read;
        std::string content;
    } cases[] = {
        {"regular", true, content}, {"largest", true, largest}, {"too-large", false, ""}, {"link", false, ""},
        {"fifo", false, ""},        {"folder", false, ""},      {"missing", false, ""},
    };
    for (const auto& c : cases) {
        const std::string path = folder / c.name;
        // The read runs on its own thread, so a read that blocks, as an open on a FIFO with no
        // writer would, fails the case after 20 seconds instead of hanging the test.
        auto reading = std::async(std::launch::async, [&] {
            // got starts non-empty, so the refused cases, whose expected content is empty, show
            // that the output is cleared.
            std::string got = "untouched";
            const bool read = ReadMarkerCopy(path, got);
            return std::make_pair(read, got);
        });
        if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << c.name << ": the read waits";
            ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));  // a writer lets a waiting open go on
        }
        EXPECT_EQ(reading.get(), std::make_pair(c.read, c.content)) << c.name;
    }
}

class DragOutTest : public client_ui_test::ClientUiTest {
protected:
    // Points the work folder, where the marker is written, into the temp folder; the destructor
    // clears the setting so it does not outlive that folder.
    DragOutTest() { SetTempWorkFolder(home / "work"); }
    ~DragOutTest() override { SetTempWorkFolder(""); }

    // Drags the ids text out; the drop target reads the marker during the drag and answers the effect.
    bool Drag(const std::string& idsText, UINT effect) {
        // The backend calls this handler for each drag. It keeps the offered paths, reads the
        // first one while the drag is still on, and returns the effect the test chose as the drop
        // target's answer.
        ui.SetDragHandler([this, effect](const CHeadlessBackend::DragRecord& drag) {
            offered = drag.paths;
            contentDuringDrag.clear();
            if (!drag.paths.empty()) {
                ReadWholeFile(drag.paths.front(), contentDuringDrag);
            }
            hotSpot = drag.hotSpot;
            return effect;
        });
        // With these points the recorded hot spot is their difference, 50 − 20 = 30 and 40 − 30 =
        // 10, as the next test checks.
        return handler.DoDrag(nullptr, idsText, {50, 40}, {20, 30});
    }

    testsupport::TempFolder home;
    uilib_test_window::Receiver window{[](WPARAM) {}};
    // Declared after window because members are built in declaration order and the handler takes
    // the window's handle.
    CDragDropHandler handler{window.Handle()};
    std::vector<std::string> offered;
    std::string contentDuringDrag;
    POINT hotSpot;
};

TEST_F(DragOutTest, TheMarkerHoldsTheDragsTokenAndIdsAndGoesAfterTheDrag) {
    for (const std::string ids : {"17", "17;18;"}) {
        SCOPED_TRACE(ids);
        EXPECT_TRUE(Drag(ids, DROPEFFECT_COPY));
        EXPECT_EQ(offered, (std::vector<std::string>{DropMarkerPath()}));
        EXPECT_EQ(DropMarkerPath(), home / "work/$orvaneclouddrop$");
        // The content is the 32-character token, one separating character, then the ids text: 33 +
        // 2 bytes for "17" and 33 + 6 for "17;18;".
        ASSERT_EQ(contentDuringDrag.size(), 33 + ids.size());
        EXPECT_EQ(contentDuringDrag.substr(33), ids);
        EXPECT_EQ(hotSpot.x, 30);
        EXPECT_EQ(hotSpot.y, 10);
        // A file manager may copy it once the drop has ended: it stays until its copy is taken.
        EXPECT_TRUE(IsRegularFile(DropMarkerPath())) << "deleted before a late copy could be made";
        // Taking a copy whose content matches deletes the marker.
        EXPECT_TRUE(handler.TakeMarker(contentDuringDrag));
        EXPECT_FALSE(IsRegularFile(DropMarkerPath())) << "kept after its copy was taken";
    }
}

// A drag the target answers with no effect deletes the marker at once, and so does destroying a
// handler whose marker was never taken.
TEST_F(DragOutTest, TheMarkerGoesWithADragWithoutADropOrWithTheHandler) {
    EXPECT_FALSE(Drag("17", DROPEFFECT_NONE));
    EXPECT_FALSE(IsRegularFile(DropMarkerPath())) << "kept after a drag without a drop";

    uilib_test_window::Receiver other{[](WPARAM) {}};
    {
        CDragDropHandler leaving{other.Handle()};
        ui.SetDragHandler([](const CHeadlessBackend::DragRecord&) { return UINT(DROPEFFECT_COPY); });
        ASSERT_TRUE(leaving.DoDrag(nullptr, "17", {0, 0}, {0, 0}));
        EXPECT_TRUE(IsRegularFile(DropMarkerPath()));
    }
    EXPECT_FALSE(IsRegularFile(DropMarkerPath())) << "kept after the handler went with no copy taken";
}

// After a drop, only content with this drag's token and ids is accepted, and only once. A new drag
// gets a new token, so the older content is refused.
TEST_F(DragOutTest, OnlyThisDragsMarkerIsTakenOnceAndSoonAfterTheDrop) {
    ASSERT_TRUE(Drag("17", DROPEFFECT_COPY));
    const std::string first = contentDuringDrag;
    EXPECT_FALSE(handler.TakeMarker(MarkerContent(MakeDragToken(), "17"))) << "another token";
    EXPECT_FALSE(handler.TakeMarker(first + "18;")) << "other ids";
    EXPECT_TRUE(handler.ExpectsMarker());
    EXPECT_TRUE(handler.TakeMarker(first));
    EXPECT_FALSE(handler.TakeMarker(first)) << "once";
    EXPECT_FALSE(handler.ExpectsMarker()) << "nothing left to read";

    ASSERT_TRUE(Drag("17", DROPEFFECT_MOVE));
    EXPECT_NE(contentDuringDrag, first) << "a new token for every drag";
    EXPECT_FALSE(handler.TakeMarker(first)) << "the earlier drag's marker";
    // ExpectsMarker holds at kDropGraceMs - 1 ms after the drop and ends at kDropGraceMs, after
    // which even the matching content is refused.
    ui.AdvanceClock(CDragDropHandler::kDropGraceMs - 1);
    EXPECT_TRUE(handler.ExpectsMarker());
    ui.AdvanceClock(1);
    EXPECT_FALSE(handler.ExpectsMarker());
    EXPECT_FALSE(handler.TakeMarker(contentDuringDrag)) << "too long after the drop";

    EXPECT_FALSE(Drag("17", DROPEFFECT_NONE));
    EXPECT_FALSE(handler.TakeMarker(contentDuringDrag)) << "a drag that ended without a drop";
}

// A regular file where the folder should be makes the marker unwritable, so the drag returns false
// without the backend recording any drag or calling the handler.
TEST_F(DragOutTest, AMarkerThatCannotBeWrittenStartsNoDrag) {
    const std::string blocker = home.WriteFile("file", "x");
    SetTempWorkFolder(blocker + "/work");  // below a regular file: no folder can be made there
    offered = {"untouched"};
    EXPECT_FALSE(Drag("17", DROPEFFECT_COPY));
    EXPECT_EQ(offered, (std::vector<std::string>{"untouched"}));
    EXPECT_TRUE(ui.Drags().empty());
}

// One resource keeps its name and size. Several resources, or a folder, become a zip named from
// the first name's stem plus a fixed suffix, with fileSize 0 and totalSize the sum: 10 + 5 = 15,
// or 7 from the folder's contents.
TEST(DropOutDownloadTest, OneFileKeepsItsNameAndSizeElseOneArchiveOfUnknownSize) {
    auto file = [](const std::string& name, std::int64_t size) {
        auto node = std::make_shared<CCloudFile>(name);
        node->SetName(name);
        node->SetSize(size);
        return CloudResourcePtr(node);
    };
    // The folder's name has a dot, and its stem drops the part after it just as a file's extension
    // is dropped.
    auto folder = std::make_shared<CCloudFolder>("d");
    folder->SetName("photos.2024");
    folder->AddResource(file("in.jpg", 7), false);
    const struct {
        std::vector<CloudResourcePtr> resources;
        const char* name;
        std::int64_t fileSize;
        std::int64_t total;
    } cases[] = {
        {{file("report.final.pdf", 10)}, "report.final.pdf", 10, 10},
        {{file("report.final.pdf", 10), file("b", 5)}, "report.final等.zip", 0, 15},
        {{file("README", 10), file("b", 5)}, "README等.zip", 0, 15},
        {{folder}, "photos等.zip", 0, 7},
        {{file("a/../b.txt", 3)}, "a_.._b.txt", 3, 3},  // one path component
    };
    for (const auto& c : cases) {
        const DropOutDownload plan = PlanDropOutDownload(c.resources);
        EXPECT_EQ(plan.localName, c.name);
        EXPECT_EQ(plan.fileSize, c.fileSize) << c.name;
        EXPECT_EQ(plan.totalSize, c.total) << c.name;
    }
}

}  // namespace
