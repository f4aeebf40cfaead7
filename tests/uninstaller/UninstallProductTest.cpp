// The removal procedure inside a temporary install root: what it ends, what it deletes, what it
// leaves alone, and that a removal that did not finish keeps the record and starts no final removal.
#include "uninstaller/UninstallProduct.h"

#include <sys/stat.h>

#include "InstallRoot.h"
#include "PrivateMount.h"
#include "tests/support/DummyProgram.h"

namespace {

using testsupport::DummyProgram;
using uninstaller_test::Exists;
using uninstaller_test::InstallRoot;
using uninstaller_test::PrivateMount;
using uninstaller_test::UndeletableFile;
namespace fs = std::filesystem;

// directory_iterator yields entries in no set order, so callers compare only a single name or the
// count.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    return names;
}

class UninstallProductTest : public ::testing::Test {
protected:
    // Each test starts from an installed product with a valid record and its shortcuts in place.
    void SetUp() override {
        m_root.WriteRecord(m_root.StandardValue());
        m_root.WriteShortcuts();
    }

    InstallRoot m_root;
};

// The two listed programs are replaced by running DummyPrograms at their paths. A third one of the
// same name outside the folder must keep running, so only the programs started from inside the
// folder may be ended.
TEST_F(UninstallProductTest, EndsTheListedProgramsAndEmptiesTheFolderButForTheUninstaller) {
    fs::remove(m_root.Installed("Orvane_Cloud"));
    fs::remove(m_root.Installed("OrvaneDownloaderShell"));
    DummyProgram client(m_root.Installed("Orvane_Cloud"));
    DummyProgram shell(m_root.Installed("OrvaneDownloaderShell"));
    DummyProgram sameNameElsewhere(m_root.InRoot("elsewhere/Orvane_Cloud"));
    // Extra files and folders, hidden ones and a deep tree among them.
    InstallRoot::WriteFile(m_root.Installed("libTransferEngine.so"), "engine");
    InstallRoot::WriteFile(m_root.Installed(".hidden"), "x");
    InstallRoot::WriteFile(m_root.Installed("Skins/Orvane_Cloud/res/logo.png"), "png");
    // A named pipe among the files: neither a regular file nor a folder, and it must still go.
    ASSERT_EQ(mkfifo(m_root.Installed("pipe").c_str(), 0600), 0);

    UninstallOutcome outcome = UninstallProduct(m_root.Context());

    EXPECT_TRUE(outcome.installed);
    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_TRUE(client.WasKilled());
    EXPECT_TRUE(shell.WasKilled());
    EXPECT_TRUE(sameNameElsewhere.IsRunning()) << "a program of the same name outside the folder";
    // Only the uninstaller itself is left in the folder.
    EXPECT_EQ(Entries(m_root.Folder()), std::vector<std::string>{"OrvaneUnLoad"});
    for (const std::string& shortcut : m_root.Shortcuts()) {
        EXPECT_FALSE(Exists(shortcut)) << shortcut;
    }
    EXPECT_FALSE(Exists(m_root.RecordPath()));
    EXPECT_EQ(m_root.finalRemovals, 1);
}

// Links of every kind sit inside: to a folder, to a file, one nested in a subfolder, one standing
// for a listed program, and one in place of a shortcut. Each link must go while every target
// outside keeps its contents.
TEST_F(UninstallProductTest, LinksAreRemovedAndTheirTargetsOutsideLeftAlone) {
    InstallRoot::WriteFile(m_root.InRoot("outside/keep.txt"), "mine");
    InstallRoot::WriteFile(m_root.InRoot("outside file"), "mine too");
    fs::create_directory_symlink(m_root.InRoot("outside"), m_root.Installed("folder link"));
    fs::create_symlink(m_root.InRoot("outside file"), m_root.Installed("file link"));
    fs::create_directories(m_root.Installed("sub"));
    fs::create_directory_symlink(m_root.InRoot("outside"), m_root.Installed("sub/deeper link"));
    // A listed program that is a link, and a shortcut that is one.
    fs::remove(m_root.Installed("OrvaneDownloaderShell"));
    fs::create_symlink(m_root.InRoot("outside file"), m_root.Installed("OrvaneDownloaderShell"));
    fs::remove(m_root.Shortcuts()[0]);
    fs::create_symlink(m_root.InRoot("outside file"), m_root.Shortcuts()[0]);

    UninstallOutcome outcome = UninstallProduct(m_root.Context());

    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_EQ(Entries(m_root.Folder()), std::vector<std::string>{"OrvaneUnLoad"});
    EXPECT_FALSE(Exists(m_root.Shortcuts()[0]));
    EXPECT_EQ(testsupport::FileContents(m_root.InRoot("outside/keep.txt")), "mine");
    EXPECT_EQ(testsupport::FileContents(m_root.InRoot("outside file")), "mine too");
}

// One undeletable file fails the removal. The record and the uninstaller stay and no final removal
// starts, yet every other file is still deleted.
TEST_F(UninstallProductTest, ADeletionThatFailsKeepsTheRecordAndStartsNoFinalRemoval) {
    UndeletableFile stuck(m_root.Installed("data/stuck.db"));
    if (!stuck.Works()) {
        GTEST_SKIP() << "this file system cannot make a file undeletable";
    }
    InstallRoot::WriteFile(m_root.Installed("other.txt"), "x");

    UninstallOutcome outcome = UninstallProduct(m_root.Context());

    EXPECT_TRUE(outcome.installed);
    ASSERT_FALSE(outcome.Succeeded());
    // The first failure must name the file that stayed, not its folder.
    EXPECT_EQ(outcome.failures.front().path, m_root.Installed("data/stuck.db")) << "what stayed in the way";
    EXPECT_TRUE(Exists(m_root.RecordPath())) << "the record stays, so the uninstaller can run again";
    EXPECT_TRUE(Exists(m_root.Installed("OrvaneUnLoad")));
    EXPECT_EQ(m_root.finalRemovals, 0);
    EXPECT_FALSE(Exists(m_root.Installed("other.txt"))) << "everything else still goes";
    EXPECT_FALSE(Exists(m_root.Installed("Orvane_Cloud")));
}

// A mount inside the install folder: a folder from elsewhere on the same file system bound there (the
// same device, a mount of its own) or a tmpfs (another device).
struct MountCase {
    // Shown as the test's name and by PrintTo.
    const char* name;
    bool bind;       // else a tmpfs
    const char* at;  // the mount point, inside the install folder
};

// Lets googletest print a case by its name instead of its raw bytes.
void PrintTo(const MountCase& mountCase, std::ostream* out) {
    *out << mountCase.name;
}

class MountInsideTest : public UninstallProductTest, public ::testing::WithParamInterface<MountCase> {};

// Only the bind case shares the device, so only it needs mount ids; the tmpfs case is told apart
// by its device alone.
TEST_P(MountInsideTest, TheMountPointStaysNamedAndNothingOnItIsTouched) {
    const MountCase& mountCase = GetParam();
    if (mountCase.bind && !uninstaller_test::KernelTellsMounts()) {
        GTEST_SKIP() << uninstaller_test::kKernelTellsNoMounts;
    }
    const std::string point = m_root.Installed(mountCase.at);
    fs::create_directories(point);
    InstallRoot::WriteFile(m_root.InRoot("outside/keep.txt"), "mine");
    InstallRoot::WriteFile(m_root.Installed("other.txt"), "x");
    // An empty source makes PrivateMount mount a tmpfs instead of binding.
    PrivateMount mount(mountCase.bind ? m_root.InRoot("outside") : std::string(), point);
    if (!mount.Works()) {
        GTEST_SKIP() << "this machine does not let the test mount: " << mount.WhyNot();
    }
    // Written after mounting, so the file lands on the mount rather than in the folder beneath it.
    InstallRoot::WriteFile(point + "/deeper/on the mount.txt", "theirs");

    UninstallOutcome outcome = UninstallProduct(m_root.Context());

    // Exactly one failure is allowed: the mount point with EXDEV. Nothing on the mount, nor the
    // bound source, may be touched.
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_EQ(outcome.failures[0].path, point) << "the failure page names the mount point";
    EXPECT_EQ(outcome.failures[0].error, EXDEV);
    EXPECT_EQ(testsupport::FileContents(point + "/deeper/on the mount.txt"), "theirs");
    EXPECT_EQ(testsupport::FileContents(m_root.InRoot("outside/keep.txt")), "mine");
    EXPECT_TRUE(Exists(m_root.RecordPath()));
    EXPECT_EQ(m_root.finalRemovals, 0);
    EXPECT_FALSE(Exists(m_root.Installed("other.txt"))) << "everything else still goes";
    EXPECT_FALSE(Exists(m_root.Installed("Orvane_Cloud")));
}

// One case binds a folder deep inside the install folder, the other puts a tmpfs at its top.
INSTANTIATE_TEST_SUITE_P(Mounts, MountInsideTest,
                         ::testing::Values(MountCase{"BoundDeepInside", true, "data/cache/mnt"},
                                           MountCase{"TmpfsAtTheTop", false, "mnt"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UninstallProductTest, NotInstalledTouchesNothing) {
    fs::remove(m_root.Installed("Orvane_Cloud"));
    DummyProgram client(m_root.Installed("Orvane_Cloud"));
    InstallRoot::WriteFile(m_root.Installed("extra"), "x");
    // The record is rewritten with mode 0666. With that record the product must count as not
    // installed and nothing may be touched.
    m_root.WriteRecord(m_root.StandardValue(), 0666);  // a record anybody may have written

    UninstallOutcome outcome = UninstallProduct(m_root.Context());

    EXPECT_FALSE(outcome.installed);
    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_TRUE(client.IsRunning());
    // The folder keeps the four entries it held before the call.
    EXPECT_EQ(Entries(m_root.Folder()).size(), 4u);
    for (const std::string& shortcut : m_root.Shortcuts()) {
        EXPECT_TRUE(Exists(shortcut)) << shortcut;
    }
    EXPECT_TRUE(Exists(m_root.RecordPath()));
    EXPECT_EQ(m_root.finalRemovals, 0) << "no final removal of a folder that nobody vouched for";
}

// A final removal that cannot start fails the whole removal, and the failure names the install
// folder.
TEST_F(UninstallProductTest, AFinalRemovalThatCannotStartIsAFailure) {
    UninstallContext context = m_root.Context();
    context.startFinalRemoval = [](const std::string&) { return false; };
    UninstallOutcome outcome = UninstallProduct(context);
    ASSERT_FALSE(outcome.Succeeded());
    EXPECT_EQ(outcome.failures.front().path, m_root.Folder());
}

}  // namespace
