#pragma once
// The form of the programs' close-request tables: each top-level window is opened afresh and closed once
// by its own close control and once by the desktop's close request (the title bar's close button,
// Alt+F4, a task bar's "close"); both must leave what the case expects. Header only: each program's
// suite links its own windows and skins.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include "uilib/backend/headless/HeadlessBackend.h"
#include "uilib/core/WindowFunctions.h"
#include "uilib/window/WindowBase.h"

namespace close_request_test {

// What stands after the close: whether the window is still there and shown, and the code a modal
// window's loop returned (0 for a window without one; kLeftOpen when the close left it open).
struct AfterClose {
    bool exists = false;
    bool shown = false;
    UINT code = 0;
    bool operator==(const AfterClose&) const = default;
};

inline constexpr UINT kLeftOpen = 99;
inline constexpr AfterClose kGone{false, false, 0};
inline constexpr AfterClose kHidden{true, false, 0};
inline constexpr AfterClose kStays{true, true, 0};
constexpr AfterClose Ended(UINT code) {
    return {false, false, code};
}

inline std::ostream& operator<<(std::ostream& out, const AfterClose& after) {
    return out << "{exists " << after.exists << ", shown " << after.shown << ", code " << after.code << "}";
}

// One row of a program's table: the window, the fixture's function that opens it afresh, closes it the
// test's way and answers what stands after, and what its own close control leaves.
template <typename Fixture>
struct WindowCase {
    const char* window;
    AfterClose (Fixture::*openAndClose)();
    AfterClose expected;
};

// How a case's window is closed: its own control (the case's own function) or the desktop's request.
enum class Way { kOwnControl, kDesktopRequest };

using CaseAndWay = std::tuple<int, Way>;

// Every case of a table, each closed both ways.
template <typename Case, std::size_t N>
auto EveryCaseBothWays(const Case (&)[N]) {
    return ::testing::Combine(::testing::Range(0, static_cast<int>(N)),
                              ::testing::Values(Way::kOwnControl, Way::kDesktopRequest));
}

// The test's name: the case's window and the way.
template <typename Case, std::size_t N>
auto CaseAndWayName(const Case (&cases)[N]) {
    return [&cases](const ::testing::TestParamInfo<CaseAndWay>& info) {
        const Way way = std::get<1>(info.param);
        return std::string(cases[std::get<0>(info.param)].window) +
               (way == Way::kOwnControl ? "_OwnControl" : "_DesktopRequest");
    };
}

// The state of a modeless window after the close.
inline AfterClose StateOf(HWND hwnd) {
    return {::IsWindow(hwnd), ::IsWindow(hwnd) && UiLib::IsWindowVisible(hwnd), 0};
}

// Clicks the middle of the named control of the window, laid out first.
inline void ClickControl(UiLib::CHeadlessBackend& ui, UiLib::IWindowBase& window, const wchar_t* name) {
    window.GetPaintManager().UpdateLayout();
    UiLib::CControlUI* control = window.GetPaintManager().FindControl(name);
    ASSERT_NE(control, nullptr) << UiLib::WideToUtf8(name);
    const UiLib::RECT rc = control->GetPos();
    ui.Click(window.GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

// Runs the created window's modal loop, closes it inside the loop with close(), and answers what stands
// after (a window the close left open is ended with kLeftOpen, so the loop never waits for ever).
inline AfterClose RunModalAndClose(UiLib::CHeadlessBackend& ui, UiLib::IWindowBase& window,
                                   const std::function<void()>& close) {
    const HWND hwnd = window.GetHWND();
    EXPECT_NE(hwnd, 0u);
    UiLib::PostTask([&ui, &window, hwnd, close] {
        ui.PumpUntilIdle();
        close();
        ui.PumpUntilIdle();
        if (::IsWindow(hwnd)) {
            window.Close(kLeftOpen);
        }
    });
    const UINT code = window.ShowModal();
    return {::IsWindow(hwnd), ::IsWindow(hwnd) && UiLib::IsWindowVisible(hwnd), code};
}

}  // namespace close_request_test
