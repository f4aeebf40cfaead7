/*
 * Drives the uninstaller's wizard on the headless backend by clicking controls at the centre of
 * their laid-out rectangles. While the removal runs, it dispatches the removal thread's posts and
 * advances the fake clock so the progress timer fires, until an end page is visible. The mode
 * comes only from an exact, case-sensitive environment value.
 */
#include "uninstaller/ClickThrough.h"

#include <cstdlib>
#include <cstring>

#include "uninstaller/Diagnostics.h"
#include "uninstaller/UnSetupWnd.h"

using namespace UiLib;

namespace {

constexpr std::int64_t kTimerTickMs = 100;

CUnSetupWnd* Wizard(HWND hwnd) {
    return dynamic_cast<CUnSetupWnd*>(FindWindowObject(hwnd));
}

// Clicks the middle of the control's rectangle: left 10, right 110, top 20 and bottom 60 give the
// point (60, 40).
void ClickAt(CHeadlessBackend& ui, HWND hwnd, CControlUI* control) {
    RECT rc = control->GetPos();
    ui.Click(hwnd, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

// The end page shown (Page3 or Page4); nullptr before.
CControlUI* ShownEndPage(CUnSetupWnd& wizard) {
    for (const wchar_t* name : {L"Page3", L"Page4"}) {
        CControlUI* page = wizard.GetPaintManager().FindControl(name);
        if (page != nullptr && page->IsVisible()) {
            return page;
        }
    }
    return nullptr;
}

// Lets the removal thread and the progress timer run until the wizard shows its end page.
CControlUI* WaitForEndPage(CHeadlessBackend& ui, HWND hwnd) {
    // Each pass looks the wizard up again, because the window object is gone once the window is
    // destroyed. GetMessage blocks only while the removal is running, and every pass moves the
    // clock on by 100 ms.
    for (;;) {
        CUnSetupWnd* wizard = Wizard(hwnd);
        if (wizard == nullptr) {
            return nullptr;
        }
        if (CControlUI* page = ShownEndPage(*wizard)) {
            return page;
        }
        if (wizard->GetRemovalState() == kRemovalRunning) {
            MSG msg;  // the removal thread's post
            if (!GetMessage(msg)) {
                return nullptr;
            }
            DispatchMessage(msg);
        }
        ui.AdvanceClock(kTimerTickMs);
    }
}

}  // namespace

ClickThrough ClickThroughFromEnvironment() {
    const char* value = std::getenv("ORVANE_UNINSTALL_CLICK_THROUGH");
    if (value != nullptr && std::strcmp(value, "uninstall") == 0) {
        return ClickThrough::Uninstall;
    }
    if (value != nullptr && std::strcmp(value, "cancel") == 0) {
        return ClickThrough::Cancel;
    }
    return ClickThrough::None;
}

void RunClickThrough(CHeadlessBackend& ui, HWND wizard, ClickThrough mode) {
    // Pending messages are handled first, so the controls have their positions before any of them
    // is clicked.
    ui.PumpUntilIdle();
    CPaintManagerUI& controls = Wizard(wizard)->GetPaintManager();
    WriteDiagnostic("click-through: ", "Page1");
    if (mode == ClickThrough::Cancel) {
        ClickAt(ui, wizard, controls.FindControl(L"BtnNO"));
    } else {
        ClickAt(ui, wizard, controls.FindControl(L"BtnYES"));
        WriteDiagnostic("click-through: ", "Page2");
        CControlUI* end = WaitForEndPage(ui, wizard);
        if (end == nullptr) {
            return;
        }
        WriteDiagnostic("click-through: ", WideToUtf8(end->GetName()));
        ClickAt(ui, wizard, controls.FindSubControlByName(end, L"BtnOk1"));
    }
    // The window closes from the loop and posts the quit message as it goes.
    RunMessageLoop();
}
