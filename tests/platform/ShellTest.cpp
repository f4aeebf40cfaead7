// Opening files and addresses with the user's default applications, showing files in the file manager,
// and the desktop folder. The tests give GIO private configuration folders in which a small handler
// program is the default application; it writes down what it was asked to open. The file manager is a
// stand-in that owns its name on a private session bus of the test.
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Shell.h"
#include "tests/support/TempFolder.h"

namespace {

// Each test gets private XDG configuration and data folders under the temporary folder, in which
// one shell script is the default application for plain text, https addresses and folders. That
// way anything the shell functions open starts this script and no real application.
class ShellTest : public testsupport::PrivateHomeTest {
protected:
    ShellTest() {
        m_env.Set("XDG_CONFIG_HOME", m_temp / "xdg-config");
        std::filesystem::create_directories(m_temp / "xdg-config");
        std::filesystem::create_directories(m_temp / "xdg-data/applications");
        std::filesystem::create_directories(m_temp / "home");
        // The script writes its first argument to opened.part and then renames it to opened, so
        // Opened() never reads a half-written file. printf '%s' copies the argument exactly,
        // without a trailing newline, so the tests can compare it with ==.
        std::string handler = m_temp.WriteFile(
            "handler.sh", "#!/bin/sh\nprintf '%s' \"$1\" > '" + (m_temp / "opened.part") + "' && mv '" +
                              (m_temp / "opened.part") + "' '" + (m_temp / "opened") + "'\n");
        // The desktop entries run the script directly, so it must be executable.
        chmod(handler.c_str(), 0700);
        // %f hands over a local file path and %u the address as given. The folder entry is what a
        // fallback uses when it opens a folder instead of showing a file.
        WriteApplication("orvane-test-files.desktop", handler + " %f", "text/plain;");
        WriteApplication("orvane-test-web.desktop", handler + " %u", "x-scheme-handler/https;");
        WriteApplication("orvane-test-folders.desktop", handler + " %f", "inode/directory;");
        // mimeapps.list in XDG_CONFIG_HOME makes the three entries the defaults for their types.
        m_temp.WriteFile("xdg-config/mimeapps.list",
                         "[Default Applications]\ntext/plain=orvane-test-files.desktop\n"
                         "x-scheme-handler/https=orvane-test-web.desktop\n"
                         "inode/directory=orvane-test-folders.desktop\n");
    }

    void WriteApplication(const std::string& name, const std::string& exec, const std::string& types) {
        m_temp.WriteFile("xdg-data/applications/" + name,
                         "[Desktop Entry]\nType=Application\nName=Test opener\nExec=" + exec +
                             "\nMimeType=" + types + "\n");
    }

    // What the handler was asked to open; empty when it was not started within the deadline.
    std::string Opened() {
        // Polls every 10 ms for up to 30 seconds; only the renamed file counts as started.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(m_temp / "opened") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return testsupport::FileContents(m_temp / "opened");
    }
};

TEST_F(ShellTest, OpensAFileWithTheDefaultApplicationOfItsType) {
    // The space in the name checks that the path reaches the handler whole, as one argument.
    std::string file = m_temp.WriteFile("notes 1.txt", "hello");
    ASSERT_TRUE(ShellOpen(file));
    EXPECT_EQ(Opened(), file);
}

TEST_F(ShellTest, OpensAnAddressWithTheHandlerOfItsScheme) {
    // The address keeps its percent escapes and contains a space.
    const std::string address = "https://drive.example/?redirect=%23recycle%2findex&sign=a b";
    ASSERT_TRUE(ShellOpen(address));
    // Only the prefix is compared: the escapes must arrive undecoded, while what happens after the
    // space is left open.
    EXPECT_EQ(Opened().rfind("https://drive.example/?redirect=%23recycle%2findex", 0), 0u);
}

TEST_F(ShellTest, RefusesWhatIsNeitherAnAbsolutePathNorAnAddress) {
    m_temp.WriteFile("relative.txt", "x");
    // All four are refused: empty text, a bare relative name, a ./ relative path and text
    // beginning with a dash.
    for (const char* text : {"", "relative.txt", "./relative.txt", "-e relative.txt"}) {
        EXPECT_FALSE(ShellOpen(text)) << text;
    }
}

TEST_F(ShellTest, ADownloadedFileLosesItsExecutePermissionAndIsOpened) {
    std::string file = m_temp.WriteFile("setup.txt", "#!/bin/sh\necho run\n");
    // 04755 adds setuid and execute bits. The expected 0644 afterwards shows that both are cleared
    // while read and write for the owner remain.
    chmod(file.c_str(), 04755);
    ASSERT_TRUE(ShellOpenDownloadedFile(file));
    EXPECT_EQ(Opened(), file);
    EXPECT_EQ(testsupport::ModeOf(file), 0644u);
}

TEST_F(ShellTest, OnlyARegularDownloadedFileIsOpened) {
    std::string target = m_temp.WriteFile("target.txt", "x");
    std::filesystem::create_symlink(target, m_temp / "link.txt");
    std::filesystem::create_directories(m_temp / "folder.txt");
    ASSERT_EQ(mkfifo((m_temp / "pipe.txt").c_str(), 0600), 0);
    // A symlink to a real regular file, a folder, a FIFO, a missing file and a relative name must
    // all be refused. Opening through the link would have reached a file that opens fine.
    for (const std::string& path : {m_temp / "link.txt", m_temp / "folder.txt", m_temp / "pipe.txt",
                                    m_temp / "missing.txt", std::string("target.txt")}) {
        EXPECT_FALSE(ShellOpenDownloadedFile(path)) << path;
    }
    // Any accepted path would have made the handler create this file.
    EXPECT_FALSE(std::filesystem::exists(m_temp / "opened")) << "nothing was started";
}

// A file manager on the session bus: owns org.freedesktop.FileManager1 on a connection of its own and
// records the items it was asked to show. Its calls are served on a thread with its own main loop.
class FakeFileManager {
public:
    // Starts the serving thread, then blocks until SetReady reports whether the name was taken, or
    // 30 seconds pass. The predicate guards against spurious wakeups.
    explicit FakeFileManager(const std::string& busAddress) {
        m_thread = std::thread([this, busAddress] { Serve(busAddress); });
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_ready; });
    }
    // Quit is queued onto the serving thread's own context, so the loop is stopped from inside
    // that thread. join then waits until Serve has released the name and the connection.
    ~FakeFileManager() {
        g_main_context_invoke(m_context, &FakeFileManager::Quit, this);
        m_thread.join();
    }
    // Takes the lock because SetReady writes these fields from the serving thread.
    bool OwnsName() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_ownsName;
    }
    std::vector<std::string> Shown() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_shown;
    }

private:
    // Introspection data for the one method served: ShowItems with an array of URIs and a startup
    // id.
    static constexpr char kInterfaceXml[] =
        "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
        "<arg type='as' name='uris' direction='in'/><arg type='s' name='startupId' direction='in'/>"
        "</method></interface></node>";

    // Runs on m_thread. The new context is pushed as the thread default, so the object and name
    // callbacks are dispatched by this thread's loop. The connection goes to the given address as
    // a message-bus client rather than to the default session bus. After the loop quits,
    // everything is released in reverse order.
    void Serve(const std::string& busAddress) {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        m_context = context;
        m_loop = g_main_loop_new(context, FALSE);
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
            busAddress.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterfaceXml, nullptr);
        // Only method calls are handled; there are no property handlers.
        static const GDBusInterfaceVTable vtable = {&FakeFileManager::OnCall, nullptr, nullptr, {}};
        guint object = 0;
        guint owner = 0;
        if (connection != nullptr && node != nullptr) {
            object = g_dbus_connection_register_object(connection, "/org/freedesktop/FileManager1",
                                                       node->interfaces[0], &vtable, this, nullptr, nullptr);
            owner = g_bus_own_name_on_connection(connection, "org.freedesktop.FileManager1",
                                                 G_BUS_NAME_OWNER_FLAGS_NONE, &FakeFileManager::OnAcquired,
                                                 &FakeFileManager::OnLost, this, nullptr);
        } else {
            // Without a connection or parsed node, the constructor is released at once and no name
            // is owned.
            SetReady(false);
        }
        // Blocks here until Quit stops the loop.
        g_main_loop_run(m_loop);
        if (owner != 0) {
            g_bus_unown_name(owner);
        }
        if (object != 0) {
            g_dbus_connection_unregister_object(connection, object);
        }
        if (connection != nullptr) {
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        if (node != nullptr) {
            g_dbus_node_info_unref(node);
        }
        g_main_loop_unref(m_loop);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }
    // Called from the name callbacks. A later loss of the name sets m_ownsName back to false.
    void SetReady(bool ownsName) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_ready = true;
        m_ownsName = ownsName;
        m_changed.notify_all();
    }
    static void OnAcquired(GDBusConnection*, const gchar*, gpointer self) {
        static_cast<FakeFileManager*>(self)->SetReady(true);
    }
    static void OnLost(GDBusConnection*, const gchar*, gpointer self) {
        static_cast<FakeFileManager*>(self)->SetReady(false);
    }
    // Records every URI of a ShowItems call under the lock. Any method gets an empty reply, so the
    // caller is never left waiting for a timeout.
    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
        auto* manager = static_cast<FakeFileManager*>(self);
        if (g_strcmp0(method, "ShowItems") == 0) {
            GVariantIter* uris = nullptr;
            const gchar* startupId = nullptr;
            // &s borrows the startup id from parameters. The array iterator is a new one and is
            // freed after the loop.
            g_variant_get(parameters, "(as&s)", &uris, &startupId);
            std::lock_guard<std::mutex> lock(manager->m_lock);
            for (const gchar* uri = nullptr; g_variant_iter_next(uris, "&s", &uri);) {
                manager->m_shown.push_back(uri);
            }
            g_variant_iter_free(uris);
        }
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
    // G_SOURCE_REMOVE makes the invoked call run only once.
    static gboolean Quit(gpointer self) {
        g_main_loop_quit(static_cast<FakeFileManager*>(self)->m_loop);
        return G_SOURCE_REMOVE;
    }

    std::thread m_thread;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_ready = false;
    bool m_ownsName = false;
    std::vector<std::string> m_shown;
};

// A private session bus for the test (a dbus-daemon of its own), so no desktop's file manager answers.
// Not under ThreadSanitizer: GDBus hands memory between its own threads under GLib's futex locks, which
// the sanitizer cannot see, so it reports GLib's own work (the tests run under the other sanitizers).
class ShellFileManagerTest : public ShellTest {
protected:
    // Each test gets a fresh dbus-daemon. g_test_dbus_up also points DBUS_SESSION_BUS_ADDRESS of
    // this process at it.
    void SetUp() override {
#if defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "GLib's locks are invisible to ThreadSanitizer";
#endif
        m_bus = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(m_bus);
    }
    // m_bus is still null when SetUp skipped the test.
    void TearDown() override {
        if (m_bus != nullptr) {
            g_test_dbus_down(m_bus);
            g_object_unref(m_bus);
        }
    }
    std::string BusAddress() const {
        return g_test_dbus_get_bus_address(m_bus);
    }

    GTestDBus* m_bus = nullptr;
};

// Chinese characters and a space in the name check the escaping. Exactly one URI is expected, in
// the form g_filename_to_uri gives.
TEST_F(ShellFileManagerTest, TheFileManagerShowsTheFile) {
    FakeFileManager fileManager(BusAddress());
    ASSERT_TRUE(fileManager.OwnsName());
    std::string file = m_temp.WriteFile("报告 1.txt", "x");
    ASSERT_TRUE(ShellShowInFileManager(file));
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    EXPECT_EQ(fileManager.Shown(), std::vector<std::string>{uri});
    g_free(uri);
    EXPECT_FALSE(std::filesystem::exists(m_temp / "opened")) << "the folder was not opened as well";
}

// Nothing owns the file manager name on the private bus, so the file's folder is opened with the
// default application for folders.
TEST_F(ShellFileManagerTest, WithoutAFileManagerTheFolderIsOpened) {
    std::filesystem::create_directories(m_temp / "downloads");
    std::string file = m_temp.WriteFile("downloads/film.mkv.tmp", "x");
    ASSERT_TRUE(ShellShowInFileManager(file));
    EXPECT_EQ(Opened(), m_temp / "downloads");
}

TEST_F(ShellTest, WithoutASessionBusTheFolderIsOpened) {
    // The session bus address names a socket that does not exist, so D-Bus fails and the parent
    // folder, the temporary folder itself, is opened instead.
    m_env.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (m_temp / "no-bus"));
    std::string file = m_temp.WriteFile("notes.txt", "x");
    ASSERT_TRUE(ShellShowInFileManager(file));
    EXPECT_EQ(Opened(), m_temp.Path());
}

TEST_F(ShellTest, ShowingRefusesRelativePathsAndMissingFolders) {
    EXPECT_FALSE(ShellShowInFileManager("notes.txt"));
    EXPECT_FALSE(ShellShowInFileManager(""));
    // With the bus unreachable, the missing parent folder is what refuses the last path, rather
    // than any D-Bus answer.
    m_env.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (m_temp / "no-bus"));
    EXPECT_FALSE(ShellShowInFileManager(m_temp / "gone/notes.txt"));
}

// Only absolute paths yield file addresses. A space becomes %20, '#' becomes %23, and each UTF-8
// byte is percent-escaped; relative or empty paths give an empty string.
TEST(LocalFileAddressTest, EscapesAbsolutePathsAndRefusesOthers) {
    const struct {
        const char* path;
        const char* address;
    } cases[] = {
        {"/opt/Orvane Cloud/agreement.html", "file:///opt/Orvane%20Cloud/agreement.html"},
        {"/srv/协议#1.html", "file:///srv/%E5%8D%8F%E8%AE%AE%231.html"},
        {"agreement.html", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalFileAddress(c.path), c.address) << c.path;
    }
}

// $HOME in user-dirs.dirs is expanded; the expected value takes HOME as the home folder under the
// temporary folder.
TEST_F(ShellTest, DesktopFolderComesFromTheUserDirectories) {
    std::filesystem::create_directories(m_temp / "home/Schreibtisch");
    m_temp.WriteFile("xdg-config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    EXPECT_EQ(GetDesktopFolder(), m_temp / "home/Schreibtisch");
}

// The named Desktop folder is never created, so the home folder is returned instead.
TEST_F(ShellTest, MissingDesktopFolderFallsBackToHome) {
    m_temp.WriteFile("xdg-config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    EXPECT_EQ(GetDesktopFolder(), m_temp / "home");
}

// The expected folder is the applications folder inside the private data folder.
TEST_F(ShellTest, ApplicationsFolderLiesInTheUserDataFolder) {
    EXPECT_EQ(GetApplicationsFolder(), m_temp / "xdg-data/applications");
}

}  // namespace
