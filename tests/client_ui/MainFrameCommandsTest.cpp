// The main window's commands that change the cloud or the local disk, against the fake service: upload
// through the file chooser with its checks, new folders, download into a chosen folder with free local
// names and the free-space box, sharing, and deleting after the question.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "MainFrameCommandTestBed.h"
#include "Modules/CloudFile.h"
#include "client/ui/ClientMessages.h"
#include "client/ui/dragdrop/DropMarker.h"
#include "client/ui/mainframe/CommandNames.h"
#include "client/ui/view/UploadChecks.h"
#include "platform/FileUtil.h"
#include "platform/Shell.h"
#include "tests/support/FormPairs.h"

namespace {

namespace fs = std::filesystem;
using main_frame_command_test::MainFrameCommandTest;

// Filters the upload tasks from all the tasks the fake engine received.
std::vector<std::string> UploadTaskNames(const client_ui_test::FakeTaskEngine& engine) {
    std::vector<std::string> names;
    for (const auto& [id, task] : engine.tasks) {
        if (task.kind == TT_UPLOAD) {
            names.push_back(task.name);
        }
    }
    return names;
}

TEST_F(MainFrameCommandTest, UploadAsksForFilesFromTheDesktopAndChecksEachBeforeQueueing) {
    // A single file may hold 1 KiB.
    m_accounts->UpdateAccount("demo", [](FakeAccount& account) { account.maxUploadKiB = 1; });
    Open();
    const std::string first = WriteLocalFile("first.txt", "one");
    const std::string large = WriteLocalFile("large.bin", std::string(2048, 'x'));
    const std::string third = WriteLocalFile("third.txt", "three");
    ui.SetOpenFileDialogHandler([&](const UiLib::OpenFileDialogSpec&) {
        return std::vector<std::string>{first, large, third};
    });
    ClickControl(L"BtnUpload");

    // Exactly one chooser: titled, allowing several files, starting on the desktop and owned by
    // the main window.
    const auto dialogs = ui.OpenFileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, L"上传");
    EXPECT_TRUE(dialogs[0].multiSelect);
    EXPECT_EQ(dialogs[0].initialFolder, GetDesktopFolder());
    EXPECT_EQ(dialogs[0].owner, Window());
    ASSERT_EQ(boxes.size(), 1u) << "one refusal, for the large file";
    EXPECT_EQ(boxes[0].skinFile, L"MWFileOver10G.xml");
    EXPECT_EQ(boxes[0].firstText, large);
    EXPECT_EQ(boxes[0].secondText, CUploadChecks::TooLargeText(1024));
    // Queueing runs after the check, so the loop is pumped until both accepted files are tasks.
    ASSERT_TRUE(PumpUntil([&] { return UploadTaskNames(engine).size() == 2; }));
    EXPECT_EQ(UploadTaskNames(engine), (std::vector<std::string>{"first.txt", "third.txt"}));
    // No folder is open, so every upload starts under the drive's root.
    for (const RecordedRequest& request : Service().RequestsTo("/fs/upload/initialize")) {
        EXPECT_EQ(FormValue(request.pairs, "parent_id"), m_drive->RootId());
    }

    // The same name again while its upload runs: refused; a cancelled chooser queues nothing.
    boxes.clear();
    ui.SetOpenFileDialogHandler(
        [&](const UiLib::OpenFileDialogSpec&) { return std::vector<std::string>{first}; });
    Frame().OnUploadClick();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].skinFile, L"MWSameFileWarning.xml");
    // Without a handler the chooser counts as cancelled; the count stays at the two uploads from
    // before.
    ui.SetOpenFileDialogHandler(nullptr);
    Frame().OnUploadClick();
    ui.PumpUntilIdle();
    EXPECT_EQ(Service().RequestsTo("/fs/upload/initialize").size(), 2u);
}

// Takes the lowest free counter: with the base name, (1) and (3) taken, the result is (2).
TEST(NewFolderNameTest, TheFirstFreeNameWithACounterInBrackets) {
    const struct {
        std::vector<std::string> taken;
        std::string name;
    } cases[] = {
        {{}, "新建文件夹"},
        {{"Docs", "新建文件夹 (1)"}, "新建文件夹"},
        {{"新建文件夹"}, "新建文件夹 (1)"},
        {{"新建文件夹", "新建文件夹 (1)", "新建文件夹 (3)"}, "新建文件夹 (2)"},
        {{"新建文件夹", "新建文件夹(1)"}, "新建文件夹 (1)"},  // only the exact name counts
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FreeNewFolderName(c.taken), c.name);
    }
}

TEST_F(MainFrameCommandTest, TwoNewFoldersInARowGetTheBaseNameAndThenTheCounter) {
    Open();
    ClickControl(L"BtnNewFolder");
    ASSERT_TRUE(PumpUntil([&] { return TileNamed("新建文件夹") != nullptr; }));
    ClickControl(L"BtnNewFolder");
    ASSERT_TRUE(PumpUntil([&] { return TileNamed("新建文件夹 (1)") != nullptr; }));
    const auto names = DriveNames(m_drive->RootId());
    // Each name exists exactly once in the drive, so the second click did not reuse the first
    // name.
    EXPECT_EQ(std::count(names.begin(), names.end(), "新建文件夹"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "新建文件夹 (1)"), 1);
}

TEST_F(MainFrameCommandTest, InSearchModeWithoutAnOpenedFolderUploadAndNewFolderGoToTheRoot) {
    m_drive->AddFile(m_docs, "readme.txt", "docs");
    Open();
    Control(L"EdtSearch")->SetText(L"readme");
    ClickControl(L"BtnSearch");
    // The one result is readme.txt in Docs; no folder has been opened from the results.
    ASSERT_TRUE(PumpUntil([&] { return View().IsSearchMode() && View().GetCount() == 1; }));
    ASSERT_TRUE(View().GetSearchOpenedFolderId().empty());

    Frame().OnNewFolderClick();
    // The root held Docs and Pictures, so the new folder makes three children.
    ASSERT_TRUE(PumpUntil([&] { return m_drive->Children(m_drive->RootId()).size() == 3; }));
    EXPECT_EQ(DriveNames(m_drive->RootId()).back(), "新建文件夹");
    const std::string path = WriteLocalFile("from-search.txt", "found");
    ui.SetOpenFileDialogHandler(
        [&](const UiLib::OpenFileDialogSpec&) { return std::vector<std::string>{path}; });
    Frame().OnUploadClick();
    ASSERT_TRUE(PumpUntil([&] { return Service().RequestsTo("/fs/upload/initialize").size() == 1; }));
    EXPECT_EQ(FormValue(Service().RequestsTo("/fs/upload/initialize")[0].pairs, "parent_id"),
              m_drive->RootId());
    EXPECT_TRUE(View().IsSearchMode()) << "the results stay shown";
}

// The download tasks the engine got, as "<folder>|<name>".
std::vector<std::string> DownloadTargets(const client_ui_test::FakeTaskEngine& engine) {
    std::vector<std::string> targets;
    for (const auto& [id, task] : engine.tasks) {
        if (task.kind == TT_DOWNLOAD) {
            targets.push_back(task.dir + "|" + task.name);
        }
    }
    return targets;
}

// Slashes in cloud names become underscores: "../../escape.txt" becomes ".._.._escape.txt" and
// ".." becomes "_..". Taken names get a counter before the last dot: summary.final.pdf and
// summary.final(1).pdf exist, so summary.final(2).pdf. Docs is empty, so only four file tasks
// come.
TEST_F(MainFrameCommandTest, DownloadGivesEachFileAFreeLocalNameInsideTheChosenFolder) {
    for (const char* name : {"summary.final.pdf", "readme", "../../escape.txt", ".."}) {
        m_drive->AddFile(m_drive->RootId(), name, std::string("content of ") + name);
    }
    Open();
    const fs::path target = fs::path(m_local) / "target";
    fs::create_directories(target);
    for (const char* existing : {"summary.final.pdf", "summary.final(1).pdf", "readme"}) {
        std::ofstream(target / existing) << "old";
    }
    ui.SetFolderDialogHandler([&](const UiLib::FolderDialogSpec&) { return target.string(); });
    Select({"summary.final.pdf", "readme", "../../escape.txt", "..", "Docs"});
    ClickControl(L"BtnDownload");

    const auto dialogs = ui.FolderDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, L"请选择保存位置");
    EXPECT_EQ(dialogs[0].initialFolder, GetDesktopFolder());
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(PumpUntil([&] { return DownloadTargets(engine).size() == 4; }));
    // Target folders are given with a trailing slash.
    const std::string folder = target.string() + "/";
    auto targets = DownloadTargets(engine);
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<std::string>{folder + "|.._.._escape.txt", folder + "|_..",
                                                 folder + "|readme(1)", folder + "|summary.final(2).pdf"}));
    EXPECT_TRUE(fs::is_directory(target / "Docs")) << "a folder is made for the cloud folder";
    // No file was written outside the chosen folder.
    EXPECT_FALSE(fs::exists(fs::path(m_local) / "escape.txt"));
}

TEST_F(MainFrameCommandTest, FolderDownloadsMakeOrReuseTheirLocalFoldersAndReportOneThatCannotBeMade) {
    m_drive->AddFile(m_docs, "a.txt", "a");
    std::string pictures;
    for (const DriveEntry& entry : m_drive->Children(m_drive->RootId())) {
        // Finds the id of Pictures by its name among the root's children.
        pictures = entry.name == "Pictures" ? entry.resourceId : pictures;
    }
    m_drive->AddFile(pictures, "b.txt", "b");
    const std::string notes = m_drive->AddFolder(m_drive->RootId(), "Notes");
    m_drive->AddFile(notes, "c.txt", "c");
    Open();
    const fs::path target = fs::path(m_local) / "target";
    fs::create_directories(target / "Pictures");
    std::ofstream(target / "Pictures" / "b.txt") << "kept";
    // A plain file named Notes blocks that folder, so c.txt gets no task and the error tip names
    // the failure.
    std::ofstream(target / "Notes") << "a file where the folder would go";
    ui.SetFolderDialogHandler([&](const UiLib::FolderDialogSpec&) { return target.string(); });
    Select({"Docs", "Pictures", "Notes"});
    ClickControl(L"BtnDownload");

    ASSERT_TRUE(PumpUntil([&] { return DownloadTargets(engine).size() == 2; }));
    auto targets = DownloadTargets(engine);
    std::sort(targets.begin(), targets.end());
    // Docs is made; Pictures is reused, and because b.txt exists there the download becomes
    // b(1).txt.
    EXPECT_EQ(targets, (std::vector<std::string>{(target / "Docs").string() + "/|a.txt",
                                                 (target / "Pictures").string() + "/|b(1).txt"}));
    EXPECT_TRUE(Control(L"LblWrongTip")->IsVisible());
    EXPECT_NE(Control(L"LblWrongTip")->GetText().find(L"无法创建本地文件夹"), std::wstring::npos);
    EXPECT_TRUE(fs::is_regular_file(target / "Notes")) << "the file in the way stays";
}

// Local names are reserved for one command only: a file downloaded, deleted locally and downloaded again
// into the same folder keeps its name.
TEST_F(MainFrameCommandTest, ADownloadAfterTheLocalCopyWasDeletedKeepsItsName) {
    m_drive->AddFile(m_drive->RootId(), "report.pdf", "report");
    Open();
    const fs::path target = fs::path(m_local) / "target";
    fs::create_directories(target);
    ui.SetFolderDialogHandler([&](const UiLib::FolderDialogSpec&) { return target.string(); });
    const std::string expected = target.string() + "/|report.pdf";

    Select({"report.pdf"});
    ClickControl(L"BtnDownload");
    ASSERT_TRUE(PumpUntil([&] { return DownloadTargets(engine).size() == 1; }));
    EXPECT_EQ(DownloadTargets(engine).front(), expected);
    // The engine finishes the download; the user deletes the file and downloads it again.
    std::ofstream(target / "report.pdf") << "report";
    // Marks the task done with 6 of 6 bytes, the length of "report"; the local file is then
    // deleted.
    engine.Set(engine.LastId(), TDS_COMPLETED, 6, 6);
    fs::remove(target / "report.pdf");

    Select({"report.pdf"});
    ClickControl(L"BtnDownload");
    ASSERT_TRUE(PumpUntil([&] { return DownloadTargets(engine).size() == 2; }));
    // The second command finds the name free again and reuses report.pdf.
    EXPECT_EQ(DownloadTargets(engine), (std::vector<std::string>{expected, expected}));
}

// One command's names stay reserved while its folder listings answer page by page: no file is on the
// disk yet, and cloud names that become the same local name get different ones on different pages too.
TEST_F(MainFrameCommandTest, AFolderDownloadNeverRepeatsANameAcrossItsPages) {
    const std::string big = m_drive->AddFolder(m_drive->RootId(), "Big");
    // "x/100.txt" and "x_100.txt" both become "x_100.txt" locally, so each pair has to be given
    // two different names, even when the pair falls on two different pages.
    constexpr int kPairs = 51;  // 102 files: two pages of 100
    for (int i = 0; i < kPairs; ++i) {
        const std::string number = std::to_string(100 + i);
        m_drive->AddFile(big, "x/" + number + ".txt", number);
        m_drive->AddFile(big, "x_" + number + ".txt", number);
    }
    Open();
    const fs::path target = fs::path(m_local) / "target";
    fs::create_directories(target);
    ui.SetFolderDialogHandler([&](const UiLib::FolderDialogSpec&) { return target.string(); });
    Select({"Big"});
    ClickControl(L"BtnDownload");

    ASSERT_TRUE(PumpUntil([&] { return DownloadTargets(engine).size() == 2 * kPairs; }));
    const std::vector<std::string> targets = DownloadTargets(engine);
    // A set smaller than the list would mean a local name was handed out twice.
    EXPECT_EQ(std::set<std::string>(targets.begin(), targets.end()).size(), targets.size())
        << "a local name was handed out twice";
    std::size_t pages = 0;
    for (const RecordedRequest& request : Service().RequestsTo("/fs/dir/resources")) {
        // Counts only the listing requests of Big; 102 entries at 100 per page make two.
        pages += request.Pair("parent_id") == big ? 1 : 0;
    }
    EXPECT_EQ(pages, 2u);
}

TEST_F(MainFrameCommandTest, DownloadStopsAtTheFreeSpaceBoxOrACancelledChooser) {
    const std::string huge = m_drive->AddFile(m_drive->RootId(), "huge.iso", "x");
    // 2^60 bytes, far beyond the local free space, so the size box must appear.
    m_drive->SetSize(huge, std::int64_t(1) << 60);
    Open();
    const fs::path target = fs::path(m_local) / "target";
    fs::create_directories(target);
    Select({"huge.iso"});
    // No folder handler has been set yet, so this chooser counts as cancelled and shows no box.
    Frame().OnDownloadClick();  // cancelled chooser
    EXPECT_TRUE(boxes.empty());
    ui.SetFolderDialogHandler([&](const UiLib::FolderDialogSpec&) { return target.string(); });
    Frame().OnDownloadClick();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].skinFile, L"MWSizeWarning.xml");
    ui.PumpUntilIdle();
    EXPECT_TRUE(DownloadTargets(engine).empty());
    // Stopped at the box: no task and not even a request for a download address.
    EXPECT_TRUE(Service().RequestsTo("/fs/download/file/url").empty());
}

// A file dragged out onto a folder that already holds its name: the question comes first, and the old
// file stays until the download itself replaces it (a failed download leaves it as it was).
TEST_F(MainFrameCommandTest, ADragOutOntoAnExistingFileAsksAndKeepsItUntilTheDownloadReplacesIt) {
    const std::string notes = m_drive->AddFile(m_drive->RootId(), "notes.txt", "new content");
    Open();
    const fs::path folder = fs::path(m_local) / "drop";
    fs::create_directories(folder);
    const fs::path copied = folder / "$orvaneclouddrop$";
    // The desktop copies the dragged marker into the folder; the watcher reports the copy.
    ui.SetDragHandler([&](const UiLib::CHeadlessBackend::DragRecord& drag) {
        // Imitates the desktop: copies the dragged marker into the drop folder and posts its path
        // as a new string in WPARAM, as the watcher reports it.
        fs::copy_file(drag.paths.at(0), copied, fs::copy_options::overwrite_existing);
        ::PostMessage(Window(), WM_DROPOUT_TARGET, reinterpret_cast<WPARAM>(new std::string(copied)), 0);
        return UiLib::DROPEFFECT_COPY;
    });
    const struct {
        int answer;
        std::vector<std::string> downloads;
    } cases[] = {
        {UiLib::IDNO, {}},
        {UiLib::IDYES, {folder.string() + "/|notes.txt"}},
    };
    for (const auto& c : cases) {
        // Rewritten in every case, so the "old" check covers both answers.
        std::ofstream(folder / "notes.txt") << "old";
        boxes.clear();
        boxAnswer = c.answer;
        Frame().StartDragOut(nullptr, MarkerIdsText({notes}), {10, 10}, {0, 0});
        ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); })) << c.answer;
        EXPECT_EQ(boxes[0].skinFile, L"MWReplaceFile.xml");
        EXPECT_TRUE(PumpUntil([&] { return DownloadTargets(engine) == c.downloads; })) << c.answer;
        std::string kept;
        // Even on yes the old content stays, because the replacing happens only in the download
        // itself.
        EXPECT_TRUE(ReadWholeFile(folder / "notes.txt", kept) && kept == "old") << c.answer;
        EXPECT_FALSE(fs::exists(copied)) << "the marker's copy is taken either way";
    }
}

TEST(ShareNameTest, DisplayNameAndKindOfTheSelection) {
    const auto file = [](const std::string& name) {
        // Ids get an "f-" or "d-" prefix so that file and folder ids differ.
        auto node = std::make_shared<CCloudFile>("f-" + name);
        node->SetName(name);
        return CloudResourcePtr(node);
    };
    const auto folder = [](const std::string& name) {
        auto node = std::make_shared<CCloudFolder>("d-" + name);
        node->SetName(name);
        return CloudResourcePtr(node);
    };
    const struct {
        std::vector<CloudResourcePtr> selection;
        std::string name;
        int kind;
    } cases[] = {
        {{file("notes.old.txt"), file("a.txt"), file("b")}, "notes.old等.zip", 1},
        {{file("report.pdf")}, "report.pdf", 1},
        {{folder("Photos.2024")}, "Photos.2024", 2},
        {{folder("Photos"), file("a.txt")}, "Photos等.zip", 1},
        {{file("README"), file("a.txt")}, "README等.zip", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShareDisplayName(c.selection), c.name);
        EXPECT_EQ(SharedKindOf(c.selection), c.kind) << c.name;
    }
}

TEST_F(MainFrameCommandTest, ShareSendsTheSelectedIdsAndShowsTheLinkUnderTheDisplayName) {
    const std::string notes = m_drive->AddFile(m_drive->RootId(), "notes.old.txt", "n");
    const std::string other = m_drive->AddFile(m_drive->RootId(), "other.txt", "o");
    Open();
    Select({"notes.old.txt", "other.txt", "Docs"});
    ClickControl(L"BtnShare");
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0].skinFile, L"ShareUrlResultWnd.xml");
    EXPECT_EQ(boxes[0].firstText, "notes.old等.zip");
    EXPECT_EQ(boxes[0].mode, 1);
    // The shown link contains "/s/".
    EXPECT_NE(boxes[0].secondText.find("/s/"), std::string::npos) << boxes[0].secondText;
    const auto creations = Service().RequestsTo("/share/create");
    ASSERT_EQ(creations.size(), 1u);
    // Ids are listed in selection order, each followed by a comma, with files and folders in
    // separate fields.
    EXPECT_EQ(FormValue(creations[0].pairs, "file_ids"), notes + "," + other + ",");
    EXPECT_EQ(FormValue(creations[0].pairs, "dir_ids"), m_docs + ",");

    boxes.clear();
    Select({"Docs"});
    ClickControl(L"BtnShare");
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0].firstText, "Docs");
    // A folder alone shows its name and mode 2.
    EXPECT_EQ(boxes[0].mode, 2);
}

TEST_F(MainFrameCommandTest, DeleteAsksFirstAndRemovesOnlyOnYes) {
    m_drive->AddFile(m_drive->RootId(), "old.txt", "o");
    Open();
    Select({"old.txt"});
    boxAnswer = UiLib::IDNO;
    ui.PressKey(Window(), UiLib::VK_DELETE);
    // The question is recorded as soon as the key press returns; with no, the tile stays.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].skinFile, L"MWDeleteFile.xml");
    ui.PumpUntilIdle();
    EXPECT_NE(TileNamed("old.txt"), nullptr);

    boxAnswer = UiLib::IDYES;
    ClickControl(L"BtnRemove");
    ASSERT_TRUE(PumpUntil([&] { return TileNamed("old.txt") == nullptr; }));
    // On yes the file is gone from the drive, leaving only the two folders from SetUp.
    EXPECT_EQ(DriveNames(m_drive->RootId()), (std::vector<std::string>{"Docs", "Pictures"}));
}

}  // namespace
