/*
 * Drives the uninstall wizard. The Yes button hides Page1, shows Page2, starts a 100 ms progress
 * timer and a removal thread with its own copy of the context. That thread posts
 * WM_UNINSTALL_STATE carrying a heap outcome; OnRemovalState stores the state, fills Page4's text,
 * frees the outcome and joins the thread. The timer advances the bar, and the first tick after the
 * state changes shows Page3 or Page4. Closing is refused while the removal runs, and
 * OnFinalMessage ends the message loop and deletes the window object.
 */
#include "uninstaller/UnSetupWnd.h"

#include <algorithm>

using namespace UiLib;

namespace {

constexpr UINT kIcon = 101;
constexpr int kProgressStep = 5;
constexpr int kProgressBeforeTheEnd = 95;
// With 10 failures, FailureText lists 8 paths and then "……等 10 项", where 10 is the total, not the
// remainder.
constexpr std::size_t kFailuresShown = 8;

// Page4's list of what stayed: the first few paths, one a line.
std::wstring FailureText(const UninstallOutcome& outcome) {
    std::wstring text;
    for (std::size_t i = 0; i < outcome.failures.size() && i < kFailuresShown; ++i) {
        text += (i == 0 ? L"" : L"\n") + Utf8ToWide(outcome.failures[i].path);
    }
    if (outcome.failures.size() > kFailuresShown) {
        text += L"\n……等 " + std::to_wstring(outcome.failures.size()) + L" 项";
    }
    return text;
}

}  // namespace

CUnSetupWnd::CUnSetupWnd(UninstallContext context) : m_context(std::move(context)) {}

// Blocks until the removal thread ends when it was not already joined in OnRemovalState.
CUnSetupWnd::~CUnSetupWnd() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void CUnSetupWnd::Init() {
    InitControls();
    SetIcon(kIcon);
}

void CUnSetupWnd::InitControls() {
    m_pSysCloseBtn = m_PaintManager.FindControl(L"SysCloseBtn");
    m_pBtnYES = m_PaintManager.FindControl(L"BtnYES");
    m_pBtnNO = m_PaintManager.FindControl(L"BtnNO");
    m_pPage1 = m_PaintManager.FindControl(L"Page1");
    m_pPage2 = m_PaintManager.FindControl(L"Page2");
    m_pPage4 = m_PaintManager.FindControl(L"Page4");
    m_pPage3 = m_PaintManager.FindControl(L"Page3");
    m_pTxtFailed = m_PaintManager.FindControl(L"TxtFailed");
    m_pProgressBar = static_cast<CProgressUI*>(m_PaintManager.FindControl(L"ProgressBar"));
    // A range of 0 to 100 lets the progress values be read as percentages.
    m_pProgressBar->SetMaxValue(100);
}

void CUnSetupWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == L"click") {
        const std::wstring name = msg.pSender->GetName();
        // BtnOk1 has no stored pointer, so it is matched by name; all three close the wizard with
        // IDOK.
        if (msg.pSender == m_pSysCloseBtn || msg.pSender == m_pBtnNO || name == L"BtnOk1") {
            Close(IDOK);
            return;
        }
        if (msg.pSender == m_pBtnYES) {
            StartRemoval();
            return;
        }
    }
    IWindowBase::Notify(msg);
}

LRESULT CUnSetupWnd::ResponseDefaultKeyEvent(WPARAM wParam) {
    // The window stays while the removal runs: its thread is only joined when the window goes.
    if (m_nRemovalState == kRemovalRunning) {
        // Escape is swallowed while removing, so it cannot close the window and leave the thread
        // to be joined in the destructor.
        return wParam == VK_ESCAPE ? 1 : 0;
    }
    return IWindowBase::ResponseDefaultKeyEvent(wParam);
}

void CUnSetupWnd::StartRemoval() {
    // A second Yes click, or one after the end, starts nothing.
    if (m_nRemovalState != kRemovalIdle) {
        return;
    }
    m_pPage1->SetVisible(false);
    m_pPage2->SetVisible(true);
    m_pSysCloseBtn->SetVisible(false);
    m_nRemovalState = kRemovalRunning;
    SetTimer(kProgressTimer, 100);
    m_thread = std::thread(UninstallThreadProc, m_hWnd, m_context);
}

LRESULT CUnSetupWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_SYSCOMMAND && wParam == SC_CLOSE) {
        // The desktop's close request: ignored while the removal runs (the window's thread would wait for
        // the removal thread, and the result page would never show); otherwise as the close button.
        if (m_nRemovalState != kRemovalRunning) {
            Close(IDOK);
        }
        return 0;
    }
    if (uMsg == WM_TIMER && wParam == kProgressTimer) {
        OnProgressTimer();
        return 0;
    }
    if (uMsg == WM_UNINSTALL_STATE) {
        // The message still goes on to the base handler afterwards.
        OnRemovalState(static_cast<int>(wParam), reinterpret_cast<UninstallOutcome*>(lParam));
    }
    return IWindowBase::HandleMessage(uMsg, wParam, lParam);
}

void CUnSetupWnd::OnProgressTimer() {
    // After 19 ticks (about 1.9 s) the bar sits at 95 until the removal ends; it never reaches 100
    // before then.
    m_nProgress = std::min(m_nProgress + kProgressStep, kProgressBeforeTheEnd);
    // The end page appears on the tick after the state arrives, so up to 100 ms late.
    if (m_nRemovalState == kRemovalFinished) {
        m_pProgressBar->SetValue(100);
        KillTimer(kProgressTimer);
        ShowEndPage(m_pPage3);
    } else if (m_nRemovalState == kRemovalFailed) {
        KillTimer(kProgressTimer);
        ShowEndPage(m_pPage4);
    } else {
        m_pProgressBar->SetValue(m_nProgress);
    }
}

void CUnSetupWnd::OnRemovalState(int state, UninstallOutcome* outcome) {
    // Only the window thread writes the state, so the timer reads it without a race.
    m_nRemovalState = state;
    if (outcome != nullptr) {
        m_pTxtFailed->SetText(FailureText(*outcome));
        delete outcome;
    }
    if (m_thread.joinable()) {
        m_thread.join();  // it ends right after its post
    }
}

void CUnSetupWnd::ShowEndPage(CControlUI* page) {
    m_pPage2->SetVisible(false);
    page->SetVisible(true);
    // The close button reappears, hidden since StartRemoval, as the way out of the end page.
    m_pSysCloseBtn->SetVisible(true);
}

void CUnSetupWnd::OnFinalMessage(HWND hWnd) {
    IWindowBase::OnFinalMessage(hWnd);
    PostQuitMessage(0);
    // Nothing after this may touch members; the object is gone.
    delete this;
}

void UninstallThreadProc(HWND hwnd, UninstallContext context) {
    auto* outcome = new UninstallOutcome(UninstallProduct(context));
    int state = outcome->Succeeded() ? kRemovalFinished : kRemovalFailed;
    // When the post fails (window gone), nobody else will free the outcome, so the thread does.
    if (!::PostMessage(hwnd, WM_UNINSTALL_STATE, static_cast<WPARAM>(state),
                       reinterpret_cast<LPARAM>(outcome))) {
        delete outcome;
    }
}

HWND ShowUnSetupWnd(UninstallContext context) {
    auto* wnd = new CUnSetupWnd(std::move(context));
    HWND hwnd = wnd->Create(0, L"卸载", UI_WNDSTYLE_FRAME, 0, CW_USEDEFAULT, CW_USEDEFAULT, 900, 600);
    wnd->SetWindowResizeable(false);
    wnd->CenterWindow();
    wnd->ShowWindow();
    return hwnd;
}
