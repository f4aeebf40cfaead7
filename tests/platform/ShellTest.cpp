// Opening files and addresses with the user's default applications, and the desktop folder. The
// tests give GIO private configuration folders in which a small handler program is the default
// application; it writes down what it was asked to open.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/Shell.h"
#include "tests/support/TempFolder.h"

namespace {

class ShellTest : public testsupport::PrivateHomeTest {
protected:
    ShellTest() {
        m_env.Set("XDG_CONFIG_HOME", m_temp / "xdg-config");
        std::filesystem::create_directories(m_temp / "xdg-config");
        std::filesystem::create_directories(m_temp / "xdg-data/applications");
        std::filesystem::create_directories(m_temp / "home");
        std::string handler = m_temp.WriteFile(
            "handler.sh", "#!/bin/sh\nprintf '%s' \"$1\" > '" + (m_temp / "opened.part") + "' && mv '" +
                              (m_temp / "opened.part") + "' '" + (m_temp / "opened") + "'\n");
        chmod(handler.c_str(), 0700);
        WriteApplication("orvane-test-files.desktop", handler + " %f", "text/plain;");
        WriteApplication("orvane-test-web.desktop", handler + " %u", "x-scheme-handler/https;");
        m_temp.WriteFile("xdg-config/mimeapps.list",
                         "[Default Applications]\ntext/plain=orvane-test-files.desktop\n"
                         "x-scheme-handler/https=orvane-test-web.desktop\n");
    }

    void WriteApplication(const std::string& name, const std::string& exec, const std::string& types) {
        m_temp.WriteFile("xdg-data/applications/" + name,
                         "[Desktop Entry]\nType=Application\nName=Test opener\nExec=" + exec +
                             "\nMimeType=" + types + "\n");
    }

    // What the handler was asked to open; empty when it was not started within the deadline.
    std::string Opened() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(m_temp / "opened") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return testsupport::FileContents(m_temp / "opened");
    }
};

TEST_F(ShellTest, OpensAFileWithTheDefaultApplicationOfItsType) {
    std::string file = m_temp.WriteFile("notes 1.txt", "hello");
    ASSERT_TRUE(ShellOpen(file));
    EXPECT_EQ(Opened(), file);
}

TEST_F(ShellTest, OpensAnAddressWithTheHandlerOfItsScheme) {
    const std::string address = "https://drive.example/?redirect=%23recycle%2findex&sign=a b";
    ASSERT_TRUE(ShellOpen(address));
    EXPECT_EQ(Opened().rfind("https://drive.example/?redirect=%23recycle%2findex", 0), 0u);
}

TEST_F(ShellTest, RefusesWhatIsNeitherAnAbsolutePathNorAnAddress) {
    m_temp.WriteFile("relative.txt", "x");
    for (const char* text : {"", "relative.txt", "./relative.txt", "-e relative.txt"}) {
        EXPECT_FALSE(ShellOpen(text)) << text;
    }
}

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

TEST_F(ShellTest, DesktopFolderComesFromTheUserDirectories) {
    std::filesystem::create_directories(m_temp / "home/Schreibtisch");
    m_temp.WriteFile("xdg-config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    EXPECT_EQ(GetDesktopFolder(), m_temp / "home/Schreibtisch");
}

TEST_F(ShellTest, MissingDesktopFolderFallsBackToHome) {
    m_temp.WriteFile("xdg-config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    EXPECT_EQ(GetDesktopFolder(), m_temp / "home");
}

}  // namespace
