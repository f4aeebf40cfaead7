// Where the shortcuts are looked for, and that removing one never reaches past it.
#include "uninstaller/Shortcuts.h"

#include <pwd.h>
#include <unistd.h>

#include "InstallRoot.h"

namespace {

using uninstaller_test::Exists;
using uninstaller_test::InstallRoot;
namespace fs = std::filesystem;

// DesktopFolderOfHome("/home/ann", text) is pinned on each kind of line. An empty file, a relative
// value, a value that only begins with "$HOME" as part of a longer name, and an unclosed quote all
// give "/home/ann/Desktop". "$HOME" alone gives the home itself, and an absolute path is kept as
// it stands. Comment lines, leading blanks and spaces around "=" are accepted, other keys are
// ignored, and of two XDG_DESKTOP_DIR lines the last one wins.
TEST(ShortcutsTest, TheDesktopFolderComesFromTheUserDirsFile) {
    struct Case {
        const char* userDirs;
        const char* desktop;
    } cases[] = {
        {"", "/home/ann/Desktop"},
        {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", "/home/ann/Schreibtisch"},
        {"# comment\n  XDG_DESKTOP_DIR = \"$HOME/桌面\"\nXDG_DOWNLOAD_DIR=\"$HOME/dl\"\n", "/home/ann/桌面"},
        {"XDG_DESKTOP_DIR=\"/data/ann/desk\"\n", "/data/ann/desk"},
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/ann"},
        {"XDG_DESKTOP_DIR=\"relative/desk\"\n", "/home/ann/Desktop"},
        {"XDG_DESKTOP_DIR=\"$HOMEWORK/desk\"\n", "/home/ann/Desktop"},
        {"XDG_DESKTOP_DIR=\"$HOME/a\"\nXDG_DESKTOP_DIR=\"$HOME/b\"\n", "/home/ann/b"},
        {"XDG_DESKTOP_DIR=\"$HOME/unclosed\n", "/home/ann/Desktop"},
    };
    // Streaming c.userDirs names the failing input, since the cases carry no names.
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopFolderOfHome("/home/ann", c.userDirs), c.desktop) << c.userDirs;
    }
}

TEST(ShortcutsTest, UnderSudoTheShortcutsAreTheInvokingUsers) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root acts for an invoking user";
    }
    // Skips unless uid 65534 exists, has a home, and that home has no Desktop folder, because the
    // expected first path sits directly in the home.
    const passwd* nobody = getpwuid(65534);
    if (nobody == nullptr || nobody->pw_dir == nullptr ||
        fs::is_directory(std::string(nobody->pw_dir) + "/Desktop")) {
        GTEST_SKIP() << "no user 65534 without a desktop folder";
    }
    const std::string home = nobody->pw_dir;
    testsupport::ScopedEnvironment env;
    // Unsetting PKEXEC_UID leaves SUDO_UID as the only invoking-user variable this test sets.
    env.Unset("PKEXEC_UID");
    env.Set("SUDO_UID", "65534");
    // Expected order: the shortcut in the home first, then the one under
    // .local/share/applications.
    EXPECT_EQ(GetShortcutPaths(),
              (std::vector<std::string>{home + "/" + kShortcutFileName,
                                        home + "/.local/share/applications/" + kShortcutFileName}));
}

// RemoveShortcut returns 0 in each of three cases. It deletes a file, and a second call on the
// same path still returns 0. It deletes a symlink but not the file it points to. It leaves a
// folder of that name in place.
TEST(ShortcutsTest, RemovingTakesFilesAndLinksButNothingElse) {
    InstallRoot root;
    const std::string file = root.InRoot("desktop/" + std::string(kShortcutFileName));
    InstallRoot::WriteFile(file, "[Desktop Entry]\n");
    EXPECT_EQ(RemoveShortcut(file), 0);
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(RemoveShortcut(file), 0) << "a shortcut already gone";

    InstallRoot::WriteFile(root.InRoot("target"), "kept");
    fs::create_symlink(root.InRoot("target"), file);
    EXPECT_EQ(RemoveShortcut(file), 0);
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(testsupport::FileContents(root.InRoot("target")), "kept");

    // The same path now becomes a folder with content, which must survive.
    fs::create_directories(file + "/inside");
    EXPECT_EQ(RemoveShortcut(file), 0);
    EXPECT_TRUE(Exists(file + "/inside")) << "a folder of that name is not a shortcut of ours";
}

}  // namespace
