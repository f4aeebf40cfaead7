// The file-system bound of the removal, on every machine: a folder whose file system (device or mount)
// is not the one the removal keeps to is left with everything in it. With a real mount it is
// MountInsideTest's.
#include "uninstaller/SafeRemoval.h"

#include <gtest/gtest.h>

#include "InstallRoot.h"

namespace {

using uninstaller_test::Exists;
using uninstaller_test::InstallRoot;

TEST(SafeRemovalTest, AFolderOnAnotherFileSystemIsNotEntered) {
    testsupport::TempFolder temp;
    InstallRoot::WriteFile(temp / "tree/a/b.txt", "kept");
    FolderHandle folder(temp.Path());
    FileSystemId own;
    ASSERT_TRUE(FileSystemOf(folder.fd(), own));
    const FileSystemId otherDevice{own.device + 1, own.mount};
    const FileSystemId otherMount{own.device, own.mount + 1};

    for (const FileSystemId& other : {otherDevice, otherMount}) {
        RemovalResult result = ForceDeleteDirectory(folder.fd(), "tree", other);
        EXPECT_EQ(result.error, EXDEV);
        EXPECT_EQ(result.stoppedAt, "tree");
        EXPECT_TRUE(Exists(temp / "tree/a/b.txt"));
    }
    EXPECT_EQ(ForceDeleteDirectory(folder.fd(), "tree", own).error, 0);
    EXPECT_FALSE(Exists(temp / "tree"));
}

}  // namespace
