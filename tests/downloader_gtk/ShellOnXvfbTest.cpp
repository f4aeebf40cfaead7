// The download shell as the real program under Xvfb: a request for a file on nginx, the dialog
// confirmed by a real click, the download followed to its green row. ORVANE_GTK_SCREENSHOT_DIR=<folder>
// saves the dialog and the task window as downloader-newtask.png and downloader-tasks.png there.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "tests/support/NginxServer.h"
#include "tests/support/TempFolder.h"
#include "tests/uilib_gtk/GtkTestSupport.h"

namespace {

// Places in the skins (client coordinates): NewTaskWnd.xml is 505 x 260, TasksWnd.xml 505 x 350.
constexpr UiLib::SIZE kDialogSize{505, 260};
// Both skins are 505 wide and differ only in height, which WindowOfSize uses to tell the dialog
// from the task window.
constexpr UiLib::SIZE kTasksSize{505, 350};
constexpr UiLib::POINT kOkButton{437, 232};
constexpr UiLib::POINT kOkButtonGround{397, 222};  // inside the button, clear of its text
constexpr UiLib::POINT kTasksCloseButton{485, 18};
// The state text area of the first row, and the whole second row, in client pixels; right and
// bottom are exclusive in PixelsNear.
constexpr UiLib::RECT kFirstRowState{262, 69, 350, 103};
constexpr UiLib::RECT kSecondRow{1, 105, 502, 139};
// Colours are 0xRRGGBB: the fill of a progress bar in a row, and the OK button's colour once the
// dialog has its answer.
constexpr std::uint32_t kProgressFill = 0xE6F0FE;
constexpr std::uint32_t kPrimary = 0x2F7CF6;

// Each group of up to three bytes gives four characters: remaining bytes (at most 3) + 1 real ones
// and "=" for the rest; e.g. one last byte gives two characters and "==".
std::string Base64(const std::string& bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        unsigned int group = static_cast<unsigned char>(bytes[at]) << 16;
        group |= at + 1 < bytes.size() ? static_cast<unsigned char>(bytes[at + 1]) << 8 : 0;
        group |= at + 2 < bytes.size() ? static_cast<unsigned char>(bytes[at + 2]) : 0;
        const std::size_t characters = std::min<std::size_t>(bytes.size() - at, 3) + 1;
        for (std::size_t index = 0; index < 4; ++index) {
            text += index < characters ? kAlphabet[(group >> (18 - 6 * index)) & 0x3F] : '=';
        }
    }
    return text;
}

// `id` is the window id as xdotool prints it; `rect` is in screen coordinates.
struct XWindow {
    std::string id;
    UiLib::RECT rect;
};

// The visible windows of a process, with their places on the screen.
std::vector<XWindow> WindowsOf(GPid pid) {
    // Only visible windows of that process are listed, one id per output line.
    gtk_test::ChildProgram search({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)});
    search.WaitForExit();
    std::vector<XWindow> windows;
    for (const std::string& id : search.Lines()) {
        gtk_test::ChildProgram geometry({"xdotool", "getwindowgeometry", "--shell", id});
        geometry.WaitForExit();
        std::map<std::string, int> values;
        for (const std::string& line : geometry.Lines()) {
            std::size_t equals = line.find('=');
            if (equals != std::string::npos) {
                // getwindowgeometry --shell prints KEY=value lines; lines without "=" are skipped,
                // and a missing key reads as 0 through the map's operator[].
                values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
            }
        }
        windows.push_back(
            {id, {values["X"], values["Y"], values["X"] + values["WIDTH"], values["Y"] + values["HEIGHT"]}});
    }
    return windows;
}

// Returns the first visible window whose size matches exactly, or nothing.
std::optional<XWindow> WindowOfSize(GPid pid, UiLib::SIZE size) {
    for (const XWindow& window : WindowsOf(pid)) {
        if (window.rect.GetWidth() == size.cx && window.rect.GetHeight() == size.cy) {
            return window;
        }
    }
    return std::nullopt;
}

bool IsNear(std::uint32_t pixel, std::uint32_t colour, int tolerance) {
    // Only the three low bytes are compared, one channel at a time; e.g. 0x2F7CF6 against 0x3080F0
    // differs by 1, 4 and 6, near within 8.
    for (int shift : {0, 8, 16}) {
        int a = static_cast<int>((pixel >> shift) & 0xFF);
        int b = static_cast<int>((colour >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) {
            return false;
        }
    }
    return true;
}

// Counts the pixels of the rectangle that are near the colour, with a default tolerance of 24 per
// channel.
int PixelsNear(cairo_surface_t* image, const UiLib::RECT& rc, std::uint32_t colour, int tolerance = 24) {
    int count = 0;
    for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left; x < rc.right; ++x) {
            count += IsNear(gtk_test::PixelOf(image, x, y), colour, tolerance) ? 1 : 0;
        }
    }
    return count;
}

void SaveShot(cairo_surface_t* image, const char* name) {
    // The shot is saved only when the variable names a folder.
    if (const char* folder = std::getenv("ORVANE_GTK_SCREENSHOT_DIR")) {
        cairo_surface_write_to_png(image, (std::string(folder) + "/" + name).c_str());
    }
}

void ClickAt(const UiLib::RECT& window, UiLib::POINT client) {
    // The client point is moved by the window's top-left corner on the screen.
    gtk_test::MoveMouse(window.left + client.x, window.top + client.y);
    gtk_test::Xdotool({"click", "1"});
}

class ShellOnXvfbTest : public gtk_test::GtkTest {
protected:
    // Every per-user folder points into the temporary folder, and the service configuration names
    // a file this fixture does not create. A failed nginx start ends the test in SetUp.
    void SetUp() override {
        gtk_test::GtkTest::SetUp();
        m_env.Set("HOME", m_temp / "home");
        m_env.Set("XDG_RUNTIME_DIR", m_temp / "runtime");
        m_env.Set("XDG_DATA_HOME", m_temp / "data");
        m_env.Set("XDG_CACHE_HOME", m_temp / "cache");
        m_env.Set("ORVANE_SERVICE_CONFIG", m_temp / "no-service.ini");
        mkdir((m_temp / "www").c_str(), 0755);
        mkdir((m_temp / "nginx").c_str(), 0700);
        m_nginx = std::make_unique<NginxServer>(m_temp / "www", m_temp / "nginx");
        std::string error;
        ASSERT_TRUE(m_nginx->Start(&error)) << error;
    }
    std::string Serve(const std::string& name, std::size_t length) {
        std::string bytes(length, '\0');
        for (std::size_t at = 0; at < length; ++at) {
            // Position-dependent bytes, so a corrupted or shifted block changes the file; e.g. at
            // = 509 gives 3564 & 0xFF = 236.
            bytes[at] = static_cast<char>((at * 7 + at / 509) & 0xFF);
        }
        std::ofstream(m_temp / ("www/" + name), std::ios::binary) << bytes;
        return bytes;
    }
    std::string Request(const std::string& location, const std::string& name, const std::string& folder) {
        // Base64 of "shell", the nginx URL, " -path=" folder and " -name=" name.
        return Base64("shell" + m_nginx->Url(location + name) + " -path=" + folder + " -name=" + name);
    }
    // Waits for the dialog of the shell to show with its answer (OK in the primary colour).
    std::optional<XWindow> AnsweredDialog(GPid pid) {
        std::optional<XWindow> dialog;
        // The pixel checked lies inside the OK button, away from its text, and must be within 8
        // per channel of the primary colour; nothing is returned when PumpUntil gives up.
        bool answered = gtk_test::PumpUntil([&] {
            dialog = WindowOfSize(pid, kDialogSize);
            if (!dialog) {
                return false;
            }
            auto shot = gtk_test::Screenshot(dialog->rect);
            return IsNear(gtk_test::PixelOf(shot.get(), kOkButtonGround.x, kOkButtonGround.y), kPrimary, 8);
        });
        return answered ? dialog : std::nullopt;
    }

    testsupport::TempFolder m_temp;
    testsupport::ScopedEnvironment m_env;
    std::unique_ptr<NginxServer> m_nginx;
};

TEST_F(ShellOnXvfbTest, ARequestIsConfirmedByAClickAndItsFileArrivesWholeUnderAGreenRow) {
    // The non-ASCII file and folder names go through the request, the dialog and the file system.
    const std::string bytes = Serve("年度报告.pdf", 300 * 1024);
    const std::string folder = m_temp / "下载";
    gtk_test::ChildProgram shell({DOWNLOADER_SHELL_PROGRAM, Request("/postable/", "年度报告.pdf", folder)});

    std::optional<XWindow> dialog = AnsweredDialog(shell.Pid());
    ASSERT_TRUE(dialog) << "the dialog did not show its answer";
    SaveShot(gtk_test::Screenshot(dialog->rect).get(), "downloader-newtask.png");
    ClickAt(dialog->rect, kOkButton);

    const std::string target = folder + "/年度报告.pdf";
    // The whole file is waited for before the window is looked at.
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return testsupport::FileContents(target) == bytes; }));
    std::optional<XWindow> tasks;
    ASSERT_TRUE(gtk_test::PumpUntil([&] {
        tasks = WindowOfSize(shell.Pid(), kTasksSize);
        // The task window must show and the dialog must be gone before the row is looked at.
        if (!tasks || WindowOfSize(shell.Pid(), kDialogSize)) {
            return false;
        }
        auto shot = gtk_test::Screenshot(tasks->rect);
        // More than 10 pixels near that green within the first row's state area.
        return PixelsNear(shot.get(), kFirstRowState, 0x55C43F) > 10;  // "下载完成" in green
    })) << "the row did not turn green";

    // A later start hands a second request over; it runs slowly under the finished one.
    Serve("slow.iso", 24 * 1024);
    // The later start ends with 0 after handing its request over; the dialog then shows in the
    // first process, not in this one.
    gtk_test::ChildProgram later({DOWNLOADER_SHELL_PROGRAM, Request("/postable-slow/", "slow.iso", folder)});
    ASSERT_TRUE(later.WaitForExit());
    EXPECT_EQ(later.ExitStatus(), 0);
    dialog = AnsweredDialog(shell.Pid());
    ASSERT_TRUE(dialog) << "the forwarded request was not shown";
    ClickAt(dialog->rect, kOkButton);
    gtk_test::MoveMouse(0, 0);  // no row under the pointer in the picture
    ASSERT_TRUE(gtk_test::PumpUntil([&] {
        auto shot = gtk_test::Screenshot(tasks->rect);
        // More than 100 * 34 = 3400 of the row's 501 * 34 pixels must be within 4 of the progress
        // fill.
        return PixelsNear(shot.get(), kSecondRow, kProgressFill, 4) > 100 * kSecondRow.GetHeight();
    })) << "the second row shows no progress";
    SaveShot(gtk_test::Screenshot(tasks->rect).get(), "downloader-tasks.png");
    // The shell keeps running after both downloads have started.
    EXPECT_FALSE(shell.Exited());
}

// After its task window closes, the first process has no visible windows but keeps downloading; a
// new start must still become the running copy instead of handing its request over.
TEST_F(ShellOnXvfbTest, ClosingTheTaskWindowLetsANewStartRunWhileTheOldDownloadFinishes) {
    Serve("slow.bin", 200 * 1024);
    gtk_test::ChildProgram first(
        {DOWNLOADER_SHELL_PROGRAM, Request("/postable-slow/", "slow.bin", m_temp / "a")});
    std::optional<XWindow> dialog = AnsweredDialog(first.Pid());
    ASSERT_TRUE(dialog);
    ClickAt(dialog->rect, kOkButton);
    std::optional<XWindow> tasks;
    ASSERT_TRUE(gtk_test::PumpUntil([&] {
        tasks = WindowOfSize(first.Pid(), kTasksSize);
        return tasks && !WindowOfSize(first.Pid(), kDialogSize);
    }));
    ClickAt(tasks->rect, kTasksCloseButton);
    // Every visible window of the first process is gone.
    ASSERT_TRUE(gtk_test::PumpUntil([&] { return WindowsOf(first.Pid()).empty(); }));
    EXPECT_FALSE(first.Exited());  // still downloading (1 KiB per second)

    Serve("next.bin", 1024);
    gtk_test::ChildProgram next({DOWNLOADER_SHELL_PROGRAM, Request("/postable/", "next.bin", m_temp / "b")});
    // The dialog has to belong to the new start's own process, which shows that it took the
    // running role itself.
    EXPECT_TRUE(AnsweredDialog(next.Pid())) << "the new start did not become the running copy";
    EXPECT_FALSE(first.Exited());
}

}  // namespace
