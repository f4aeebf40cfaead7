/*
 * Sets up and drives the download shell's headless fixture, and builds the encoded requests the
 * tests feed it. SetUp points the XDG folders into the private home, collects trace lines under a
 * mutex, adds the fake content route, and installs the headless backend with the embedded skin
 * zip. TearDown undoes this in roughly reverse order. Window and control lookups go through the
 * thread's window registry and each window's paint manager. The dialog helpers post a task into
 * the UI loop that posts itself again until an answered new-task dialog shows or 30 s pass, so
 * each step runs inside that loop.
 */
#include "tests/downloader/ShellTestBed.h"

#include <sys/stat.h>

#include <fstream>

#include "common/Trace.h"
#include "downloader/PreRequestThread.h"
#include "uilib/UiLib.h"
#include "uilib/builder/EmbeddedSkinZip.h"
#include "uilib/core/WindowRegistry.h"

namespace shelltest {

// Each full group of three bytes becomes four characters, six bits each taken from the high end,
// e.g. "Man" is 0x4D616E, which gives the indices 19, 22, 5, 46 and the text "TWFu".
std::string Base64Encode(const std::string& bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    std::size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        unsigned int group = (static_cast<unsigned char>(bytes[at]) << 16) |
                             (static_cast<unsigned char>(bytes[at + 1]) << 8) |
                             static_cast<unsigned char>(bytes[at + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) {
            text += kAlphabet[(group >> shift) & 0x3F];
        }
    }
    // `at` is the first byte outside a full group, so one or two bytes may remain; e.g. for 5
    // bytes the loop stops at 3, and at + 2 == 5 yields three characters and one "=".
    if (at + 1 == bytes.size()) {
        unsigned int group = static_cast<unsigned char>(bytes[at]) << 16;
        text += std::string{kAlphabet[(group >> 18) & 0x3F], kAlphabet[(group >> 12) & 0x3F]} + "==";
    } else if (at + 2 == bytes.size()) {
        unsigned int group =
            (static_cast<unsigned char>(bytes[at]) << 16) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
        text += std::string{kAlphabet[(group >> 18) & 0x3F], kAlphabet[(group >> 12) & 0x3F],
                            kAlphabet[(group >> 6) & 0x3F]} +
                "=";
    }
    return text;
}

// Folder and name go into the text as they are, separated only by the " -path=" and " -name="
// markers.
std::string EncodeRequest(const std::string& address, const std::string& folder, const std::string& name) {
    return Base64Encode("down:" + address + " -path=" + folder + " -name=" + name);
}

// The base SetUp runs first so home_ and Service() exist. Resetting to default-constructed limits
// keeps a short limit from a test that called UseShortPreRequestLimits away from the next test.
// The sink's lock is shared with TraceContains and ClearTrace.
void ShellTestBed::SetUp() {
    ServiceTestBed::SetUp();
    environment_.Set("XDG_RUNTIME_DIR", home_ / "runtime");
    environment_.Set("XDG_DATA_HOME", home_ / "data");
    environment_.Set("XDG_CACHE_HOME", home_ / "cache");
    SetTraceSink([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(m_traceLock);
        m_trace.push_back(line);
    });
    SetPreRequestLimits(stPreRequestLimits());
    m_contentRoutes = std::make_unique<FakeContentRoutes>(Service());
    m_ui = std::make_unique<UiLib::CHeadlessBackend>();
    UiLib::CPaintManagerUI::SetResourceZip(UiLib::EmbeddedSkinZip(), UiLib::EmbeddedSkinZipSize());
}

// Windows are destroyed and the loop pumped while the backend still exists, so their destruction
// is handled there. Abandoned pre-requests are joined before the backend goes. The sink is cleared
// because its lambda captures this fixture.
void ShellTestBed::TearDown() {
    for (HWND window : UiLib::CWindowRegistry::Instance().ThreadWindows()) {
        if (UiLib::CWindowWnd* object = UiLib::FindWindowObject(window)) {
            object->DestroyWindow();
        }
    }
    m_ui->PumpUntilIdle();
    JoinAbandonedPreRequests();
    m_ui.reset();
    SetPreRequestLimits(stPreRequestLimits());
    SetTraceSink(nullptr);
    m_nginx.reset();
    ServiceTestBed::TearDown();
}

// The returned address is the service's base URL followed by the same path.
std::string ShellTestBed::ServeContent(const std::string& path, const std::string& bytes) {
    m_contentRoutes->AddFile(path, bytes);
    return Service().BaseUrl() + path;
}

std::string ShellTestBed::ServeOnNginx(const std::string& name, const std::string& bytes,
                                       const std::string& location) {
    // nginx is started once per test, on the first call. A failed start is a non-fatal expectation
    // that carries the error text. The mkdir results are not checked.
    if (!m_nginx) {
        mkdir((m_nginxFolder / "www").c_str(), 0755);
        mkdir((m_nginxFolder / "work").c_str(), 0700);
        m_nginx = std::make_unique<NginxServer>(m_nginxFolder / "www", m_nginxFolder / "work");
        std::string error;
        EXPECT_TRUE(m_nginx->Start(&error)) << error;
    }
    // The file always lands in www; `location` only picks the route in the returned URL, e.g.
    // "/slow/" + "a.bin".
    std::ofstream(m_nginxFolder / ("www/" + name), std::ios::binary) << bytes;
    return m_nginx->Url(location + name);
}

ScriptedReply ShellTestBed::SilentReply() {
    // An empty JSON body held back 20 s, longer than the 2 s of UseShortPreRequestLimits.
    ScriptedReply reply = ScriptedReply::Json("{}");
    reply.delay = std::chrono::seconds(20);
    return reply;
}

// These limits stay until TearDown restores the defaults.
void ShellTestBed::UseShortPreRequestLimits() {
    stPreRequestLimits limits;
    limits.connectTimeoutMs = 2000;
    limits.totalTimeoutMs = 2000;
    SetPreRequestLimits(limits);
}

// done() is checked after each pump and before the deadline test, so a condition reached after the
// deadline still counts on that last pass. A zero deadline still pumps and checks once.
bool ShellTestBed::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        m_ui->PumpUntilIdle();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Only windows with a registered object can match; the first match in registry order is returned.
HWND ShellTestBed::FindWindowOfClass(const std::wstring& className) {
    for (HWND window : UiLib::CWindowRegistry::Instance().ThreadWindows()) {
        UiLib::CWindowWnd* object = UiLib::FindWindowObject(window);
        if (object != nullptr && object->GetWindowClassName() == className) {
            return window;
        }
    }
    return 0;
}

UiLib::CControlUI* ShellTestBed::Control(HWND window, const std::wstring& name) {
    // The cast gives null for a window without an object or one not derived from IWindowBase, and
    // the result is then nullptr.
    auto* base = dynamic_cast<UiLib::IWindowBase*>(UiLib::FindWindowObject(window));
    return base == nullptr ? nullptr : base->GetPaintManager().FindControl(name);
}

std::wstring ShellTestBed::TextOf(HWND window, const std::wstring& name) {
    UiLib::CControlUI* control = Control(window, name);
    // The "<no control>" text makes a comparison fail with a readable value rather than
    // dereferencing null.
    return control == nullptr ? L"<no control>" : control->GetText();
}

void ShellTestBed::ClickControl(HWND window, const std::wstring& name) {
    UiLib::CControlUI* control = Control(window, name);
    // A failed ASSERT in this void helper returns only from the helper; the calling test goes on.
    ASSERT_NE(control, nullptr) << UiLib::WideToUtf8(name);
    const UiLib::RECT& rc = control->GetPos();
    // The click lands at the centre of the control's rectangle, e.g. left 10 and right 50 give x
    // 30.
    m_ui->Click(window, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

bool ShellTestBed::IsAnswered(HWND dialog) {
    // The size label keeps "大小 " until the pre-request answers, so any other text, including "<no
    // control>", counts as answered.
    return TextOf(dialog, L"TxtFileSize") != L"大小 ";
}

void ShellTestBed::WhenDialogAnswered(std::function<void(HWND)> step, HWND notThis) {
    LookForAnsweredDialog(std::move(step), notThis,
                          std::chrono::steady_clock::now() + std::chrono::seconds(30));
}

void ShellTestBed::LookForAnsweredDialog(std::function<void(HWND)> step, HWND notThis,
                                         std::chrono::steady_clock::time_point end) {
    // step, notThis and end are captured by value because the task runs after this call has
    // returned.
    UiLib::PostTask([this, step, notThis, end] {
        HWND dialog = FindWindowOfClass(L"NEW_TASK_WND");
        if (dialog != 0 && dialog != notThis && IsAnswered(dialog)) {
            step(dialog);
            return;
        }
        if (std::chrono::steady_clock::now() >= end) {
            ADD_FAILURE() << "no answered new-task dialog showed";
            return;
        }
        // The sleep blocks the loop thread itself; only one search task is pending at a time.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Posting again instead of looping lets the other messages of the loop run between the
        // looks.
        LookForAnsweredDialog(step, notThis, end);  // look again on the next turn of the loop
    });
}

// A substring match on any collected line, under the same lock the sink uses.
bool ShellTestBed::TraceContains(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_traceLock);
    for (const std::string& line : m_trace) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void ShellTestBed::ClearTrace() {
    std::lock_guard<std::mutex> lock(m_traceLock);
    m_trace.clear();
}

}  // namespace shelltest
