#pragma once
// A temporary install root for the uninstaller's tests: an install folder holding the three programs
// (the uninstaller's file stands for the running uninstaller), a test record naming it, shortcuts in
// folders of the root, and a context whose final removal is only counted. Nothing outside the root is
// touched.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <string>

#include "tests/support/TempFolder.h"
#include "uninstaller/Shortcuts.h"
#include "uninstaller/UninstallProduct.h"

namespace uninstaller_test {

namespace fs = std::filesystem;

inline bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

class InstallRoot {
public:
    InstallRoot() : m_root(fs::canonical(m_temp.Path()).string()), m_folder(m_root + "/Orvane Cloud") {
        fs::create_directories(m_folder);
        for (const char* program : {"Orvane_Cloud", "OrvaneDownloaderShell", "OrvaneUnLoad"}) {
            WriteFile(Installed(program), "program");
        }
        fs::create_directories(m_root + "/desktop");
        fs::create_directories(m_root + "/applications");
        fs::create_directories(m_root + "/record");
    }

    const std::string& Root() const { return m_root; }
    const std::string& Folder() const { return m_folder; }
    std::string Installed(const std::string& name) const { return m_folder + "/" + name; }
    std::string InRoot(const std::string& name) const { return m_root + "/" + name; }
    std::string RecordPath() const { return m_root + "/record/install-record"; }
    std::string StandardValue() const {
        return m_folder + "/Orvane_Cloud:OrvaneDownloaderShell:OrvaneUnLoad";
    }
    std::vector<std::string> Shortcuts() const {
        return {m_root + "/desktop/" + kShortcutFileName, m_root + "/applications/" + kShortcutFileName};
    }

    void WriteRecord(const std::string& value, unsigned int mode = 0644) const {
        WriteFile(RecordPath(), "imagepath=" + value + "\n");
        chmod(RecordPath().c_str(), mode);
    }
    void WriteShortcuts() const {
        for (const std::string& shortcut : Shortcuts()) {
            WriteFile(shortcut, "[Desktop Entry]\n");
        }
    }

    // The program's context with the places of this root; the final removal is counted, not started.
    UninstallContext Context() {
        UninstallContext context;
        context.record = {RecordPath(), geteuid()};
        context.uninstallerPath = Installed("OrvaneUnLoad");
        context.shortcuts = Shortcuts();
        context.startFinalRemoval = [this](const std::string& uninstaller) {
            EXPECT_EQ(uninstaller, Installed("OrvaneUnLoad"));
            ++finalRemovals;
            return true;
        };
        return context;
    }

    static void WriteFile(const std::string& path, const std::string& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::atomic<int> finalRemovals{0};

private:
    testsupport::TempFolder m_temp;
    std::string m_root;
    std::string m_folder;
};

// Holds a removal before its last step (the start of the final removal) until Release(), so that the
// progress page stays to be looked at. Released at the latest when it goes.
class RemovalGate {
public:
    RemovalGate() = default;
    ~RemovalGate() { Release(); }
    RemovalGate(const RemovalGate&) = delete;
    RemovalGate& operator=(const RemovalGate&) = delete;

    UninstallContext Hold(UninstallContext context) {
        std::shared_future<void> released = m_release.get_future().share();
        auto start = context.startFinalRemoval;
        context.startFinalRemoval = [released, start](const std::string& path) {
            released.wait();
            return start(path);
        };
        return context;
    }
    void Release() {
        if (!m_released) {
            m_released = true;
            m_release.set_value();
        }
    }

private:
    std::promise<void> m_release;
    bool m_released = false;
};

// A file that this test cannot delete: immutable when the test runs as root (whom permissions do not
// stop), in a read-only folder otherwise. Undone when the object goes, so the root can be cleaned up.
class UndeletableFile {
public:
    explicit UndeletableFile(const std::string& path) : m_path(path), m_folder(fs::path(path).parent_path()) {
        InstallRoot::WriteFile(path, "kept");
        if (geteuid() == 0) {
            m_works = SetImmutable(true);
        } else {
            m_works = chmod(m_folder.c_str(), 0555) == 0;
        }
    }
    ~UndeletableFile() {
        if (geteuid() == 0) {
            SetImmutable(false);
        } else {
            chmod(m_folder.c_str(), 0755);
        }
    }
    UndeletableFile(const UndeletableFile&) = delete;
    UndeletableFile& operator=(const UndeletableFile&) = delete;

    // False on file systems without the immutable flag; the test then has no way to make a deletion fail.
    bool Works() const { return m_works; }

private:
    bool SetImmutable(bool on) {
        int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return done;
    }

    std::string m_path;
    std::string m_folder;
    bool m_works = false;
};

}  // namespace uninstaller_test
