// The desktop's close request to the download shell's windows acts as their own close buttons: the
// new-task dialog ends with the close code, and the task window goes and ends the message loop.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "downloader/DLTasksWnd.h"
#include "downloader/NewTaskWnd.h"
#include "tests/downloader/ShellTestBed.h"
#include "tests/support/CloseRequestCase.h"

namespace {

using close_request_test::AfterClose;
using close_request_test::Way;

// Each parameter pairs an index into kWindows with a Way. The index picks the window to open and
// close, and the Way picks how the close is delivered, so every window is tried both ways.
class ShellCloseRequestTest : public shelltest::ShellTestBed,
                              public ::testing::WithParamInterface<close_request_test::CaseAndWay> {
protected:
    // Delivers the close either as a click on the named control or as the desktop's close request
    // to the window's handle. It then pumps until idle, so the messages that follow are handled
    // before the caller checks the state.
    void CloseByButton(UiLib::IWindowBase& window, const wchar_t* button) {
        if (std::get<1>(GetParam()) == Way::kOwnControl) {
            close_request_test::ClickControl(*m_ui, window, button);
        } else {
            m_ui->RequestClose(window.GetHWND());
        }
        m_ui->PumpUntilIdle();
    }

public:
    AfterClose NewTaskDialog() {
        CNewTaskWnd dialog;
        dialog.SetTaskInfo(ServeContent("/content/a.bin", "abc"), m_files / "dl", "a.bin");
        dialog.Create(0, L"", UiLib::UI_WNDSTYLE_DIALOG, 0);
        // The close is passed as a callback so that it runs inside the dialog's modal loop. The
        // AfterClose that comes back is compared with the table's Ended(IDCLOSE).
        return close_request_test::RunModalAndClose(*m_ui, dialog,
                                                    [&] { CloseByButton(dialog, L"SysCloseBtn"); });
    }
    // The task window goes, and its final message ends the loop.
    AfterClose TaskWindow() {
        CDLTasksWnd* window = CDLTasksWnd::CreateAndShow();
        EXPECT_NE(window, nullptr);
        if (window == nullptr) {
            // An empty AfterClose keeps the failure at the check above instead of using a null
            // pointer.
            return {};
        }
        // StateOf checks by handle, so the handle is taken while the window object is known to
        // exist.
        const HWND hwnd = window->GetHWND();
        m_ui->PumpUntilIdle();
        CloseByButton(*window, L"SysCloseBtn");
        AfterClose after = close_request_test::StateOf(hwnd);
        // A false result is read as the quit message having arrived, that is, the loop was ended.
        EXPECT_FALSE(UiLib::PumpPendingMessages()) << "the quit message";
        return after;
    }
};

// The first element of the parameter indexes this table. Each entry names the test, the member
// that opens and closes the window, and the state expected afterwards.
const close_request_test::WindowCase<ShellCloseRequestTest> kWindows[] = {
    {"NewTaskDialogEndsWithClose", &ShellCloseRequestTest::NewTaskDialog,
     close_request_test::Ended(UiLib::IDCLOSE)},
    {"TaskWindowGoes", &ShellCloseRequestTest::TaskWindow, close_request_test::kGone},
};

TEST_P(ShellCloseRequestTest, ActsAsTheWindowsOwnCloseControl) {
    const auto& c = kWindows[std::get<0>(GetParam())];
    EXPECT_EQ((this->*c.openAndClose)(), c.expected);
}

// The parameters and the test names are both built from kWindows, so adding an entry adds both of
// its ways.
INSTANTIATE_TEST_SUITE_P(EveryWindow, ShellCloseRequestTest, close_request_test::EveryCaseBothWays(kWindows),
                         close_request_test::CaseAndWayName(kWindows));

}  // namespace
