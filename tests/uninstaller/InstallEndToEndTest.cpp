// The install script and the installed OrvaneUnLoad end to end, in a temporary prefix with a test
// record and a private home: install, then run the uninstaller without a display through its pages
// (ORVANE_UNINSTALL_CLICK_THROUGH); after it has ended the folder, the shortcuts and the record are gone.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/TempFolder.h"
#include "uninstaller/Shortcuts.h"

// Handed to posix_spawn, so each program inherits the variables the fixture sets through m_env.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// status stays -1 when the spawn fails and waitpid is never called; WIFEXITED does not count -1 as
// a normal exit, so Succeeded reports false.
struct ProgramRun {
    int status = -1;
    std::string output;
};

// Runs the program to its end and collects its standard output.
ProgramRun RunProgram(const std::vector<std::string>& argv) {
    // The pointers borrow argv's strings, so they are only valid while argv lives; posix_spawn
    // needs the trailing null.
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    int out[2];
    // O_CLOEXEC keeps both pipe ends out of the child; the dup2 copy on standard output does not
    // carry the flag, so only that copy survives the exec.
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is captured; standard error still goes to the test's own stream.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid = 0;
    ProgramRun run;
    // posix_spawn does not search PATH, so args[0] must be a path to the program.
    int error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed, or read never sees end-of-file. Any process still
    // holding standard output, such as one the program starts, also delays end-of-file.
    close(out[1]);
    EXPECT_EQ(error, 0) << argv[0];
    char buffer[4096];
    ssize_t got;
    // A read error (-1) ends the loop just as end-of-file does.
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    // pid means nothing when the spawn failed, so there is no child to wait for.
    if (error == 0) {
        waitpid(pid, &run.status, 0);
    }
    return run;
}

bool Succeeded(const ProgramRun& run) {
    return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

// The leading "\n" lets the first line match. The line must end in a newline: for output "a\nb",
// HasLine(run, "b") is false.
bool HasLine(const ProgramRun& run, const std::string& line) {
    return ("\n" + run.output).find("\n" + line + "\n") != std::string::npos;
}

class InstallEndToEndTest : public ::testing::Test {
protected:
    // m_temp and m_env are declared before the strings, so the temporary folder exists before
    // m_root reads its canonical path. Canonical paths make the paths the test builds match the
    // programs' resolved paths.
    InstallEndToEndTest()
        : m_root(fs::canonical(m_temp.Path()).string()),
          m_folder(m_root + "/Orvane Cloud"),
          m_record(m_root + "/etc/install-record"),
          m_desktop(m_root + "/home/桌面/" + kShortcutFileName),
          m_menu(m_root + "/data/applications/" + kShortcutFileName) {
        // A desktop folder named by the user-dirs file, which the script and the uninstaller both read.
        fs::create_directories(m_root + "/home/桌面");
        fs::create_directories(m_root + "/config");
        // Points the desktop folder at a non-ASCII name under $HOME, so both programs must read
        // this file and handle UTF-8 paths.
        std::ofstream(m_root + "/config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n";
        m_env.Set("HOME", m_root + "/home");
        m_env.Set("XDG_DATA_HOME", m_root + "/data");
        m_env.Set("XDG_CONFIG_HOME", m_root + "/config");
        m_env.Set("ORVANE_INSTALL_RECORD", m_record);
        m_env.Set("CMAKE", ORVANE_CMAKE);
        // Cleared so that values from the test's own environment never reach the programs. Without
        // DISPLAY or WAYLAND_DISPLAY the uninstaller has no display, so it runs through its pages
        // by click-through.
        m_env.Unset("SUDO_UID");
        m_env.Unset("PKEXEC_UID");
        m_env.Unset("DISPLAY");
        m_env.Unset("WAYLAND_DISPLAY");
    }

    ProgramRun Install(const std::string& folder) {
        return RunProgram({INSTALL_SCRIPT, ORVANE_BUILD_DIR, folder});
    }
    // The tests pass "uninstall", which reaches Page3, or "cancel", which stops at Page1.
    ProgramRun Uninstall(const char* clickThrough) {
        m_env.Set("ORVANE_UNINSTALL_CLICK_THROUGH", clickThrough);
        return RunProgram({m_folder + "/OrvaneUnLoad"});
    }
    // The final removal happens after the uninstaller has ended, in its helper: wait for it.
    bool FolderGoes() {
        // Polls every 20 ms for up to 30 seconds, since the helper removes the folder only after
        // the uninstaller has exited.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (fs::exists(m_folder) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return !fs::exists(m_folder);
    }

    testsupport::TempFolder m_temp;
    testsupport::ScopedEnvironment m_env;
    const std::string m_root;
    const std::string m_folder;
    const std::string m_record;
    const std::string m_desktop;
    const std::string m_menu;
};

TEST_F(InstallEndToEndTest, InstallThenUninstallLeavesNothingBehind) {
    ProgramRun install = Install(m_folder);
    ASSERT_TRUE(Succeeded(install)) << install.output;
    ASSERT_TRUE(fs::exists(m_folder + "/OrvaneUnLoad"));
    EXPECT_TRUE(fs::exists(m_folder + "/libTransferEngine.so"));
    EXPECT_TRUE(fs::exists(m_folder + "/Skins/Orvane_Cloud/Theme.xml"));
    std::string record = testsupport::FileContents(m_record);
    // rfind at position 0 is a prefix test: the record must begin with imagepath= followed by the
    // folder.
    EXPECT_EQ(record.rfind("imagepath=" + m_folder + "/", 0), 0u) << record;
    EXPECT_NE(record.find("OrvaneUnLoad\n"), std::string::npos)
        << "the uninstaller is listed last: " << record;
    // InstallRecordTest shows that a record writable by group or others is refused, so the script
    // must write 0644.
    EXPECT_EQ(testsupport::ModeOf(m_record), 0644u);
    for (const std::string& shortcut : {m_desktop, m_menu}) {
        // The folder name contains a space, so Exec must quote the program path.
        EXPECT_NE(testsupport::FileContents(shortcut).find("Exec=\"" + m_folder + "/Orvane_Cloud\""),
                  std::string::npos)
            << shortcut;
    }
    // Something the user left in the folder goes with it.
    std::ofstream(m_folder + "/notes.txt") << "x";

    ProgramRun uninstall = Uninstall("uninstall");
    ASSERT_TRUE(Succeeded(uninstall)) << uninstall.output;
    EXPECT_TRUE(HasLine(uninstall, "click-through: Page3")) << uninstall.output;
    EXPECT_TRUE(HasLine(uninstall, "CreateProcessA:1")) << uninstall.output;
    // This polls only after Uninstall has returned, because the removal happens in a helper that
    // outlives the uninstaller.
    EXPECT_TRUE(FolderGoes()) << "the folder, the uninstaller included, is removed after it ended";
    EXPECT_FALSE(fs::exists(m_record));
    EXPECT_FALSE(fs::exists(m_desktop));
    EXPECT_FALSE(fs::exists(m_menu));
    EXPECT_TRUE(fs::exists(m_root + "/etc")) << "the record's folder stays";
}

TEST_F(InstallEndToEndTest, CancellingLeavesTheInstallAsItWas) {
    ASSERT_TRUE(Succeeded(Install(m_folder)));
    std::string record = testsupport::FileContents(m_record);

    ProgramRun uninstall = Uninstall("cancel");
    ASSERT_TRUE(Succeeded(uninstall)) << uninstall.output;
    EXPECT_TRUE(HasLine(uninstall, "click-through: Page1"));
    // With no "DeleteSelf:" line, no final removal was started.
    EXPECT_EQ(uninstall.output.find("DeleteSelf:"), std::string::npos) << "no final removal is started";
    EXPECT_TRUE(fs::exists(m_folder + "/OrvaneUnLoad"));
    EXPECT_TRUE(fs::exists(m_folder + "/libTransferEngine.so"));
    EXPECT_EQ(testsupport::FileContents(m_record), record);
    EXPECT_TRUE(fs::exists(m_desktop));
    EXPECT_TRUE(fs::exists(m_menu));
}

TEST_F(InstallEndToEndTest, TheScriptRefusesAFolderThatHoldsSomethingElse) {
    // A file the user wrote is placed first; the script must fail and leave no program, record or
    // shortcut.
    fs::create_directories(m_folder);
    std::ofstream(m_folder + "/thesis.tex") << "years of work";
    ProgramRun install = Install(m_folder);
    EXPECT_FALSE(Succeeded(install));
    EXPECT_FALSE(fs::exists(m_folder + "/OrvaneUnLoad"));
    EXPECT_FALSE(fs::exists(m_record));
    EXPECT_FALSE(fs::exists(m_desktop));
}

}  // namespace
