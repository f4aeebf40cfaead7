#pragma once
// A mount inside a test's folder that nothing else on the machine sees: the calling thread moves to a
// mount namespace of its own whose mounts do not propagate back, mounts there, and when the object
// goes unmounts and returns to the namespace it came from. Threads and programs that the thread starts
// meanwhile see the mount too. Needs the right to mount (root, or a container that allows it); where
// that is missing, Works() is false and WhyNot() says what failed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "uninstaller/SafeRemoval.h"

namespace uninstaller_test {

class PrivateMount {
public:
    // Binds the folder `source` on the folder `target`; with an empty source, mounts a fresh tmpfs there.
    PrivateMount(const std::string& source, const std::string& target)
        : m_target(target), m_mounted(Mount(source)) {}
    ~PrivateMount() {
        if (m_mounted) {
            EXPECT_EQ(umount2(m_target.c_str(), MNT_DETACH), 0) << m_target;
        }
        if (m_unshared) {
            // Entering a mount namespace needs a root and working folder of the thread's own; threads
            // started meanwhile (the removal's, a sanitizer's) share them.
            EXPECT_EQ(unshare(CLONE_FS), 0);
            EXPECT_EQ(setns(m_home, CLONE_NEWNS), 0) << "back to the test's own mount namespace";
            EXPECT_EQ(fchdir(m_cwd), 0);  // entering a mount namespace moves to its root
        }
        for (int fd : {m_home, m_cwd}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    PrivateMount(const PrivateMount&) = delete;
    PrivateMount& operator=(const PrivateMount&) = delete;

    bool Works() const { return m_mounted; }
    const std::string& WhyNot() const { return m_whyNot; }

private:
    bool Mount(const std::string& source) {
        m_home = open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
        m_cwd = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_home < 0 || m_cwd < 0) {
            return Fail("cannot hold on to the current mount namespace");
        }
        if (unshare(CLONE_NEWNS) != 0) {
            return Fail("unshare(CLONE_NEWNS)");
        }
        m_unshared = true;
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return Fail("making the copied mounts private");
        }
        int done = source.empty() ? mount("orvane-test", m_target.c_str(), "tmpfs", 0, "size=1m")
                                  : mount(source.c_str(), m_target.c_str(), nullptr, MS_BIND, nullptr);
        return done == 0 || Fail(source.empty() ? "mounting a tmpfs" : "a bind mount");
    }
    bool Fail(const std::string& what) {
        m_whyNot = what + ": " + std::strerror(errno);
        return false;
    }

    std::string m_target;
    std::string m_whyNot;
    int m_home = -1;
    int m_cwd = -1;
    bool m_unshared = false;
    bool m_mounted = false;
};

constexpr char kKernelTellsNoMounts[] =
    "this kernel does not tell a bind mount of the same file system apart (statx mount id)";

// True when the kernel tells each file's mount (statx, Linux 5.8 and later): only then can a folder
// bound from the same file system, which has the same device, be told apart.
inline bool KernelTellsMounts() {
    FolderHandle root("/");
    FileSystemId id;
    return root.fd() >= 0 && FileSystemOf(root.fd(), id) && id.mount != 0;
}

}  // namespace uninstaller_test
