// A user's journey through the real program, Orvane_Cloud, against the fake service with the standard
// route set, with real input only: sign in, make a folder, upload a file picked in the desktop's file
// chooser, rename it in place, move it into the new folder with the folder chooser, share it (the link
// copied to the clipboard), download it into a local folder picked in the folder chooser, delete it and
// log out through the top menu. Each step waits for what the program shows or logs (its result of the
// operation, the tool bar free of the working overlay) before the next input, and is checked where it
// lands: the fake service's drive and shares, the local folder, the clipboard. Screenshots:
// docs/windows/journey-main.png, journey-filemove.png and journey-share.png.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "ProgramGtkTest.h"
#include "tests/support/FakeDrive.h"
#include "tests/support/routes/ShareRoutes.h"

namespace client_gtk_test {
namespace {

using gtk_test::ForeignWindow;
using gtk_test::SkinProbe;

constexpr char kFileName[] = "journey.bin";
constexpr char kRenamedStem[] = "journey-renamed";  // the rename box selects the name before its extension
constexpr char kRenamed[] = "journey-renamed.bin";
constexpr char kNewFolder[] = "新建文件夹";

class UserJourneyGtkTest : public ProgramGtkTest {
protected:
    void SetUp() override {
        ProgramGtkTest::SetUp();
        // The program's desktop (where its choosers open) is a folder of the test.
        environment_.Set("HOME", home_.Path());
        environment_.Set("XDG_CONFIG_HOME", home_ / "config");
        environment_.Set("XDG_DATA_HOME", home_ / "data");
        ASSERT_TRUE(g_mkdir_with_parents((home_ / "Desktop").c_str(), 0700) == 0);
        ASSERT_TRUE(g_mkdir_with_parents(DownloadFolder().c_str(), 0700) == 0);
        // 300 KiB that are not all alike, so a misplaced piece shows.
        for (int i = 0; i < 300 * 1024; ++i) {
            content_.push_back(static_cast<char>((i * 131 + i / 1024) & 0xFF));
        }
        std::ofstream(LocalFile(), std::ios::binary) << content_;
    }

    std::string DownloadFolder() const { return home_ / "downloads"; }
    std::string LocalFile() const { return home_ / (std::string("Desktop/") + kFileName); }

    // The drive entry named so below the folder, if there is one.
    std::optional<DriveEntry> EntryIn(const std::string& folderId, const std::string& name) {
        for (const DriveEntry& entry : models_.drive->Children(folderId)) {
            if (entry.name == name) {
                return entry;
            }
        }
        return std::nullopt;
    }
    static std::string FileContent(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    UiLib::RECT OnScreen(const UiLib::RECT& client) const {
        return client.Offset(frame_.rect.left, frame_.rect.top);
    }
    // The in-place rename box draws a black frame around itself over the row: a long black line.
    bool RenameBoxShown(int row) const {
        const UiLib::RECT area = OnScreen(Row(row)).Inflate(10, 4);
        auto shot = gtk_test::Screenshot(area);
        for (int y = 0; y < area.GetHeight(); ++y) {
            int run = 0;
            for (int x = 0; x < area.GetWidth(); ++x) {
                run = gtk_test::PixelOf(shot.get(), x, y) == 0 ? run + 1 : 0;
                if (run >= 40) {
                    return true;
                }
            }
        }
        return false;
    }
    // Moves the pointer off the view, so no hover colour is in the way of what a test looks at.
    void MouseAway() const {
        gtk_test::MoveMouse(frame_.rect.left + viewBody_.right - 20, frame_.rect.top + viewBody_.bottom - 20);
    }
    // The desktop's file chooser (title matched) answered with a typed path: Ctrl+L opens its location
    // entry, Return accepts.
    static void AnswerChooser(const std::string& title, const std::string& path) {
        ForeignWindow chooser;
        ASSERT_TRUE(WaitFor([&] { return gtk_test::FindForeignWindow("^" + title + "$", 0, 0, chooser); }))
            << "no chooser " << title;
        gtk_test::Xdotool({"windowfocus", "--sync", chooser.id});
        gtk_test::Xdotool({"key", "ctrl+l"});
        gtk_test::Xdotool({"type", "--delay", "20", path});
        gtk_test::Xdotool({"key", "Return"});
        ASSERT_TRUE(WaitFor([&] { return !gtk_test::FindForeignWindow("^" + title + "$", 0, 0, chooser); }))
            << "the chooser " << title << " did not close";
    }
    // The text on the clipboard, once it holds one that ends with the expected text.
    static bool WaitForClipboardEnding(const std::string& ending, std::string& text) {
        auto latest = std::make_shared<std::optional<std::string>>();
        return WaitFor([&] {
            if (latest->has_value() && (*latest)->size() >= ending.size() &&
                (*latest)->compare((*latest)->size() - ending.size(), ending.size(), ending) == 0) {
                text = **latest;
                return true;
            }
            // Each poll asks once more; an answer arrives through the loop.
            auto* box = new std::shared_ptr<std::optional<std::string>>(latest);
            gtk_clipboard_request_text(
                gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
                [](GtkClipboard*, const gchar* got, gpointer data) {
                    std::unique_ptr<std::shared_ptr<std::optional<std::string>>> owned(
                        static_cast<std::shared_ptr<std::optional<std::string>>*>(data));
                    **owned = got != nullptr ? std::optional<std::string>(got) : std::nullopt;
                },
                box);
            return false;
        });
    }

    std::string content_;
    ForeignWindow frame_;
};

TEST_F(UserJourneyGtkTest, MakesAFolderUploadsRenamesMovesSharesDownloadsAndDeletesAFile) {
    SkinProbe mainSkin(L"MainFrame.xml");
    SkinProbe moveSkin(L"FileMoveWnd.xml");
    SkinProbe shareSkin(L"ShareUrlResultWnd.xml");
    SkinProbe deleteSkin(L"MWDeleteFile.xml");
    const std::string root = kStandardRootId;
    auto program = StartProgram();
    ASSERT_NO_FATAL_FAILURE(SignIn(*program, frame_));
    // The root's three entries: Docs, Pictures, notes.txt.
    ASSERT_TRUE(WaitFor([&] { return gtk_test::Inked(OnScreen(Row(2))); })) << "the root is not shown";

    // A new folder goes first in the view with its name open for editing; Return keeps the name.
    gtk_test::ClickInWindow(frame_, mainSkin.Rect(L"BtnNewFolder"));
    ASSERT_TRUE(WaitForResult(*program, frame_, UIOP_MAKEDIR, 0));
    ASSERT_TRUE(EntryIn(root, kNewFolder).has_value()) << "no folder was made";
    const std::string folderId = EntryIn(root, kNewFolder)->resourceId;
    ASSERT_TRUE(WaitFor([&] { return RenameBoxShown(0); }))
        << "the new folder's name is not open for editing";
    gtk_test::Xdotool({"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return !RenameBoxShown(0); })) << "Return did not close the rename box";
    EXPECT_TRUE(Service().RequestsTo("/fs/rename").empty()) << "an unchanged name was sent";

    // The upload: the file typed into the desktop's file chooser; its completion at the service adds it
    // to the view after the three folders.
    gtk_test::ClickInWindow(frame_, mainSkin.Rect(L"BtnUpload"));
    ASSERT_NO_FATAL_FAILURE(AnswerChooser("上传", LocalFile()));
    ASSERT_TRUE(WaitForResult(*program, frame_, UIOP_UPLOADSYNC, 0));
    const auto uploaded = EntryIn(root, kFileName);
    ASSERT_TRUE(uploaded.has_value() && uploaded->content == content_) << "the file did not arrive whole";
    const std::string fileId = EntryIn(root, kFileName)->resourceId;
    ASSERT_TRUE(WaitFor([&] { return gtk_test::Inked(OnScreen(Row(4))); })) << "the file is not shown";
    MouseAway();
    KeepScreenshot(frame_, "journey-main.png");

    // Rename in place: the row selected, F2, the name before the extension replaced.
    gtk_test::ClickInWindow(frame_, Row(3));
    gtk_test::Xdotool({"key", "F2"});
    ASSERT_TRUE(WaitFor([&] { return RenameBoxShown(3); })) << "F2 did not open the rename box";
    gtk_test::Xdotool({"type", "--delay", "20", kRenamedStem});
    gtk_test::Xdotool({"key", "Return"});
    ASSERT_TRUE(WaitForResult(*program, frame_, UIOP_RENAME, 0));
    ASSERT_EQ(models_.drive->Find(fileId)->name, kRenamed);
    ASSERT_TRUE(WaitFor([&] { return !RenameBoxShown(3); }));

    // Move into the new folder: the folder chooser lists the root's folders, the new one first.
    gtk_test::ClickInWindow(frame_, mainSkin.Rect(L"BtnMove"));
    ForeignWindow mover;
    ASSERT_TRUE(FindWindowOfSize(440, 500, mover)) << "no folder chooser";
    const UiLib::RECT tree = moveSkin.Rect(L"TVResources");
    const UiLib::RECT firstFolder{tree.left + 60, tree.top + 1 + 28, tree.right - 20, tree.top + 1 + 56};
    ASSERT_TRUE(WaitFor([&] { return gtk_test::Inked(firstFolder.Offset(mover.rect.left, mover.rect.top)); }))
        << "the chooser shows no folder";
    gtk_test::ClickInWindow(mover, firstFolder);
    ASSERT_TRUE(WaitFor([&] {
        return gtk_test::ColorAt(mover.rect.left + firstFolder.right - 4,
                                 mover.rect.top + firstFolder.top + 4) == 0xE6F0FE;
    })) << "the folder was not selected";
    gtk_test::MoveMouse(mover.rect.left + 10, mover.rect.bottom - 10);
    KeepScreenshot(mover, "journey-filemove.png");
    gtk_test::ClickInWindow(mover, moveSkin.Rect(L"BtnOK"));
    ASSERT_TRUE(WaitForResult(*program, frame_, UIOP_MOVE, 0));
    ASSERT_EQ(models_.drive->Find(fileId)->parentId, folderId)
        << "the file was not moved into the new folder";

    // The new folder opened: the file is its only row.
    ASSERT_TRUE(WaitFor([&] { return !gtk_test::Inked(OnScreen(Row(4))); }))
        << "the moved file is still shown";
    const std::size_t openings = ResultsLogged(*program, UIOP_OPENDIR).size();
    gtk_test::ClickInWindow(frame_, Row(0), 2);
    ASSERT_TRUE(WaitForResult(*program, frame_, UIOP_OPENDIR, openings)) << "the new folder was not opened";
    MouseAway();  // no row's tooltip over the rows looked at
    EXPECT_GE(ListingsOf(folderId), 1u);
    ASSERT_TRUE(WaitFor([&] {
        return gtk_test::Inked(OnScreen(Row(0))) && !gtk_test::Inked(OnScreen(Row(1)));
    })) << "the new folder does not show the file alone";
    gtk_test::ClickInWindow(frame_, Row(0));

    // Share: the result window's copy button puts the link on the clipboard.
    gtk_test::ClickInWindow(frame_, mainSkin.Rect(L"BtnShare"));
    ForeignWindow shared;
    ASSERT_TRUE(FindWindowOfSize(460, 250, shared)) << "no share result";
    ASSERT_TRUE(WaitFor([&] { return models_.shares->List(false).size() == 1; }));
    const FakeShare share = models_.shares->List(false).front();
    EXPECT_EQ(share.fileIds, std::vector<std::string>{fileId});
    EXPECT_TRUE(share.folderIds.empty());
    const UiLib::RECT link = shareSkin.Rect(L"txSharedUrl");
    ASSERT_TRUE(WaitFor([&] { return gtk_test::Inked(link.Offset(shared.rect.left, shared.rect.top)); }));
    KeepScreenshot(shared, "journey-share.png");
    gtk_test::ClickInWindow(shared, shareSkin.Rect(L"BtnCopyShareUrl"));
    std::string copied;
    EXPECT_TRUE(WaitForClipboardEnding(share.url, copied)) << "the link is not on the clipboard";
    EXPECT_EQ(copied.rfind("http", 0), 0u) << copied;
    gtk_test::ClickInWindow(shared, shareSkin.Rect(L"BtnCloseDlg"));
    ASSERT_TRUE(WaitFor([&] { return !gtk_test::FindForeignWindow("^", 460, 250, shared); }));

    // Download into a local folder typed into the folder chooser, through the transfer engine.
    gtk_test::ClickInWindow(frame_, Row(0));
    gtk_test::ClickInWindow(frame_, mainSkin.Rect(L"BtnDownload"));
    ASSERT_NO_FATAL_FAILURE(AnswerChooser("请选择保存位置", DownloadFolder()));
    const std::string local = DownloadFolder() + "/" + kRenamed;
    EXPECT_TRUE(WaitFor([&] { return FileContent(local) == content_; })) << "the download differs";

    // Delete after the question.
    gtk_test::ClickInWindow(frame_, Row(0));
    gtk_test::ClickInWindow(frame_, mainSkin.Rect(L"BtnRemove"));
    ForeignWindow question;
    ASSERT_TRUE(FindWindowOfSize(420, 200, question)) << "no delete question";
    ASSERT_TRUE(WaitFor([&] { return gtk_test::BlueAt(question.rect.right - 60, question.rect.top + 4); }));
    gtk_test::ClickInWindow(question, deleteSkin.Rect(L"BtnYES"));
    ASSERT_TRUE(WaitForResult(*program, frame_, UIOP_REMOVE, 0));
    EXPECT_FALSE(models_.drive->Find(fileId).has_value()) << "not deleted";
    EXPECT_TRUE(WaitFor([&] { return !gtk_test::Inked(OnScreen(Row(0))); }))
        << "the deleted file is still shown";

    // Log out from the top menu, an untitled 132x120 popup; its fourth item (28 px each below a 4 px
    // margin) signs out and ends the program. The download ended moments ago: nothing is transferring,
    // so no question comes.
    gtk_test::MoveMouse(frame_.rect.left + 10, frame_.rect.top + 300);
    gtk_test::ClickInWindow(frame_, mainSkin.Rect(L"BtnMenu"));
    ForeignWindow menu;
    ASSERT_TRUE(WaitFor([&] { return gtk_test::FindForeignWindow("", 132, 120, menu); })) << "no top menu";
    const UiLib::RECT logOut{4, 4 + 28 * 3, 128, 4 + 28 * 4};
    ASSERT_TRUE(WaitFor([&] { return gtk_test::Inked(logOut.Offset(menu.rect.left, menu.rect.top)); }))
        << "the top menu's items are not shown";
    gtk_test::ClickInWindow(menu, logOut);
    EXPECT_TRUE(ExitedWithZero(*program)) << "status " << program->ExitStatus();
    EXPECT_EQ(Service().RequestsTo("/loginServer/logout").size(), 1u);
}

}  // namespace
}  // namespace client_gtk_test
