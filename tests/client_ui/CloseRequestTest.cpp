// The desktop's close request to every top-level window of the main program acts as the window's own
// close control: the main window asks its question while a transfer runs and closes otherwise, the task
// window and the side windows only hide, the modal windows end with their close button's code, the
// sub-folder popup goes as Esc makes it go.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "MainFrameTestBed.h"
#include "client/ui/SideWindow.h"
#include "client/ui/address/SubFolderWnd.h"
#include "client/ui/filemove/FileMoveWnd.h"
#include "client/ui/game/GameConfigWnd.h"
#include "client/ui/login/LoginWnd.h"
#include "client/ui/msgbox/MsgWnd.h"
#include "client/ui/phone/AgreeProtoWnd.h"
#include "client/ui/phone/BindPhoneWnd.h"
#include "client/ui/share/SharedWnd.h"
#include "client/ui/tasks/TasksWnd.h"
#include "tests/support/CloseRequestCase.h"
#include "uilib/core/WindowRegistry.h"

namespace main_frame_test {
namespace {

using close_request_test::AfterClose;
using close_request_test::Ended;
using close_request_test::kGone;
using close_request_test::kHidden;
using close_request_test::Way;

class CloseRequestTest : public MainFrameTest,
                         public ::testing::WithParamInterface<close_request_test::CaseAndWay> {
protected:
    // Closes the window the way the test asks: ownControl is the window's own close control.
    void CloseBy(UiLib::IWindowBase& window, const std::function<void()>& ownControl) {
        if (std::get<1>(GetParam()) == Way::kOwnControl) {
            ownControl();
        } else {
            ui.RequestClose(window.GetHWND());
        }
        ui.PumpUntilIdle();
    }
    void CloseByButton(UiLib::IWindowBase& window, const wchar_t* button) {
        CloseBy(window, [&] { close_request_test::ClickControl(ui, window, button); });
    }

    // The window of that type on this thread, once a command of the main window opened it.
    template <typename Window>
    static Window* OpenWindowOf() {
        for (HWND hwnd : UiLib::CWindowRegistry::Instance().ThreadWindows()) {
            if (auto* window = dynamic_cast<Window*>(UiLib::FindWindowObject(hwnd))) {
                return window;
            }
        }
        return nullptr;
    }
    // Opens a window of the main window through its tool-bar button and closes it.
    template <typename Window>
    AfterClose OpenedByButtonThenClosed(const wchar_t* button) {
        ClickControl(button);
        auto* window = OpenWindowOf<Window>();
        EXPECT_NE(window, nullptr);
        if (window == nullptr) {
            return {};
        }
        EXPECT_TRUE(window->IsVisible());
        const HWND hwnd = window->GetHWND();
        CloseByButton(*window, L"SysCloseBtn");
        return close_request_test::StateOf(hwnd);
    }
    // Runs the dialog modally over the main window and closes it with its close button.
    AfterClose ModalClosedByButton(UiLib::IWindowBase& dialog, const wchar_t* button) {
        dialog.Create(Window(), L"", UiLib::UI_WNDSTYLE_DIALOG, 0);
        return close_request_test::RunModalAndClose(ui, dialog, [&] { CloseByButton(dialog, button); });
    }

public:
    AfterClose MainWindow() {
        CloseByButton(Frame(), L"SysCloseBtn");
        return close_request_test::StateOf(Window());
    }
    // The close question answered no keeps the window, whichever way the close came.
    AfterClose MainWindowWithATransferAnsweredNo() {
        AddRunningDownload();
        boxAnswer = UiLib::IDNO;
        CloseByButton(Frame(), L"SysCloseBtn");
        EXPECT_EQ(BoxSkins(), std::vector<std::wstring>{L"MWCloseAsk.xml"});
        return close_request_test::StateOf(Window());
    }
    AfterClose TaskWindow() { return OpenedByButtonThenClosed<CTasksWnd>(L"BtnWorkingView"); }
    AfterClose ShareManager() { return OpenedByButtonThenClosed<CSharedWnd>(L"BtnShareView"); }
    AfterClose GameConfigurations() { return OpenedByButtonThenClosed<GameConfigWnd>(L"BtnGameConfigView"); }
    AfterClose FolderChooser() {
        CFileMoveWnd chooser(GetCachedRoot());
        chooser.Create(Window(), L"FileMoveWnd", 0x96C80000, 0);
        return close_request_test::RunModalAndClose(ui, chooser,
                                                    [&] { CloseByButton(chooser, L"BtnClose"); });
    }
    AfterClose SubFolderPopup() {
        const HWND popup = ShowSubFolderPopup(GetCachedRoot(), 10, 10, Window());
        ui.PumpUntilIdle();
        auto* window = dynamic_cast<CSubFolderWnd*>(UiLib::FindWindowObject(popup));
        EXPECT_NE(window, nullptr) << "the root's sub-folders open a popup";
        if (window == nullptr) {
            return {};
        }
        CloseBy(*window, [&] { ui.PressKey(popup, UiLib::VK_ESCAPE); });
        return close_request_test::StateOf(popup);
    }
    AfterClose MessageBox() {
        const MsgWndRunner recorder = SetMsgWndRunner(nullptr);  // the real box this time
        CMsgWnd* box = nullptr;
        AfterClose after;
        UiLib::PostTask([&] {
            box = OpenWindowOf<CMsgWnd>();
            ASSERT_NE(box, nullptr);
            CloseByButton(*box, L"SysCloseBtn");
            if (OpenWindowOf<CMsgWnd>() != nullptr) {
                box->Close(close_request_test::kLeftOpen);
            }
        });
        after.code = static_cast<UINT>(ShowMsgWnd(L"MWDeleteFile.xml", "", "", 0, Window()));
        after.exists = OpenWindowOf<CMsgWnd>() != nullptr;
        SetMsgWndRunner(recorder);
        return after;
    }
    AfterClose SignInWindow() {
        CLoginWnd login;
        login.Create(0, L"DerizIvareLoginWnd", 0x96C80000, 0);
        return close_request_test::RunModalAndClose(ui, login, [&] { CloseByButton(login, L"SysCloseBtn"); });
    }
    AfterClose PhoneDialog() {
        CBindPhoneWnd dialog(3);
        return ModalClosedByButton(dialog, L"SysCloseBtn");
    }
    AfterClose AgreementDialog() {
        CAgreeProtoWnd dialog;
        return ModalClosedByButton(dialog, L"SysCloseBtn");
    }
};

const close_request_test::WindowCase<CloseRequestTest> kWindows[] = {
    {"MainWindowAsksFirst", &CloseRequestTest::MainWindowWithATransferAnsweredNo, close_request_test::kStays},
    {"TaskWindowHides", &CloseRequestTest::TaskWindow, kHidden},
    {"ShareManagerHides", &CloseRequestTest::ShareManager, kHidden},
    {"GameConfigurationsHide", &CloseRequestTest::GameConfigurations, kHidden},
    {"FolderChooserEndsWithClose", &CloseRequestTest::FolderChooser, Ended(UiLib::IDCLOSE)},
    {"SubFolderPopupGoes", &CloseRequestTest::SubFolderPopup, kGone},
    {"MessageBoxEndsWithClose", &CloseRequestTest::MessageBox, Ended(UiLib::IDCLOSE)},
    {"SignInWindowEndsWithClose", &CloseRequestTest::SignInWindow, Ended(UiLib::IDCLOSE)},
    {"PhoneDialogEndsWithClose", &CloseRequestTest::PhoneDialog, Ended(UiLib::IDCLOSE)},
    {"AgreementDialogEndsWithClose", &CloseRequestTest::AgreementDialog, Ended(UiLib::IDCLOSE)},
    // Last: the program ends with it.
    {"MainWindowCloses", &CloseRequestTest::MainWindow, kGone},
};

TEST_P(CloseRequestTest, ActsAsTheWindowsOwnCloseControl) {
    const auto& c = kWindows[std::get<0>(GetParam())];
    EXPECT_EQ((this->*c.openAndClose)(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, CloseRequestTest, close_request_test::EveryCaseBothWays(kWindows),
                         close_request_test::CaseAndWayName(kWindows));

}  // namespace
}  // namespace main_frame_test
