#pragma once
// Shared pieces of the suites on a real X server (tests/uilib_gtk, tests/client_ui_gtk): the GTK backend
// per test, a loop that runs until a condition holds (with a generous deadline), programs run beside the
// test (xdotool, the peer) and a screenshot taken from the X server. Header only: the suites link GTK,
// the support library does not.
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/WindowMessages.h"
#include "uilib/backend/gtk/GtkBackend.h"
#include "uilib/backend/headless/HeadlessBackend.h"
#include "uilib/core/MessageQueue.h"
#include "uilib/core/Win32Defs.h"
#include "uilib/core/WindowFunctions.h"
#include "uilib/core/WindowWnd.h"

namespace gtk_test {

constexpr std::int64_t kDeadlineMs = 60000;

// Runs the toolkit's loop (and so GTK's) until done() holds; false when the deadline passed. A
// window-less timer makes the loop look at the condition every pollMs, since what it waits for may
// happen in another program. A timer that is always due keeps GLib's idle-priority work (GTK's
// redraws, WebKitGTK's pages) waiting: waits on a page use a longer period.
inline bool PumpUntil(const std::function<bool()>& done, std::int64_t timeoutMs = kDeadlineMs,
                      UINT pollMs = 10) {
    // Each nested call (a wait inside a drag's or a dialog's loop) polls with a timer of its own.
    static UiLib::UINT_PTR nextPollTimer = 0x7E570000;
    const UiLib::UINT_PTR kPollTimer = ++nextPollTimer;
    auto queue = UiLib::CMessageQueue::Current();
    queue->SetTimer(0, kPollTimer, pollMs);
    std::int64_t deadline = UiLib::GetUiTime() + timeoutMs;
    bool met = false;
    UiLib::MSG msg;
    while (!(met = done()) && UiLib::GetUiTime() < deadline && UiLib::GetMessage(msg)) {
        UiLib::DispatchMessage(msg);
    }
    queue->KillTimer(0, kPollTimer);
    return met;
}

// A program started beside the test; its standard output is read line by line. It is ended (by its
// own process id) when the object goes.
class ChildProgram {
public:
    explicit ChildProgram(const std::vector<std::string>& argv) {
        std::vector<gchar*> args;
        for (const auto& arg : argv) {
            args.push_back(const_cast<gchar*>(arg.c_str()));
        }
        args.push_back(nullptr);
        GError* error = nullptr;
        started_ = g_spawn_async_with_pipes(
            nullptr, args.data(), nullptr,
            static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr,
            &pid_, nullptr, &out_, nullptr, &error);
        if (error != nullptr) {
            ADD_FAILURE() << "cannot start " << argv[0] << ": " << error->message;
            g_error_free(error);
            return;
        }
        fcntl(out_, F_SETFL, fcntl(out_, F_GETFL) | O_NONBLOCK);
        watch_ = g_child_watch_add(pid_, OnExit, this);
    }
    ~ChildProgram() {
        if (!started_) {
            return;
        }
        if (!exited_) {
            g_source_remove(watch_);
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        g_spawn_close_pid(pid_);
        close(out_);
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    GPid Pid() const { return pid_; }
    bool Exited() const { return exited_; }
    int ExitStatus() const { return status_; }
    // Every complete line written so far.
    const std::vector<std::string>& Lines() {
        char buffer[4096];
        ssize_t n;
        while (started_ && (n = read(out_, buffer, sizeof buffer)) > 0) {
            pending_.append(buffer, static_cast<size_t>(n));
        }
        size_t end;
        while ((end = pending_.find('\n')) != std::string::npos) {
            lines_.push_back(pending_.substr(0, end));
            pending_.erase(0, end + 1);
        }
        return lines_;
    }
    bool HasLine(const std::string& line) {
        for (const auto& seen : Lines()) {
            if (seen == line) {
                return true;
            }
        }
        return false;
    }
    bool WaitForLine(const std::string& line) {
        return PumpUntil([&] { return HasLine(line); });
    }
    bool WaitForExit() {
        return PumpUntil([&] { return exited_; });
    }

private:
    static void OnExit(GPid, gint status, gpointer self) {
        auto* child = static_cast<ChildProgram*>(self);
        child->exited_ = true;
        child->status_ = status;
    }

    bool started_ = false;
    GPid pid_ = 0;
    gint out_ = -1;
    guint watch_ = 0;
    bool exited_ = false;
    int status_ = -1;
    std::string pending_;
    std::vector<std::string> lines_;
};

// Runs xdotool with the arguments (real input through the X server's test extension) and waits for it.
inline void Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProgram tool(argv);
    ASSERT_TRUE(tool.WaitForExit()) << "xdotool did not end";
    ASSERT_EQ(tool.ExitStatus(), 0) << "xdotool failed";
}

inline void MoveMouse(int x, int y) {
    Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

// Starts the test peer program as the drag source of the files in its 100x100 window at `at`, presses
// the button over it and moves in steps, as a user's drag starts (each step its own motion event).
// Returns the peer once it says the drag began, the button still down; nullptr otherwise.
inline std::unique_ptr<ChildProgram> BeginPeerDrag(const std::string& peerProgram, UiLib::POINT at,
                                                   const std::vector<std::string>& files) {
    std::vector<std::string> argv{peerProgram, "source", std::to_string(at.x), std::to_string(at.y)};
    argv.insert(argv.end(), files.begin(), files.end());
    auto peer = std::make_unique<ChildProgram>(argv);
    if (!peer->WaitForLine("ready")) {
        return nullptr;
    }
    MoveMouse(at.x + 50, at.y + 50);
    Xdotool({"mousedown", "1"});
    for (int step = 1; step <= 4; ++step) {
        MoveMouse(at.x + 50 + step * 10, at.y + 50 + step * 10);
    }
    return peer->WaitForLine("begin") ? std::move(peer) : nullptr;
}

// What the X server shows in a rectangle of the screen.
inline UiLib::SurfacePtr Screenshot(const UiLib::RECT& screen) {
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), screen.left, screen.top,
                                                   screen.GetWidth(), screen.GetHeight());
    UiLib::SurfacePtr surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, screen.GetWidth(), screen.GetHeight()));
    if (pixbuf != nullptr) {
        cairo_t* cr = cairo_create(surface.get());
        gdk_cairo_set_source_pixbuf(cr, pixbuf, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        g_object_unref(pixbuf);
    }
    cairo_surface_flush(surface.get());
    return surface;
}

inline std::uint32_t PixelOf(cairo_surface_t* surface, int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(surface) +
                               static_cast<size_t>(y) * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

// Each test gets the GTK backend on the X server that xvfb-run started for it.
class GtkTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend_ = UiLib::CGtkBackend::Create();
        ASSERT_NE(backend_, nullptr) << "no X display (run under xvfb-run)";
    }
    std::unique_ptr<UiLib::CGtkBackend> backend_;
};

}  // namespace gtk_test
