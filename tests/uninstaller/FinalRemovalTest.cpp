// OrvaneUnLoad --remove-install-folder run from a copy in a folder of its own: by hand in a folder of
// other files it removes nothing and ends at once; as the uninstaller's last step, in a folder that
// holds nothing but itself and empty folders, it removes the folder once its input has ended.
#include "uninstaller/FinalRemoval.h"

#include <sys/wait.h>

#include <filesystem>

#include "InstallRoot.h"
#include "PrivateMount.h"
#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using uninstaller_test::Exists;
using uninstaller_test::InstallRoot;

struct Entry {
    enum Kind { File, Folder, LinkToFolder } kind;
    const char* path;
};

struct FolderCase {
    const char* name;
    std::vector<Entry> entries;  // besides the copy of OrvaneUnLoad
    bool removed;
};

void PrintTo(const FolderCase& folderCase, std::ostream* out) {
    *out << folderCase.name;
}

class FinalRemovalTest : public ::testing::Test {
protected:
    FinalRemovalTest() : m_folder(m_temp / "Downloads"), m_program(m_folder + "/OrvaneUnLoad") {
        fs::create_directories(m_folder);
        fs::copy_file(UNINSTALLER_PROGRAM, m_program);
    }

    void Place(const Entry& entry) {
        const std::string path = m_folder + "/" + entry.path;
        if (entry.kind == Entry::File) {
            InstallRoot::WriteFile(path, "the user's");
        } else if (entry.kind == Entry::Folder) {
            fs::create_directories(path);
        } else {
            fs::create_directories(m_temp / "elsewhere");
            fs::create_directory_symlink(m_temp / "elsewhere", path);
        }
    }

    // Starts the helper as a user or the uninstaller would; when `inputEnds`, its input ends at once
    // (the uninstaller has exited). Its exit code, or -1 when it did not end in time.
    int RunHelper(bool inputEnds) {
        testsupport::ChildProcess helper({m_program, kFinalRemovalArgument});
        if (inputEnds) {
            helper.CloseInput();
        }
        std::optional<int> status = helper.WaitForExit();
        return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    }

    testsupport::TempFolder m_temp;
    const std::string m_folder;
    const std::string m_program;
};

class FolderCaseTest : public FinalRemovalTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(FolderCaseTest, RemovesTheFolderOnlyWhenNothingButItselfAndEmptyFoldersAreLeft) {
    for (const Entry& entry : GetParam().entries) {
        Place(entry);
    }
    if (GetParam().removed) {
        EXPECT_EQ(RunHelper(true), 0);
        EXPECT_FALSE(Exists(m_folder));
        return;
    }
    // By hand nobody ends its input: it must not wait for that to refuse.
    EXPECT_EQ(RunHelper(false), 1);
    EXPECT_TRUE(Exists(m_program));
    for (const Entry& entry : GetParam().entries) {
        EXPECT_TRUE(Exists(m_folder + "/" + entry.path)) << entry.path;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FolderCaseTest,
    ::testing::Values(
        FolderCase{"OtherFiles", {{Entry::File, "report.pdf"}, {Entry::File, "photo.jpg"}}, false},
        FolderCase{"AHiddenFile", {{Entry::File, ".notes"}}, false},
        FolderCase{"AFileDeepInFolders", {{Entry::File, "old/2019/notes.txt"}}, false},
        FolderCase{"ALinkToAnEmptyFolderElsewhere", {{Entry::LinkToFolder, "elsewhere"}}, false},
        FolderCase{"NothingButItself", {}, true},
        FolderCase{"ItselfAndEmptyFolders",
                   {{Entry::Folder, "Skins/Orvane_Cloud/res"}, {Entry::Folder, "logs"}},
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FinalRemovalTest, AMountInsideKeepsEverything) {
    if (!uninstaller_test::KernelTellsMounts()) {
        GTEST_SKIP() << uninstaller_test::kKernelTellsNoMounts;
    }
    // An empty folder from elsewhere bound on an empty folder: only its mount tells it apart.
    fs::create_directories(m_temp / "elsewhere");
    fs::create_directories(m_folder + "/mnt");
    uninstaller_test::PrivateMount mount(m_temp / "elsewhere", m_folder + "/mnt");
    if (!mount.Works()) {
        GTEST_SKIP() << "this machine does not let the test mount: " << mount.WhyNot();
    }
    EXPECT_EQ(RunHelper(true), 1);
    EXPECT_TRUE(Exists(m_program));
    EXPECT_TRUE(Exists(m_folder + "/mnt"));
}

}  // namespace
