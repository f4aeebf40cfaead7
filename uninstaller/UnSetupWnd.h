#pragma once
// The uninstaller's wizard window: Page1 asks, Page2 shows the progress while the removal thread
// runs, Page3 tells it is done, Page4 lists what could not be removed. The skin "CUnSetupWnd.xml"
// comes from the skin archive inside the program.
#include <thread>

#include "uilib/UiLib.h"
#include "uninstaller/UninstallProduct.h"

// Posted by the removal thread: wParam the new removal state, lParam a heap UninstallOutcome that the
// window deletes (the poster deletes it when the window is gone).
constexpr UINT WM_UNINSTALL_STATE = WM_USER + 1004;

// The removal state.
enum : int { kRemovalIdle = 0, kRemovalRunning = 1, kRemovalFailed = 2, kRemovalFinished = 3 };

// The progress timer: every 100 ms while the removal runs.
constexpr UiLib::UINT_PTR kProgressTimer = 1002;

class CUnSetupWnd : public UiLib::IWindowBase {
public:
    explicit CUnSetupWnd(UninstallContext context);
    ~CUnSetupWnd() override;

    std::wstring GetWindowClassName() const override { return L"UNSETUP_WND"; }
    std::wstring GetSkinFile() override { return L"CUnSetupWnd.xml"; }
    void Init() override;
    void Notify(UiLib::TNotifyUI& msg) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    int GetRemovalState() const { return m_nRemovalState; }

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    void InitControls();
    void StartRemoval();
    void OnProgressTimer();
    void OnRemovalState(int state, UninstallOutcome* outcome);
    void ShowEndPage(UiLib::CControlUI* page);

    UiLib::CControlUI* m_pSysCloseBtn = nullptr;
    UiLib::CControlUI* m_pBtnYES = nullptr;
    UiLib::CControlUI* m_pBtnNO = nullptr;
    UiLib::CControlUI* m_pPage2 = nullptr;
    UiLib::CControlUI* m_pPage4 = nullptr;
    UiLib::CControlUI* m_pPage3 = nullptr;
    UiLib::CProgressUI* m_pProgressBar = nullptr;
    int m_nProgress = 0;
    int m_nRemovalState = kRemovalIdle;

    UiLib::CControlUI* m_pPage1 = nullptr;
    UiLib::CControlUI* m_pTxtFailed = nullptr;  // Page4's list of what stayed
    UninstallContext m_context;
    std::thread m_thread;
};

// The removal thread: runs UninstallProduct and posts WM_UNINSTALL_STATE with kRemovalFinished, or
// kRemovalFailed when anything could not be removed.
void UninstallThreadProc(HWND hwnd, UninstallContext context);

// Creates the wizard as the program shows it (title "卸载", not resizable, centred, shown) and
// returns its window; the window object deletes itself and ends the message loop when it closes.
HWND ShowUnSetupWnd(UninstallContext context);
