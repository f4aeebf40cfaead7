// The request handler: what it shows for each request, and requests that arrive while a dialog is open.
#include "downloader/DownloadDealer.h"

#include "downloader/DLTasksWnd.h"
#include "tests/downloader/ShellTestBed.h"
#include "uilib/core/WindowRegistry.h"

namespace {

using shelltest::EncodeRequest;

// Serves a 2048-byte file at set-up. Request encodes a request for it into the "in" folder under
// the given name, as wide text because DealTask takes that.
class DealerTest : public shelltest::ShellTestBed {
protected:
    std::wstring Request(const std::string& name) {
        return UiLib::Utf8ToWide(EncodeRequest(m_address, m_files / "in", name));
    }
    void SetUp() override {
        ShellTestBed::SetUp();
        m_address = ServeContent("/content/file.bin", std::string(2048, 'd'));
    }
    std::string m_address;
};

TEST_F(DealerTest, RequestsThatAreEmptyOrInvalidShowNothing) {
    struct Case {
        const char* name;
        std::wstring text;
        // Whether the refusal writes the invalid-param trace. Only the empty request is refused
        // without one.
        bool traced;
    };
    const std::vector<Case> cases = {
        {"empty", L"", false},
        {"not Base64", L"!!!!", true},
        {"no -name=", UiLib::Utf8ToWide(shelltest::Base64Encode("down:http://h/f -path=/d")), true},
        {"a name with a slash", UiLib::Utf8ToWide(EncodeRequest("http://h/f", "/d", "a/b")), true},
        {"not http", UiLib::Utf8ToWide(EncodeRequest("ftp://h/f", "/d", "f")), true},
        {"a name that shows otherwise than it is saved",
         UiLib::Utf8ToWide(EncodeRequest("http://h/f", "/d", "invoice\u202Egpj.exe")), true},
        {"a folder that climbs out",
         UiLib::Utf8ToWide(EncodeRequest("http://h/f", "/tmp/dl/../../../etc", "f")), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trace is cleared for each case so that TraceContains sees only this case's output.
        ClearTrace();
        CDonwloadDealer dealer;
        dealer.DealTask(c.text);
        m_ui->PumpUntilIdle();
        // A refused request leaves no task window, neither held by the dealer nor present as a
        // window of class TASK_WND.
        EXPECT_EQ(dealer.GetTaskWindow(), 0u);
        EXPECT_EQ(FindWindowOfClass(L"TASK_WND"), 0u);
        EXPECT_EQ(TraceContains("CDonwloadDealer::DealTask found invalid param["), c.traced);
    }
}

TEST_F(DealerTest, TheTraceOfAnInvalidRequestHidesTheAddressQuery) {
    CDonwloadDealer dealer;
    // The folder is relative, so the request is refused. The check is on what the trace keeps of
    // the address.
    dealer.DealTask(UiLib::Utf8ToWide(EncodeRequest("https://h/f?token=SECRET42&x=1", "relative", "f")));
    EXPECT_TRUE(TraceContains(
        "CDonwloadDealer::DealTask found invalid param[down:https://h/f?<hidden> -path=relative"));
    EXPECT_FALSE(TraceContains("SECRET42"));
}

TEST_F(DealerTest, RequestsArrivingWhileADialogIsOpenAreShownAfterItAndTheSurplusIsRefused) {
    CDonwloadDealer dealer;
    std::vector<std::wstring> shown;
    // Runs each time a new-task dialog has its answer. It re-arms itself, so the queued dialogs
    // are handled one after another while the first DealTask call is still running.
    std::function<void(HWND)> showNext = [&](HWND dialog) {
        EXPECT_EQ(FindWindowOfClass(L"NEW_TASK_WND"), dialog);                     // one dialog at a time
        EXPECT_EQ(UiLib::CWindowRegistry::Instance().ThreadWindows().size(), 2u);  // with the task window
        shown.push_back(TextOf(dialog, L"EdtFileName"));
        if (shown.size() == 1) {
            // Five more requests arrive while "one" is open, but only "two" to "five" are shown
            // later. So "six" is the surplus, refused with the busy trace.
            for (const char* name : {"two", "three", "four", "five", "six"}) {
                dealer.DealTask(Request(name));  // returns at once: the first dialog is open
            }
        }
        ClickControl(dialog, L"BtnCancel");
        // Re-arming stops after the fifth dialog, which ends the chain.
        if (shown.size() < 5) {
            WhenDialogAnswered(showNext, dialog);
        }
    };
    WhenDialogAnswered(showNext);
    // This returns only after every dialog in the chain has been handled, which the checks below
    // depend on.
    dealer.DealTask(Request("one"));
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"one", L"two", L"three", L"four", L"five"}));
    EXPECT_TRUE(TraceContains("CDonwloadDealer is busy,try later."));
    EXPECT_EQ(FindWindowOfClass(L"NEW_TASK_WND"), 0u);

    // The handler is ready again.
    WhenDialogAnswered([&](HWND dialog) {
        shown.push_back(TextOf(dialog, L"EdtFileName"));
        ClickControl(dialog, L"BtnCancel");
    });
    // Once the earlier requests are done, a new one is shown again instead of being refused.
    dealer.DealTask(Request("seven"));
    EXPECT_EQ(shown.back(), L"seven");
}

TEST_F(DealerTest, AMinimisedTaskWindowIsRestoredWithoutTakingTheFocus) {
    CDonwloadDealer dealer;
    WhenDialogAnswered([&](HWND dialog) { ClickControl(dialog, L"BtnCancel"); });
    dealer.DealTask(Request("first"));
    // FindWindowObject maps the dealer's handle back to its object. The cast confirms that the
    // object is the task window.
    auto* window = dynamic_cast<CDLTasksWnd*>(UiLib::FindWindowObject(dealer.GetTaskWindow()));
    ASSERT_NE(window, nullptr);
    window->Minimize();
    bool restored = false;
    WhenDialogAnswered([&](HWND dialog) {
        // Read while the second dialog is up, so it records whether the window had been restored
        // by then.
        restored = !window->IsMinimized();
        ClickControl(dialog, L"BtnCancel");
    });
    dealer.DealTask(Request("second"));
    EXPECT_TRUE(restored);
    // The second request reuses the existing task window instead of making another.
    EXPECT_EQ(dealer.GetTaskWindow(), window->GetHWND());  // the same window
}

}  // namespace
