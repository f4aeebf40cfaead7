// Drag and drop between the real program, Orvane_Cloud, and a second program (the test peer) on the X
// server, against the fake service with the standard drive: files dropped on the main window are uploaded
// by the program's engine; items dragged out onto a program that copies the offered file into a folder of
// the user (as a file manager does) are downloaded into that folder, several items as one archive.
// The program runs with a home folder of its own, whose Downloads folder is an XDG user folder; a drag
// out watches the whole home tree, so a folder deep inside it takes drops too.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ProgramGtkTest.h"
#include "platform/FileUtil.h"
#include "tests/support/TempFolder.h"

namespace client_gtk_test {
namespace {

using gtk_test::ForeignWindow;

// The standard drive's root as the view lists it, and its files' content.
constexpr int kDocsRow = 0;
constexpr int kNotesRow = 2;
constexpr char kNotesContent[] = "Notes\n";
constexpr char kDocsContent[] = "Files of the fake drive.\n";

class ProgramDragDropGtkTest : public ProgramGtkTest {
protected:
    void SetUp() override {
        ProgramGtkTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The program's home, with a Downloads folder named in its user-dirs.dirs.
        std::filesystem::create_directories(home_ / ".config");
        std::filesystem::create_directories(Downloads());
        home_.WriteFile(".config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
        environment_.Set("HOME", home_.Path());
        environment_.Set("XDG_CONFIG_HOME", home_ / ".config");
        environment_.Set("XDG_CACHE_HOME", home_ / ".cache");
        dropFolder_ = Downloads();
    }

    void TearDown() override {
        peer_.reset();
        program_.reset();
        ProgramGtkTest::TearDown();
    }

    std::string Downloads() const { return home_ / "Downloads"; }
    // The marker that the program offers during its drag (in its work folder).
    std::string OwnMarker() const { return home_ / ".cache/OrvaneCloud/$orvaneclouddrop$"; }

    // Starts the program and signs in; `frame` is the main window once the root listing shows.
    void SignInToTheRoot(std::unique_ptr<gtk_test::ChildProgram>& program, ForeignWindow& frame) {
        program = StartProgram();
        ASSERT_NO_FATAL_FAILURE(SignIn(*program, frame, false));
        const UiLib::RECT lastRow = Row(kNotesRow);
        ASSERT_TRUE(WaitFor([&] { return gtk_test::Inked(lastRow.Offset(frame.rect.left, frame.rect.top)); }))
            << "the root listing is not shown";
    }
    // The place of the peer's 100x100 window: beside the main window, on the screen.
    static UiLib::POINT PeerPlace(const ForeignWindow& frame) {
        return {frame.rect.left >= 110 ? frame.rect.left - 105 : frame.rect.right + 5, frame.rect.top + 50};
    }

    // Signs in and starts the peer beside the main window as a drop target that copies what it takes
    // into the drop folder ("target": before it ends the drop; "late-target": after).
    void SignInBesideADropTarget(const std::string& mode = "target") {
        SignInToTheRoot(program_, frame_);
        ASSERT_FALSE(HasFatalFailure());
        peerAt_ = PeerPlace(frame_);
        peer_ = std::make_unique<gtk_test::ChildProgram>(std::vector<std::string>{
            GTK_TEST_PEER, mode, std::to_string(peerAt_.x), std::to_string(peerAt_.y), dropFolder_});
        ASSERT_TRUE(peer_->WaitForLine("ready"));
    }

    // Presses on the row, drags the selection out of the window onto the peer and releases it there.
    void DragRowOntoPeer(const ForeignWindow& frame, int row, gtk_test::ChildProgram& peer,
                         UiLib::POINT peerAt) {
        const UiLib::RECT pressed = Row(row);
        const int x = frame.rect.left + pressed.left + 40,
                  y = frame.rect.top + (pressed.top + pressed.bottom) / 2;
        gtk_test::MoveMouse(x, y);
        gtk_test::Xdotool({"mousedown", "1"});
        for (int step = 1; step <= 3; ++step) {
            gtk_test::MoveMouse(x + step * 4, y + step * 2);
        }
        ASSERT_TRUE(WaitFor([&] { return IsRegularFile(OwnMarker()); })) << "the drag did not start";
        // The peer says when the drag first reaches it; the program's drag may take the pointer only
        // after a move or two.
        for (int step = 0; !peer.HasLine("over"); ++step) {
            ASSERT_LT(step, 100) << "the drag never reached the peer";
            gtk_test::MoveMouse(peerAt.x + 30 + (step % 2) * 30, peerAt.y + 50);
            gtk_test::PumpUntil([&] { return peer.HasLine("over"); }, 300, 10);
        }
        gtk_test::Xdotool({"mouseup", "1"});
        ASSERT_TRUE(peer.WaitForLine("dropped")) << "the peer took no drop";
        EXPECT_TRUE(peer.WaitForLine("copied $orvaneclouddrop$"));
    }
    // Drags notes.txt out onto the peer: it is downloaded into the drop folder byte for byte, and neither
    // the marker's copy nor the drag's own marker stays.
    void DragNotesOutAndFindThemDownloaded() {
        DragRowOntoPeer(frame_, kNotesRow, *peer_, peerAt_);
        ASSERT_FALSE(HasFatalFailure());
        const std::string downloaded = dropFolder_ + "/notes.txt";
        EXPECT_TRUE(WaitFor([&] { return Holds(downloaded, kNotesContent); })) << "nothing downloaded";
        EXPECT_FALSE(IsRegularFile(dropFolder_ + "/$orvaneclouddrop$")) << "the marker's copy stayed";
        EXPECT_FALSE(IsRegularFile(OwnMarker())) << "the drag's own marker stayed";
        EXPECT_EQ(Service().RequestsTo("/fs/download/file/url").size(), 1u);
    }

    // Whether the file holds exactly these bytes now.
    static bool Holds(const std::string& path, const std::string& bytes) {
        std::string content;
        return ReadWholeFile(path, content) && content == bytes;
    }

    testsupport::TempFolder home_;
    std::string dropFolder_;  // where the peer copies what is dropped on it
    std::unique_ptr<gtk_test::ChildProgram> program_;
    ForeignWindow frame_;
    std::unique_ptr<gtk_test::ChildProgram> peer_;
    UiLib::POINT peerAt_;
};

TEST_F(ProgramDragDropGtkTest, TwoFilesDroppedOnTheWindowAreUploadedIntoTheRoot) {
    SignInToTheRoot(program_, frame_);
    const ForeignWindow& frame = frame_;
    ASSERT_FALSE(HasFatalFailure());
    testsupport::TempFolder local;
    const std::vector<std::pair<std::string, std::string>> files{{"report 2024.txt", "first dropped file\n"},
                                                                 {"照片.jpg", "the second dropped file\n"}};
    const std::string first = local.WriteFile(files[0].first, files[0].second);
    const std::string second = local.WriteFile(files[1].first, files[1].second);

    const UiLib::POINT peerAt = PeerPlace(frame);
    const auto peerOwner = gtk_test::BeginPeerDrag(GTK_TEST_PEER, peerAt, {first, second});
    ASSERT_TRUE(peerOwner) << "the peer's drag did not begin";
    gtk_test::ChildProgram& peer = *peerOwner;
    const UiLib::RECT empty = Row(6);
    gtk_test::MoveMouse(frame.rect.left + empty.left + 200, frame.rect.top + empty.top);
    gtk_test::MoveMouse(frame.rect.left + empty.left + 210, frame.rect.top + empty.top + 10);
    gtk_test::Xdotool({"mouseup", "1"});
    ASSERT_TRUE(peer.WaitForLine("end"));
    EXPECT_FALSE(peer.HasLine("delete")) << "the source was asked to delete its files";

    // The program completes both uploads; each at the service, in the root, with its size: its content
    // arrived whole.
    for (std::size_t done = 0; done < files.size(); ++done) {
        ASSERT_TRUE(WaitForResult(*program_, frame, UIOP_UPLOADSYNC, done)) << "upload " << done;
    }
    auto completed = [&](const std::string& name, const std::string& content) {
        for (const RecordedRequest& request : Service().RequestsTo("/fs/upload/complete")) {
            if (request.Pair("name") == name && request.Pair("parent_id") == kStandardRootId &&
                request.Pair("size") == std::to_string(content.size())) {
                return true;
            }
        }
        return false;
    };
    for (const auto& [name, content] : files) {
        EXPECT_TRUE(completed(name, content)) << name << " never arrived";
    }
    EXPECT_EQ(Service().RequestsTo("/fs/upload/complete").size(), 2u);
    EXPECT_FALSE(program_->Exited());
}

TEST_F(ProgramDragDropGtkTest, AFileDraggedOntoAFolderOfTheUserIsDownloadedThere) {
    SignInBesideADropTarget();
    ASSERT_FALSE(HasFatalFailure());
    DragNotesOutAndFindThemDownloaded();
}

// A folder five levels below the home folder, which is no XDG user folder.
TEST_F(ProgramDragDropGtkTest, AFileDraggedOntoANestedFolderIsDownloadedThere) {
    dropFolder_ = home_ / "Documents/Work/2024/Q1/Reports";
    std::filesystem::create_directories(dropFolder_);
    SignInBesideADropTarget();
    ASSERT_FALSE(HasFatalFailure());
    DragNotesOutAndFindThemDownloaded();
}

// A file manager's copy job may copy the offered file only after the drop has ended.
TEST_F(ProgramDragDropGtkTest, AFileCopiedOnlyAfterTheDropEndedIsDownloadedToo) {
    SignInBesideADropTarget("late-target");
    ASSERT_FALSE(HasFatalFailure());
    DragNotesOutAndFindThemDownloaded();
}

// Several items go as one archive whose length is unknown (size 0): the engine reads it to its end.
TEST_F(ProgramDragDropGtkTest, TwoItemsDraggedOutArriveAsOneArchive) {
    SignInBesideADropTarget();
    ASSERT_FALSE(HasFatalFailure());

    // notes.txt first, then the folder Docs with Ctrl.
    gtk_test::ClickInWindow(frame_, Row(kNotesRow));
    gtk_test::Xdotool({"keydown", "ctrl"});
    gtk_test::ClickInWindow(frame_, Row(kDocsRow));
    gtk_test::Xdotool({"keyup", "ctrl"});
    DragRowOntoPeer(frame_, kDocsRow, *peer_, peerAt_);
    ASSERT_FALSE(HasFatalFailure());

    // One request names the file and the folder; the archive is named after the first item and holds the
    // file's content, then the folder's. The standard drive makes Docs first ("d1", one file) and
    // Pictures second (empty); which of them the row shows depends on the view's order of equal times.
    ASSERT_TRUE(WaitForResult(*program_, frame_, UIOP_DOWNLOAD, 0)) << "the archive's download";
    const std::vector<RecordedRequest> asked = Service().RequestsTo("/fs/download/file/url");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].Pair("file_ids").empty());
    const std::string folders = asked[0].Pair("dir_ids");
    ASSERT_FALSE(folders.empty());
    const std::string expected =
        std::string(kNotesContent) + (folders.rfind("d1,", 0) == 0 ? kDocsContent : "");
    const std::string archive = Downloads() + "/notes等.zip";
    EXPECT_TRUE(WaitFor([&] { return Holds(archive, expected); })) << "no whole archive arrived";
    EXPECT_FALSE(IsRegularFile(Downloads() + "/$orvaneclouddrop$")) << "the marker's copy stayed";
    EXPECT_FALSE(IsRegularFile(Downloads() + "/notes.txt"));
}

}  // namespace
}  // namespace client_gtk_test
