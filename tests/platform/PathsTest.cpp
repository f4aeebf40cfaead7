/*
 * Tests how the data, work and runtime folders are chosen from environment variables.
 * PrivateHomeTest provides m_temp and m_env, which set and unset variables for each case. The data
 * folder comes from the program's own home variable, then XDG_DATA_HOME, then HOME under
 * .local/share. Each chosen folder is created, or narrowed, to mode 0700.
 */
#include "platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TempFolder.h"

namespace {

using testsupport::ModeOf;
using testsupport::PrivateHomeTest;

class PathsTest : public PrivateHomeTest {};

TEST_F(PathsTest, DataFolderIsOrvaneHomeMadePrivate) {
    EXPECT_EQ(GetUserDataFolder(), m_temp / "data");
    EXPECT_EQ(ModeOf(m_temp / "data"), 0700u);
}

TEST_F(PathsTest, DataFolderFallsBackToXdgDataHome) {
    m_env.Unset("ORVANE_HOME");
    // The program's folder name is added under XDG_DATA_HOME.
    EXPECT_EQ(GetUserDataFolder(), m_temp / "xdg-data/OrvaneCloud");
    EXPECT_EQ(ModeOf(m_temp / "xdg-data/OrvaneCloud"), 0700u);
}

TEST_F(PathsTest, DataFolderFallsBackToHomeWhenXdgIsUnsetOrRelative) {
    m_env.Unset("ORVANE_HOME");
    // A relative XDG_DATA_HOME is skipped.
    m_env.Set("XDG_DATA_HOME", "relative/path");
    EXPECT_EQ(GetUserDataFolder(), m_temp / "home/.local/share/OrvaneCloud");
}

TEST_F(PathsTest, ExistingWideFolderIsNarrowedTo0700) {
    ASSERT_EQ(mkdir((m_temp / "data").c_str(), 0755), 0);
    // chmod follows mkdir, so the folder is 0755 whatever the umask.
    ASSERT_EQ(chmod((m_temp / "data").c_str(), 0755), 0);
    EXPECT_EQ(GetUserDataFolder(), m_temp / "data");
    EXPECT_EQ(ModeOf(m_temp / "data"), 0700u);
}

TEST_F(PathsTest, TrailingSlashIsDropped) {
    m_env.Set("ORVANE_HOME", m_temp / "data/");
    EXPECT_EQ(GetUserDataFolder(), m_temp / "data");
}

TEST_F(PathsTest, FolderThatCannotBeMadeGivesEmptyText) {
    std::string file = m_temp.WriteFile("plain-file", "x");
    // A path under a plain file, or the file itself, cannot be made a folder.
    m_env.Set("ORVANE_HOME", file + "/data");
    EXPECT_EQ(GetUserDataFolder(), "");
    m_env.Set("ORVANE_HOME", file);
    EXPECT_EQ(GetUserDataFolder(), "");
}

TEST_F(PathsTest, WorkFolderUsesXdgCacheHome) {
    EXPECT_EQ(GetWorkFolder(), m_temp / "xdg-cache/OrvaneCloud");
    EXPECT_EQ(ModeOf(m_temp / "xdg-cache/OrvaneCloud"), 0700u);
    m_env.Unset("XDG_CACHE_HOME");
    EXPECT_EQ(GetWorkFolder(), m_temp / "home/.cache/OrvaneCloud");
}

TEST_F(PathsTest, RuntimeFolderUsesXdgRuntimeDirElseDataFolder) {
    EXPECT_EQ(GetRuntimeFolder(), m_temp / "xdg-runtime/OrvaneCloud");
    m_env.Unset("XDG_RUNTIME_DIR");
    // Without XDG_RUNTIME_DIR, the runtime folder is the data folder.
    EXPECT_EQ(GetRuntimeFolder(), m_temp / "data");
}

TEST(ProgramPaths, NameTheRunningTestProgram) {
    std::string folder = GetProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/');
    // The program folder is returned without a trailing slash, so folder + "/" + name forms an
    // executable path.
    EXPECT_EQ(GetProgramFileName(), "test_platform");
    EXPECT_EQ(access((folder + "/" + GetProgramFileName()).c_str(), X_OK), 0);
}

}  // namespace
