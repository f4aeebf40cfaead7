#pragma once
// The fixture of the main program's windows on a real X server: the GTK backend, the program folder of
// the tests (bin/, where the skins are), the fake service with its account model and the real session.
// Windows run modally with a script inside their loop; input comes from xdotool; screenshots are taken
// from the X server once the window shows what the test waits for.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/support/ServiceTestBed.h"
#include "tests/support/gtk/GtkTestSupport.h"
#include "tests/support/routes/AccountModel.h"
#include "uilib/UiLib.h"
#include "uilib/core/WindowRegistry.h"

namespace client_gtk_test {

// The code a window closes with when a test's script left it open.
inline constexpr UINT kLeftOpen = 99;

class ClientGtkTest : public ServiceTestBed {
protected:
    void SetUp() override;
    void TearDown() override;

    void AddAccount(const std::string& passport, const std::string& password);
    // Runs the window modally (it is created already) with the script inside its loop; a window the
    // script left open is closed with kLeftOpen.
    UINT RunModal(UiLib::CWindowWnd& window, const std::function<void()>& script);
    // Runs the loop until the condition holds, looking at it every 100 ms (screenshots are slow, and
    // GTK and the embedded browser draw only when the loop has time to spare); false after the deadline.
    bool WaitFor(const std::function<bool()>& done);
    // Waits until the X server shows the window painted: its caption strip in the primary blue.
    bool WaitUntilShown(HWND hwnd);
    // Waits until the control's area on the screen holds dark (text) pixels.
    bool WaitUntilInked(UiLib::IWindowBase& window, const wchar_t* name);
    // A real click at the control's centre.
    void ClickOn(UiLib::IWindowBase& window, const wchar_t* name);
    void ClickOn(UiLib::IWindowBase& window, UiLib::CControlUI* control);
    // Waits until what the X server shows of the window has stopped changing.
    bool WaitUntilSettled(HWND hwnd);
    // Writes what the X server shows of the window, once settled, to $ORVANE_WINDOW_SHOTS/<name> when
    // that is set.
    void KeepScreenshot(HWND hwnd, const std::string& name);
    // The window of the thread of that class that was created last (a box or dialog shown meanwhile).
    template <typename Window>
    static Window* LastWindowOf() {
        auto windows = UiLib::CWindowRegistry::Instance().ThreadWindows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if (auto* found = dynamic_cast<Window*>(UiLib::FindWindowObject(*it))) {
                return found;
            }
        }
        return nullptr;
    }

    std::unique_ptr<UiLib::CGtkBackend> backend_;
    std::shared_ptr<FakeAccounts> accounts_;
};

}  // namespace client_gtk_test
