// The phone dialog: the number check, the code button's countdown on the toolkit's clock, the check
// mode with the refused sign-in's phone, the answers the session's threads send (also to a dialog that
// is gone), the binding's time-out and the closing buttons.
#include <gtest/gtest.h>
#include <json/value.h>

#include <atomic>
#include <thread>

#include "LoginTestBed.h"
#include "Modules/Records/SessionRecords.h"
#include "Modules/SessionMessages.h"
#include "client/ui/phone/BindPhoneWnd.h"
#include "tests/support/FakeCloudService.h"
#include "tests/support/routes/ServiceReplies.h"

using namespace UiLib;

namespace client_ui_test {
namespace {

// The code button's idle caption: the button shows it before a request and goes back to it when
// the countdown ends or a request fails.
constexpr wchar_t kCodeCaption[] = L"获取验证码";

class BindPhoneWndTest : public LoginTestBed {
protected:
    void SetUp() override {
        LoginTestBed::SetUp();
        // Code requests succeed, so only the tests' own answers reach the dialog.
        Service().Script("/loginServer/getMobileAuthCode", ServiceSuccess(Json::Value(Json::objectValue)),
                         100);
    }
    // Shows the dialog without a modal loop; the test drives it with the backend.
    HWND Open(CBindPhoneWnd& dialog) {
        // Parent 0 makes it a top-level window; pumping until idle lets the messages queued by
        // creation be handled before the test reads any control.
        const HWND hwnd = dialog.Create(0, L"", UI_WNDSTYLE_DIALOG, 0);
        ui.PumpUntilIdle();
        return hwnd;
    }
    // Sends the message from a thread of its own, as the session's threads do, while the dialog's
    // thread keeps running its loop; returns the answer.
    LRESULT SendFromThread(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // done is atomic because the sender thread sets it while this thread polls it; answer is
        // written by the sender and read only after join, which orders the write before the read.
        std::atomic<bool> done{false};
        LRESULT answer = -1;
        std::thread sender([&] {
            answer = ::SendMessage(hwnd, message, wParam, lParam);
            done = true;
        });
        // SendMessage from another thread returns only once the dialog's thread has handled the
        // message, so this wait must keep that thread's work running; a false result fails the
        // test before join.
        EXPECT_TRUE(WaitFor([&] { return done.load(); }));
        sender.join();
        return answer;
    }
    // A binding the service does not answer while the test runs (cut short when the service stops).
    static ScriptedReply StalledReply() {
        // Built from a refusal so that, should it ever arrive, it cannot bind; the five-minute
        // delay keeps it from arriving while a test runs.
        ScriptedReply stalled = ServiceRefusal("验证码错误", "20001");
        stalled.delay = std::chrono::minutes(5);
        return stalled;
    }
    bool CodeButtonEnabled(CBindPhoneWnd& dialog) { return Control(dialog, L"BtnGetCode")->IsEnabled(); }
};

// Eight numbers are tried, and only the two made of eleven ASCII digits beginning with 1 start the
// countdown. A wrong first digit, ten digits, a letter, a space, a full-width digit or an empty
// field each leave the caption and set the tip.
TEST_F(BindPhoneWndTest, OnlyElevenDigitsStartingWithOneAskForACode) {
    const struct {
        const wchar_t* phone;
        bool accepted;
    } cases[] = {
        {L"13800000000", true},  {L"19912345678", true},  {L"23800000000", false},  {L"1380000000", false},
        {L"1380000000a", false}, {L"1 380000000", false}, {L"１3800000000", false}, {L"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.phone));
        CBindPhoneWnd dialog(CBindPhoneWnd::kModeBind);
        Open(dialog);
        dynamic_cast<CEditUI*>(Control(dialog, L"EdtPhoneNumber"))->SetText(c.phone);
        Click(dialog, L"BtnGetCode");
        EXPECT_EQ(Text(dialog, L"BtnGetCode"), c.accepted ? L"60s" : kCodeCaption);
        EXPECT_EQ(Text(dialog, L"ErrTip"), c.accepted ? L"" : L"请输入11位长度手机号码");
        // Each case destroys its window before the next dialog is made, because Open shows it
        // without a modal loop that would end it.
        dialog.DestroyWindow();
    }
}

// The timeline is 60s at the click, 59s after 1000 ms, 1s after 59000 ms in all, and the caption
// back after 60000 ms. The extra 5000 ms then shows that no tick remains to change it.
TEST_F(BindPhoneWndTest, CodeButtonCountsDownSixtySecondsAndComesBack) {
    CBindPhoneWnd dialog(CBindPhoneWnd::kModeBind);
    const HWND hwnd = Open(dialog);
    Type(dialog, L"EdtPhoneNumber", L"13800000000");
    Click(dialog, L"BtnGetCode");
    EXPECT_EQ(Text(dialog, L"BtnGetCode"), L"60s");
    // While the countdown runs, the button and the phone field are disabled, so neither the number
    // nor a new request can change.
    EXPECT_FALSE(CodeButtonEnabled(dialog));
    EXPECT_FALSE(Control(dialog, L"EdtPhoneNumber")->IsEnabled());
    EXPECT_TRUE(Visible(dialog, L"BtnOk"));
    ui.AdvanceClock(1000);
    EXPECT_EQ(Text(dialog, L"BtnGetCode"), L"59s");
    ui.AdvanceClock(58000);
    EXPECT_EQ(Text(dialog, L"BtnGetCode"), L"1s");
    ui.AdvanceClock(1000);
    EXPECT_EQ(Text(dialog, L"BtnGetCode"), kCodeCaption);
    EXPECT_TRUE(CodeButtonEnabled(dialog));
    EXPECT_TRUE(Control(dialog, L"EdtPhoneNumber")->IsEnabled());
    ui.AdvanceClock(5000);
    EXPECT_EQ(Text(dialog, L"BtnGetCode"), kCodeCaption) << "the countdown's timer is gone";
    EXPECT_TRUE(IsWindow(hwnd));
    dialog.DestroyWindow();
}

// SetPhone is called before Open, and the field shows that number once the window is open.
TEST_F(BindPhoneWndTest, CheckModeShowsTheRefusedSignInsPhoneReadOnly) {
    CBindPhoneWnd dialog(CBindPhoneWnd::kModeCheck);
    dialog.SetPhone(L"13811112222");
    Open(dialog);
    EXPECT_EQ(Text(dialog, L"title0"), L"验证手机");
    EXPECT_EQ(Text(dialog, L"title1"), L"当前账号需验证设备");
    auto* phone = dynamic_cast<CEditUI*>(Control(dialog, L"EdtPhoneNumber"));
    EXPECT_EQ(phone->GetText(), L"13811112222");
    EXPECT_TRUE(phone->IsReadOnly());
    Click(dialog, L"BtnGetCode");
    EXPECT_FALSE(phone->IsEnabled());
    // After the full 60000 ms the field is enabled again but stays read-only: the end of the
    // countdown gives back the enabled state only.
    ui.AdvanceClock(60000);
    EXPECT_TRUE(phone->IsEnabled());
    EXPECT_TRUE(phone->IsReadOnly());
    dialog.DestroyWindow();
}

// With no code typed, OK sets the tip and the form stays in place; any typed character clears the
// tip.
TEST_F(BindPhoneWndTest, EmptyCodeIsRefusedAndTypingClearsTheTip) {
    CBindPhoneWnd dialog(CBindPhoneWnd::kModeBind);
    Open(dialog);
    Click(dialog, L"BtnOk");
    EXPECT_EQ(Text(dialog, L"ErrTip"), L"请输入有效的验证码");
    EXPECT_TRUE(Visible(dialog, L"BtnOk"));
    Type(dialog, L"EdtYzCode", L"1");
    EXPECT_EQ(Text(dialog, L"ErrTip"), L"");
    dialog.DestroyWindow();
}

TEST_F(BindPhoneWndTest, AnswersFromTheSessionsThreadsReachTheDialog) {
    // The replies are built on this thread's stack and passed by pointer; SendFromThread returns
    // only after the dialog has handled the message, so they outlive their use.
    stGetIdeCodeResp codeFailed;
    codeFailed.message = "获取验证码失败";
    stBindOrCheckPhoneResp bindRefused;
    bindRefused.message = "验证码错误";
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const wchar_t* tip;
    } cases[] = {
        {"code request failed", WM_IDENCODE_FAILED, reinterpret_cast<WPARAM>(&codeFailed), 0,
         L"获取验证码失败"},
        {"binding refused", WM_BINDPHONE_RESULT, 0, reinterpret_cast<LPARAM>(&bindRefused), L"验证码错误"},
        {"binding failed without reply", WM_BINDPHONE_RESULT, 0, 0, L"绑定手机失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBindPhoneWnd dialog(CBindPhoneWnd::kModeBind);
        const HWND hwnd = Open(dialog);
        Type(dialog, L"EdtPhoneNumber", L"13800000000");
        Click(dialog, L"BtnGetCode");
        // Binding cases first put the dialog in its busy state, spinner shown, so the test sees
        // the answer hide it again.
        if (c.message == WM_BINDPHONE_RESULT) {
            Service().Script("/loginServer/bind", StalledReply());  // only the test answers
            Type(dialog, L"EdtYzCode", L"123456");
            Click(dialog, L"BtnOk");
            EXPECT_TRUE(Visible(dialog, L"gifcontain"));
        }
        // The third case sends a null reply pointer, and the dialog then shows its generic
        // binding-failure tip.
        SendFromThread(hwnd, c.message, c.wParam, c.lParam);
        EXPECT_EQ(Text(dialog, L"ErrTip"), c.tip);
        EXPECT_TRUE(Visible(dialog, L"BtnOk"));
        EXPECT_FALSE(Visible(dialog, L"gifcontain"));
        if (c.message == WM_IDENCODE_FAILED) {
            EXPECT_EQ(Text(dialog, L"BtnGetCode"), kCodeCaption) << "a failed request may be asked again";
            EXPECT_TRUE(CodeButtonEnabled(dialog));
        }
        EXPECT_FALSE(dialog.IsBound());
        dialog.DestroyWindow();
    }
}

// A reply with success set, sent with wParam 1, ends the modal dialog with IDOK. Afterwards the
// same HWND still receives sends, and both message kinds return 0.
TEST_F(BindPhoneWndTest, BoundAnswerClosesWithOneAndAnswersToAClosedDialogAreDropped) {
    CBindPhoneWnd dialog(CBindPhoneWnd::kModeBind);
    HWND shown = 0;
    stBindOrCheckPhoneResp bound;
    bound.success = 1;
    const UINT result = RunDialog(dialog, [&](HWND hwnd) {
        shown = hwnd;
        SendFromThread(hwnd, WM_BINDPHONE_RESULT, 1, reinterpret_cast<LPARAM>(&bound));
        ui.PumpUntilIdle();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(dialog.IsBound());
    stGetIdeCodeResp late;
    // late is default-built; the send is answered with 0 even though the dialog has ended.
    EXPECT_EQ(SendFromThread(shown, WM_IDENCODE_FAILED, reinterpret_cast<WPARAM>(&late), 0), 0);
    EXPECT_EQ(SendFromThread(shown, WM_BINDPHONE_RESULT, 1, reinterpret_cast<LPARAM>(&bound)), 0);
}

// The binding is stalled, so only the dialog's own timer can end the busy state: at 29999 ms the
// spinner stays, and one more millisecond gives the form back.
TEST_F(BindPhoneWndTest, BindingWithoutAnswerGivesTheFormBackAfterThirtySeconds) {
    Service().Script("/loginServer/bind", StalledReply());
    CBindPhoneWnd dialog(CBindPhoneWnd::kModeBind);
    const UINT result = RunDialog(dialog, [&](HWND hwnd) {
        Type(dialog, L"EdtPhoneNumber", L"13800000000");
        Type(dialog, L"EdtYzCode", L"123456");
        Click(dialog, L"BtnOk");
        EXPECT_TRUE(Visible(dialog, L"gifcontain"));
        EXPECT_FALSE(Visible(dialog, L"BtnOk"));
        ui.AdvanceClock(29999);
        EXPECT_TRUE(Visible(dialog, L"gifcontain"));
        ui.AdvanceClock(1);
        EXPECT_FALSE(Visible(dialog, L"gifcontain"));
        EXPECT_TRUE(Visible(dialog, L"BtnOk"));
        // An answer that comes later is still taken.
        stBindOrCheckPhoneResp bound;
        bound.success = 1;
        // Sent after the time-out, the bound answer still ends the modal loop with IDOK.
        SendFromThread(hwnd, WM_BINDPHONE_RESULT, 1, reinterpret_cast<LPARAM>(&bound));
        ui.PumpUntilIdle();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(dialog.IsBound());
}

TEST_F(BindPhoneWndTest, CancelAndCloseEndTheDialogUnbound) {
    // Both closing buttons end the run with their own code and never mark the phone bound.
    for (const auto& [button, code] : {std::pair<const wchar_t*, UINT>{L"BtnCancel", IDCANCEL},
                                       std::pair<const wchar_t*, UINT>{L"SysCloseBtn", IDCLOSE}}) {
        SCOPED_TRACE(WideToUtf8(button));
        CBindPhoneWnd dialog(CBindPhoneWnd::kModeBind);
        EXPECT_EQ(RunDialog(dialog, [&](HWND) { Click(dialog, button); }), code);
        EXPECT_FALSE(dialog.IsBound());
    }
}

}  // namespace
}  // namespace client_ui_test
