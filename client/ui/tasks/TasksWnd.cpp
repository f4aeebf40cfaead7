/*
 * Runs the task window around two CTaskList controls, the running list and the finished list.
 * CreateControl builds each one when the skin names its class, and LinkLists joins them once both
 * exist. Init looks up the buttons, the tab layout and the empty-list labels by name, then starts
 * the refresh timer. On each tick, HandleMessage polls the running list and then redraws the
 * counts through UpdateTabCaptions. Notify routes tab and button clicks to the handlers, which
 * keep m_bAllPaused in step with whichever of Pause all and Resume all is shown. Any control the
 * skin lacks stays null, and every use checks for that.
 */
#include "client/ui/tasks/TasksWnd.h"

#include <strings.h>

#include "client/ui/SkinFolder.h"
#include "client/ui/msgbox/MsgWnd.h"
#include "client/ui/tasks/TaskList.h"
#include "client/ui/tasks/TaskRowTexts.h"

namespace {

constexpr UINT kWindowIcon = 102;
// Tab indices of the pages in the skin's Tab layout: the running page first, the finished page
// second.
constexpr int kRunningPage = 0;
constexpr int kFinishedPage = 1;

// Controls of the skin are optional; an unchanged visibility repaints nothing.
void SetVisibleOf(UiLib::CControlUI* control, bool visible) {
    if (control != nullptr) {
        control->SetVisible(visible);
    }
}

// The count goes between the caption's two fixed parts; a count of 3 gives before + "3" +
// kCaptionAfter.
std::wstring Caption(const wchar_t* before, int count) {
    return before + std::to_wstring(count) + kCaptionAfter;
}

// A null sender never matches, so a button the skin lacks (a null pointer) is not taken for a
// notification without a sender.
bool IsSender(const UiLib::CControlUI* sender, const UiLib::CControlUI* control) {
    return sender != nullptr && sender == control;
}

}  // namespace

// Delegates to the second constructor with the program-wide engine and shell, which both lists
// then receive.
CTasksWnd::CTasksWnd() : CTasksWnd(GetProgramTaskEngine(), GetDesktopTaskShell()) {}

CTasksWnd::CTasksWnd(ITaskEngine& engine, ITaskShell& shell) : m_engine(engine), m_shell(shell) {}

CTasksWnd::~CTasksWnd() = default;

std::wstring CTasksWnd::GetSkinFolder() {
    return ::GetSkinFolder();
}

UiLib::CControlUI* CTasksWnd::CreateControl(const std::wstring& pstrClass) {
    // strcasecmp compares narrow strings, so the class name is converted to UTF-8 first; the match
    // ignores case.
    const std::string name = UiLib::WideToUtf8(pstrClass);
    CTaskList** slot = nullptr;
    if (strcasecmp(name.c_str(), "TaskList_Doing") == 0) {
        slot = &m_pRunningList;
    } else if (strcasecmp(name.c_str(), "TaskList_Done") == 0) {
        slot = &m_pFinishedList;
    } else {
        return nullptr;
    }
    *slot = new CTaskList(this, m_engine, m_shell);
    // The lists can come in either order; the call only links them once the second one exists.
    LinkLists();
    return *slot;
}

// Whichever list is built second links the running list to the finished list.
void CTasksWnd::LinkLists() {
    if (m_pRunningList != nullptr && m_pFinishedList != nullptr) {
        m_pRunningList->SetFinishedList(m_pFinishedList);
        // The listener is taken from the owner as it is now; SetOwnerFrame passes a later owner's
        // listener on.
        m_pRunningList->SetOperateListener(m_pOwner != nullptr ? m_pOwner->GetOperateListener() : nullptr);
    }
}

void CTasksWnd::Init() {
    SetIcon(kWindowIcon);
    // The cast leaves m_pTab null when the control named Tab is not a tab layout, and the tab
    // switches then select nothing.
    m_pTab = dynamic_cast<UiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"Tab"));
    m_pBtnDoing = m_PaintManager.FindControl(L"BtnDoing");
    m_pBtnDone = m_PaintManager.FindControl(L"BtnDone");
    m_pBtnPauseAll = m_PaintManager.FindControl(L"BtnPauseAll");
    m_pBtnCancelAll = m_PaintManager.FindControl(L"BtnCancelAll");
    m_pBtnResumeAll = m_PaintManager.FindControl(L"BtnResumeAll");
    m_pBtnClearAll = m_PaintManager.FindControl(L"BtnClearAll");
    m_pLblRunningEmpty = m_PaintManager.FindControl(L"LblDoingEmpty");
    m_pLblFinishedEmpty = m_PaintManager.FindControl(L"LblDoneEmpty");
    // The timer starts before the first caption update and keeps running while the window is
    // hidden.
    SetTimer(TIMER_REFRESH_TASKS, kRefreshIntervalMs);
    UpdateTabCaptions();
    IWindowBase::Init();
}

void CTasksWnd::SetOwnerFrame(ITaskWindowOwner* owner) {
    UI_THREAD_ONLY();
    m_pOwner = owner;
    if (m_pRunningList != nullptr) {
        // Only the running list takes the listener; the finished list is given none here.
        m_pRunningList->SetOperateListener(owner != nullptr ? owner->GetOperateListener() : nullptr);
    }
}

void CTasksWnd::UpdateTabCaptions() {
    UI_THREAD_ONLY();
    // Each list is swapped with its empty label: with 0 rows the list hides and its label shows,
    // with one or more the reverse.
    if (m_pFinishedList != nullptr) {
        const int finished = m_pFinishedList->GetCount();
        if (m_pBtnDone != nullptr) {
            m_pBtnDone->SetText(Caption(kCaptionFinishedBefore, finished));
        }
        SetVisibleOf(m_pFinishedList, finished > 0);
        SetVisibleOf(m_pLblFinishedEmpty, finished == 0);
    }
    if (m_pRunningList != nullptr) {
        const int running = m_pRunningList->GetCount();
        if (m_pBtnDoing != nullptr) {
            m_pBtnDoing->SetText(Caption(kCaptionRunningBefore, running));
            // The main window learns the running count only when the running tab button exists.
            if (m_pOwner != nullptr) {
                m_pOwner->SetRunningTaskCount(running);
            }
        }
        SetVisibleOf(m_pRunningList, running > 0);
        SetVisibleOf(m_pLblRunningEmpty, running == 0);
    }
}

// Unlike the Cancel all button, this asks no question, leaves m_bAllPaused and the owner's upload
// states as they are, and also empties the finished list.
void CTasksWnd::CancelAllTasks() {
    UI_THREAD_ONLY();
    if (m_pRunningList != nullptr) {
        m_pRunningList->CancelAll();
    }
    if (m_pFinishedList != nullptr) {
        m_pFinishedList->RemoveAll();
    }
    UpdateTabCaptions();
}

void CTasksWnd::AddFinishedUpload(const std::string& name, const std::string& folder, std::uint64_t size) {
    UI_THREAD_ONLY();
    if (m_pRunningList != nullptr) {
        // The row goes in through the running list, which LinkLists joined to the finished list;
        // the fields are folder, name, size and the upload type.
        m_pRunningList->AddFinishedItem({folder, name, size, TT_UPLOAD});
    }
}

void CTasksWnd::ShowResumeAllButton(bool resumeShown) {
    SetVisibleOf(m_pBtnResumeAll, resumeShown);
    SetVisibleOf(m_pBtnPauseAll, !resumeShown);
}

LRESULT CTasksWnd::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == UiLib::VK_ESCAPE) {
        ShowWindow(false);
    }
    return 1;
}

LRESULT CTasksWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == UiLib::WM_SYSCOMMAND && wParam == UiLib::SC_CLOSE) {
        ShowWindow(false);
        // Returning 0 without the base handler keeps the window from closing: it is only hidden,
        // and its timer goes on.
        return 0;
    }
    // Only the refresh timer polls: the toolkit's hover and control timers arrive as WM_TIMER too, and
    // an extra poll would count a second's bytes against a shorter time.
    if (uMsg == UiLib::WM_TIMER && wParam == TIMER_REFRESH_TASKS) {
        if (m_pRunningList != nullptr) {
            m_pRunningList->RefreshTasks();
        }
        // The captions are refreshed after the poll, so the counts are the ones the poll left.
        UpdateTabCaptions();
    }
    // Every message, the refresh timer included, still reaches the base handler.
    return IWindowBase::HandleMessage(uMsg, wParam, lParam);
}

void CTasksWnd::Notify(UiLib::TNotifyUI& msg) {
    UiLib::CControlUI* sender = msg.pSender;
    // The close button is handled before anything else and skips the base Notify.
    if (msg.sType == L"click" && sender != nullptr && sender->GetName() == L"SysCloseBtn") {
        ShowWindow(false);
        return;
    }
    // The two tab buttons report selectchanged rather than click.
    if (msg.sType == L"selectchanged") {
        if (IsSender(sender, m_pBtnDoing)) {
            ShowRunningTab();
        } else if (IsSender(sender, m_pBtnDone)) {
            ShowFinishedTab();
        }
    } else if (msg.sType == L"click") {
        if (IsSender(sender, m_pBtnPauseAll)) {
            OnPauseAll();
        } else if (IsSender(sender, m_pBtnResumeAll)) {
            OnResumeAll();
        } else if (IsSender(sender, m_pBtnCancelAll)) {
            OnCancelAll();
        } else if (IsSender(sender, m_pBtnClearAll)) {
            OnClearAll();
        }
    }
    IWindowBase::Notify(msg);
}

void CTasksWnd::ShowRunningTab() {
    if (m_pTab != nullptr) {
        m_pTab->SelectItem(kRunningPage);
    }
    // The running tab shows Resume all while the last Pause all has not been undone, and Pause all
    // otherwise.
    ShowResumeAllButton(m_bAllPaused);
    SetVisibleOf(m_pBtnCancelAll, true);
    SetVisibleOf(m_pBtnClearAll, false);
}

void CTasksWnd::ShowFinishedTab() {
    if (m_pTab != nullptr) {
        m_pTab->SelectItem(kFinishedPage);
    }
    // The finished tab keeps only Clear all; the other three buttons are hidden.
    SetVisibleOf(m_pBtnResumeAll, false);
    SetVisibleOf(m_pBtnPauseAll, false);
    SetVisibleOf(m_pBtnCancelAll, false);
    SetVisibleOf(m_pBtnClearAll, true);
}

bool CTasksWnd::HasRunningRows() const {
    // Guards each running-list handler: with no list or no rows they return at once, m_bAllPaused
    // stays as it was, and their later use of m_pRunningList is on a non-null pointer.
    return m_pRunningList != nullptr && m_pRunningList->GetCount() > 0;
}

void CTasksWnd::OnPauseAll() {
    if (!HasRunningRows()) {
        return;
    }
    // The flag records the choice so that ShowRunningTab can restore Resume all after a tab
    // switch.
    m_bAllPaused = true;
    ShowResumeAllButton(true);
    m_pRunningList->PauseAll();
}

void CTasksWnd::OnResumeAll() {
    if (!HasRunningRows()) {
        return;
    }
    m_bAllPaused = false;
    ShowResumeAllButton(false);
    m_pRunningList->ResumeAll();
}

void CTasksWnd::OnCancelAll() {
    if (!HasRunningRows()) {
        return;
    }
    // The box runs a modal loop in which the timer keeps polling: rows may finish meanwhile.
    if (ShowMsgWnd(L"MWCancelTasks.xml", "", "", 0, m_hWnd) != UiLib::IDYES) {
        return;
    }
    m_pRunningList->CancelAll();
    if (m_pOwner != nullptr) {
        // Once the rows are cancelled, the owner is told to clear its uploading states too.
        m_pOwner->ClearAllUploadingStates();
    }
    // Nothing is paused any more, so the flag resets and Pause all is shown again.
    m_bAllPaused = false;
    ShowResumeAllButton(false);
    UpdateTabCaptions();
}

void CTasksWnd::OnClearAll() {
    // Clear all touches only the finished list; the running rows stay.
    if (m_pFinishedList != nullptr) {
        m_pFinishedList->RemoveAll();
    }
    UpdateTabCaptions();
}
