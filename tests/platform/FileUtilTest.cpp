/*
 * Tests the platform file helpers on temporary folders. It covers folder creation with mode 0700,
 * checks of file kinds, replacing a whole file with a given mode, and free-space queries. Each
 * test makes its own TempFolder, so the cases share no files.
 */
#include "platform/FileUtil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "tests/support/TempFolder.h"

namespace {

using testsupport::FileContents;
using testsupport::ModeOf;
using testsupport::TempFolder;

TEST(MakePrivateFolder, CreatesMissingParentsAndTheFolder) {
    TempFolder temp;
    EXPECT_TRUE(MakePrivateFolder(temp / "a/b/c"));
    EXPECT_TRUE(IsFolder(temp / "a/b/c"));
    EXPECT_EQ(ModeOf(temp / "a/b/c"), 0700u);
    // Calling MakePrivateFolder again on the folder it made still succeeds.
    EXPECT_TRUE(MakePrivateFolder(temp / "a/b/c")) << "an existing folder is fine";
}

TEST(MakePrivateFolder, RefusesAFileOrALinkInPlaceOfTheFolder) {
    TempFolder temp;
    temp.WriteFile("file", "x");
    EXPECT_FALSE(MakePrivateFolder(temp / "file"));
    ASSERT_EQ(mkdir((temp / "real").c_str(), 0700), 0);
    ASSERT_EQ(symlink((temp / "real").c_str(), (temp / "link").c_str()), 0);
    // A symbolic link to a real folder is refused, and so is an empty path.
    EXPECT_FALSE(MakePrivateFolder(temp / "link"));
    EXPECT_FALSE(MakePrivateFolder(""));
}

TEST(FileKinds, RegularFileAndFolderAreTold) {
    TempFolder temp;
    std::string file = temp.WriteFile("file", "x");
    EXPECT_TRUE(IsRegularFile(file));
    EXPECT_FALSE(IsFolder(file));
    EXPECT_TRUE(IsFolder(temp.Path()));
    EXPECT_FALSE(IsRegularFile(temp.Path()));
    EXPECT_FALSE(IsRegularFile(temp / "missing"));
    // A device node counts as neither a regular file nor a folder.
    EXPECT_FALSE(IsRegularFile("/dev/null"));
}

TEST(WriteFileAtomically, ReplacesTheFileWholeWithTheGivenMode) {
    TempFolder temp;
    std::string path = temp.WriteFile("settings.ini", "old contents that are longer");
    // The new contents have an embedded zero byte and a length of 9, so they must be written by
    // length and not as C text. They are also shorter than the old text, so they must fully
    // replace it.
    ASSERT_TRUE(WriteFileAtomically(path, std::string("new\0bytes", 9), 0600));
    EXPECT_EQ(FileContents(path), std::string("new\0bytes", 9));
    EXPECT_EQ(ModeOf(path), 0600u);
    // A file that does not exist yet can be created empty, with its own mode.
    ASSERT_TRUE(WriteFileAtomically(temp / "fresh", "", 0640));
    EXPECT_EQ(FileContents(temp / "fresh"), "");
    EXPECT_EQ(ModeOf(temp / "fresh"), 0640u);
}

TEST(WriteFileAtomically, FailedRenameLeavesTheTargetAndNoTemporaryFile) {
    TempFolder temp;
    // A folder in place of the file: the final rename fails, even for root.
    ASSERT_EQ(mkdir((temp / "target").c_str(), 0700), 0);
    temp.WriteFile("target/inside", "kept");
    // errno is cleared first, so the check below shows that the failure set it.
    errno = 0;
    EXPECT_FALSE(WriteFileAtomically(temp / "target", "new"));
    EXPECT_NE(errno, 0);
    EXPECT_EQ(FileContents(temp / "target/inside"), "kept");
    int entries = 0;
    // Only the target folder may remain; a leftover temporary file would raise the count.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temp.Path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "the temporary file is removed";
}

TEST(WriteFileAtomically, MissingFolderFails) {
    TempFolder temp;
    EXPECT_FALSE(WriteFileAtomically(temp / "missing/file", "x"));
    EXPECT_FALSE(IsRegularFile(temp / "missing/file"));
}

TEST(GetFreeSpace, PositiveForATemporaryFolderAndMinusOneWhenMissing) {
    TempFolder temp;
    EXPECT_GT(GetFreeSpace(temp.Path()), 0);
    // A missing folder gives -1, not zero.
    EXPECT_EQ(GetFreeSpace(temp / "missing"), -1);
}

}  // namespace
