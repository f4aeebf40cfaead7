// Reading and checking the install record: only a record of the right owner and mode, whose value
// names a canonical, unprotected folder that holds the running uninstaller and one of the first two
// programs, counts as installed.
#include "uninstaller/InstallRecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "InstallRoot.h"
#include "uninstaller/InstallFolder.h"

namespace {

using uninstaller_test::InstallRoot;
namespace fs = std::filesystem;

// Reads with the root's own record and the installed uninstaller's path, which is the usual way a
// case is read.
bool Read(InstallRoot& root, InstallRecord& record) {
    UninstallContext context = root.Context();
    return ReadInstallRecord(context.record, context.uninstallerPath, record);
}

TEST(InstallRecordTest, AValidRecordGivesTheFolderAndTheProgramsInOrder) {
    InstallRoot root;
    root.WriteRecord(root.StandardValue());
    InstallRecord record;
    ASSERT_TRUE(Read(root, record));
    EXPECT_EQ(record.folder, root.Folder());
    EXPECT_EQ(record.names,
              (std::vector<std::string>{"Orvane_Cloud", "OrvaneDownloaderShell", "OrvaneUnLoad"}));
    EXPECT_EQ(record.paths, (std::vector<std::string>{root.Installed("Orvane_Cloud"),
                                                      root.Installed("OrvaneDownloaderShell"),
                                                      root.Installed("OrvaneUnLoad")}));
}

// A value of the given length in characters, naming a new folder of the root (in parts of 60
// characters, within the file system's limit on a name) that holds the first and the last program.
std::string ValueOfLength(InstallRoot& root, std::size_t length, const std::string& filler) {
    // Starts with a slash, so the value is folder + programs.
    const std::string programs = "/Orvane_Cloud:OrvaneUnLoad";
    std::string folder = root.Root() + "/" + filler;
    // Counts the root, the slash after it, the first filler and the programs. Each filler counts
    // as one character however many bytes it has. Example: a 20-character root gives 20 + 2 + 26 =
    // 48, and length 50 adds two more fillers, giving root/ followed by three fillers.
    std::size_t characters = root.Root().size() + 2 + programs.size();  // the root's path is ASCII
    for (int run = 1; characters < length; ++characters) {
        // A slash goes in after every 60 fillers, but never as the last character, where it would
        // double the slash before the programs.
        if (run == 60 && characters + 1 < length) {
            folder += "/";
            run = 0;
        } else {
            folder += filler;
            ++run;
        }
    }
    // Writes the first and the last program, because a value is valid only when the folder holds
    // the uninstaller and at least one of the first two.
    fs::create_directories(folder);
    InstallRoot::WriteFile(folder + "/Orvane_Cloud", "program");
    InstallRoot::WriteFile(folder + "/OrvaneUnLoad", "program");
    return folder + programs;
}

// The form is checked as written, not resolved: dot-dot, dot and doubled-slash values that lead to
// the real folder are still refused.
TEST(InstallRecordTest, ValuesOfWrongFormAreNotInstalled) {
    InstallRoot root;
    const std::string folder = root.Folder();
    const std::string folderName = fs::path(folder).filename();
    struct Case {
        const char* what;
        std::string value;
        bool installed;
    } cases[] = {
        {"no separator", "Orvane_Cloud:OrvaneDownloaderShell:OrvaneUnLoad", false},
        {"the root folder", "/Orvane_Cloud:OrvaneUnLoad", false},
        {"only a slash", "/", false},
        {"empty", "", false},
        {"relative", "relative/Orvane_Cloud:OrvaneUnLoad", false},
        {"dot-dot parts to the same folder", folder + "/../" + folderName + "/Orvane_Cloud:OrvaneUnLoad",
         false},
        {"a dot part", folder + "/./Orvane_Cloud:OrvaneUnLoad", false},
        {"a doubled slash", root.Root() + "//" + folderName + "/Orvane_Cloud:OrvaneUnLoad", false},
        {"a listed part that is ..", folder + "/Orvane_Cloud:..:OrvaneUnLoad", false},
        {"an empty listed part", folder + "/Orvane_Cloud::OrvaneUnLoad", false},
        {"a part with a slash", folder + "/Orvane_Cloud:sub/OrvaneUnLoad", false},
        {"a system folder", "/usr/Orvane_Cloud:OrvaneUnLoad", false},
        {"a folder that lacks the uninstaller", root.Root() + "/Orvane_Cloud:OrvaneUnLoad", false},
        {"neither of the first two exists", folder + "/Gone:Missing:OrvaneUnLoad", false},
        {"not UTF-8", folder + "/Orvane_Cloud\xff:OrvaneUnLoad", false},
        {"only the second exists", folder + "/Gone:OrvaneDownloaderShell:OrvaneUnLoad", true},
    };
    // Each case overwrites the same record in the same root.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root.WriteRecord(c.value);
        InstallRecord record;
        EXPECT_EQ(Read(root, record), c.installed);
    }
}

// The length limit counts characters, not bytes: a value of the longest length in Chinese (three
// bytes a character) is read, one character more is refused.
TEST(InstallRecordTest, TheLengthLimitCountsCharacters) {
    InstallRoot root;
    for (std::size_t length : {kMaxInstallRecordValue, kMaxInstallRecordValue + 1}) {
        std::string value = ValueOfLength(root, length, "云");
        // Cutting at the last slash drops "/Orvane_Cloud:OrvaneUnLoad" and leaves the folder.
        std::string folder = value.substr(0, value.rfind('/'));
        root.WriteRecord(value);
        InstallRecord record;
        // The context is built here because the uninstaller's path must lie in this case's folder,
        // not in root.Folder().
        EXPECT_EQ(ReadInstallRecord({root.RecordPath(), geteuid()}, folder + "/OrvaneUnLoad", record),
                  length == kMaxInstallRecordValue)
            << length << " characters";
    }
}

TEST(InstallRecordTest, ARecordThatIsNotTheOwnersAloneIsNotInstalled) {
    InstallRoot root;
    const std::string path = root.RecordPath();
    struct Case {
        const char* what;
        std::function<void()> prepare;
        uid_t owner;
        bool installed;
    } cases[] = {
        {"mode 0600", [&] { root.WriteRecord(root.StandardValue(), 0600); }, geteuid(), true},
        {"writable by its group", [&] { root.WriteRecord(root.StandardValue(), 0664); }, geteuid(), false},
        {"writable by others", [&] { root.WriteRecord(root.StandardValue(), 0646); }, geteuid(), false},
        {"owned by another user", [&] { root.WriteRecord(root.StandardValue()); }, geteuid() + 1, false},
        {"missing", [&] { fs::remove(path); }, geteuid(), false},
        {"a link to a good record",
         [&] {
             // The link's target is a valid record, so only the link itself can be the reason for
             // the refusal.
             InstallRoot::WriteFile(root.InRoot("good"), "imagepath=" + root.StandardValue() + "\n");
             fs::remove(path);
             // The record path becomes a symbolic link to the good file.
             fs::create_symlink(root.InRoot("good"), path);
         },
         geteuid(), false},
        {"a pipe that nobody writes", [&] { mkfifo(path.c_str(), 0644); }, geteuid(), false},
        {"a second line",
         [&] { InstallRoot::WriteFile(path, "imagepath=" + root.StandardValue() + "\nx=1\n"); }, geteuid(),
         false},
        {"another key", [&] { InstallRoot::WriteFile(path, "path=" + root.StandardValue() + "\n"); },
         geteuid(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a missing record, so that prepare creates it fresh.
        fs::remove(path);
        c.prepare();
        InstallRecord record;
        // geteuid() + 1 stands in for another owner without needing chown. If the reader opened
        // the pipe case for reading, the call would block with no writer, so a hang would show up
        // here.
        EXPECT_EQ(ReadInstallRecord({path, c.owner}, root.Installed("OrvaneUnLoad"), record), c.installed);
    }
}

TEST(InstallRecordTest, AFolderOfAnotherOwnerIsNotInstalled) {
    // chown to another user works only for root, so other users skip this test.
    if (geteuid() != 0) {
        GTEST_SKIP() << "giving a folder to another user needs root";
    }
    InstallRoot root;
    root.WriteRecord(root.StandardValue());
    ASSERT_EQ(chown(root.Folder().c_str(), 65534, 65534), 0);
    InstallRecord record;
    EXPECT_FALSE(Read(root, record));
}

TEST(InstallRecordTest, HomeAndSystemFoldersAreProtected) {
    InstallRoot root;
    testsupport::ScopedEnvironment env;
    // HOME is set to the install folder, so that folder and the root that holds it count as
    // protected.
    env.Set("HOME", root.Folder());
    struct Case {
        std::string folder;
        bool isProtected;
    } cases[] = {
        {"/", true},
        {"/usr", true},
        {"/usr/local", true},
        {"/etc", true},
        {"/var/lib", true},
        {"/tmp", true},
        {root.Folder(), true},
        {root.Root(), true /* holds $HOME */},
        {"/opt/Orvane", false},
        {root.Folder() + "/sub", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsProtectedFolder(c.folder), c.isProtected) << c.folder;
    }
    // A record naming the home folder is refused even though it is otherwise standard.
    root.WriteRecord(root.StandardValue());
    InstallRecord record;
    EXPECT_FALSE(Read(root, record)) << "the install folder is the home folder";
}

TEST(InstallRecordTest, DeletingTheRecordRemovesItsFileAndKeepsItsFolder) {
    InstallRoot root;
    root.WriteRecord(root.StandardValue());
    EXPECT_EQ(DeleteInstallRecord({root.RecordPath(), geteuid()}), 0);
    EXPECT_FALSE(uninstaller_test::Exists(root.RecordPath()));
    EXPECT_TRUE(uninstaller_test::Exists(root.InRoot("record")));
    // Deleting an already missing record still returns 0, and the record's folder stays.
    EXPECT_EQ(DeleteInstallRecord({root.RecordPath(), geteuid()}), 0) << "a record already gone is deleted";
}

}  // namespace
