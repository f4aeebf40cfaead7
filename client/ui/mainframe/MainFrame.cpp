/*
 * Builds and runs the main window. It creates the skin's custom controls, starts the cloud worker
 * and the root listing once the window is initialised, and turns keys, timers and posted messages
 * into calls on the view and the command handlers. Results of cloud operations cross threads as
 * heap copies posted with WM_OPERATE_END, and Reaction frees each one it receives. Closing first
 * asks about unfinished transfers. OnFinalMessage then stops posting, joins the worker, ends drag
 * and drop, quits the message loop and deletes the object.
 */
#include "client/ui/mainframe/MainFrame.h"

#include "Modules/Records/OperationRecords.h"
#include "Modules/UserCancel.h"
#include "Modules/UserModule.h"
#include "client/CloudManager.h"
#include "client/LocalPaths.h"
#include "client/ui/ClientMessages.h"
#include "client/ui/SkinFolder.h"
#include "client/ui/address/OpenSubFolderMessage.h"
#include "client/ui/address/URIAddress.h"
#include "client/ui/dragdrop/DragDropHandler.h"
#include "client/ui/dragdrop/DropOutWatcher.h"
#include "client/ui/game/GameConfigWnd.h"
#include "client/ui/guide/ActivityUI.h"
#include "client/ui/guide/GuideUI.h"
#include "client/ui/mainframe/MainFrameControls.h"
#include "client/ui/mainframe/QuotaRefresher.h"
#include "client/ui/msgbox/MsgWnd.h"
#include "client/ui/share/SharedWnd.h"
#include "client/ui/tasks/TaskEngine.h"
#include "client/ui/tasks/TaskList.h"
#include "client/ui/tasks/TaskShell.h"
#include "client/ui/tasks/TasksWnd.h"
#include "client/ui/thumbs/ThumbCache.h"
#include "client/ui/view/IconUI.h"
#include "client/ui/view/IconViewUI.h"
#include "common/Log.h"
#include "common/Trace.h"
#include "platform/Paths.h"
#include "platform/WindowMessages.h"

namespace {

// A copy of a finished operation that no window took: its records and the copy are freed.
void ReleaseOperationCopy(WPARAM wParam, LPARAM) {
    auto* copy = reinterpret_cast<CUIOperation*>(wParam);
    copy->Release();
    delete copy;
}

void ReleaseRenameRequest(WPARAM wParam, LPARAM) {
    delete reinterpret_cast<stRenameResourceReq*>(wParam);
}

}  // namespace

CMainFrame::CMainFrame() : CMainFrame(GetProgramTaskEngine(), GetDesktopTaskShell()) {}

CMainFrame::CMainFrame(ITaskEngine& engine, ITaskShell& shell)
    : m_engine(engine), m_shell(shell), m_controls(std::make_unique<Controls>()) {
    // Ties each message kind that carries a heap record to its releaser. This is done in the
    // constructor, so it precedes the first post of either kind.
    UiLib::SetPostedMessageReleaser(WM_OPERATE_END, &ReleaseOperationCopy);
    UiLib::SetPostedMessageReleaser(WM_RENAME_RESOURCE, &ReleaseRenameRequest);
}

CMainFrame::~CMainFrame() {
    // The windows this one opened are its own: they only hide when the user closes them.
    for (UiLib::CWindowWnd* window :
         std::initializer_list<UiLib::CWindowWnd*>{m_pTasksWnd, m_pSharedWnd, m_pGameConfigWnd}) {
        // The side windows are created on demand, so any of them may still be null here.
        if (window != nullptr) {
            window->DestroyWindow();
            delete window;
        }
    }
    // The icon source pointed at m_gameIcons, a member, and is cleared before the members are
    // destroyed.
    SetGameIconSource(nullptr);
    CThumbCache::DestroyInstance();
}

std::wstring CMainFrame::GetSkinFolder() {
    return ::GetSkinFolder();
}

void CMainFrame::Init() {
    SetWindowText(L"Pellar云盘");
    SetIcon(102);
    SetTempWorkFolder(GetWorkFolder() + "/");
    SetGameIconSource(&m_gameIcons);
    // Made here because it needs the window's handle; OnFinalMessage resets it before the object
    // is deleted.
    m_quotaRefresher = std::make_unique<CQuotaRefresher>(GetHWND(), &CQuotaRefresher::FetchFromSession);
}

UiLib::CControlUI* CMainFrame::CreateControl(const std::wstring& pstrClass) {
    if (pstrClass == L"CURIAddress") {
        // The address bar and the file view are remembered because the window calls them later;
        // the other controls are only returned.
        m_pAddress = new CURIAddress;
        m_pAddress->SetOwner(this);
        return m_pAddress;
    }
    if (pstrClass == L"IconView") {
        m_pFileView = new CIconViewUI;
        m_pFileView->SetOwner(this);
        return m_pFileView;
    }
    if (pstrClass == L"Icon") {
        return new CIconUI;
    }
    if (pstrClass == L"ProcessWnd") {
        return new CUIProceeWnd;
    }
    if (pstrClass == L"Guide") {
        return new CGuideUI;
    }
    if (pstrClass == L"GuideActivity") {
        return new CActivityUI(GetHWND());
    }
    return nullptr;
}

void CMainFrame::Notify(UiLib::TNotifyUI& msg) {
    if (msg.sType == L"windowinit") {
        OnWindowInit();
    } else if (msg.sType == L"menuclose" && m_pTopMenu != nullptr && msg.pMenu == m_pTopMenu) {
        m_pTopMenu = nullptr;
        if (!msg.sItemName.empty()) {
            OnTopMenuCommand(msg.sItemName);
        }
        return;
    }
    IWindowBase::Notify(msg);
}

void CMainFrame::OnWindowInit() {
    // The controls are found before the header and the bindings use them. The root listing is
    // posted last, after the worker is started if it was not running.
    FindControls();
    InitHeader();
    m_controls->Bind(this);
    StartDragDrop();
    if (g_pCloudManager != nullptr) {
        if (!g_pCloudManager->IsRunning()) {
            g_pCloudManager->Start();
        }
        CUIOperation operation(this, true, UIOP_LOADROOT, false);
        operation.GetRequest();
        g_pCloudManager->PostTaskCommond(std::move(operation));
    }
}

void CMainFrame::FindControls() {
    m_controls->Find(m_PaintManager);
}

bool CMainFrame::PostOperation(CUIOperation operation) {
    if (g_pCloudManager == nullptr) {
        // Without a worker the records are released here, so a caller never cleans up a refused
        // operation.
        operation.Release();
        return false;
    }
    g_pCloudManager->PostTaskCommond(std::move(operation));
    return true;
}

void CMainFrame::OnOperateBegin(int kind) {
    // Runs on the worker thread; once closing has begun, nothing more is posted to the window.
    if (!m_bListenerClosing) {
        PostMessage(WM_OPERATE_BEGIN, static_cast<WPARAM>(kind), 0);
    }
}

void CMainFrame::OnOperateEnd(CUIOperation* operation) {
    if (m_bListenerClosing) {
        operation->Release();  // nobody will apply it; the worker's copy is the last holder
        return;
    }
    // The worker keeps its own operation, so a heap copy carries the result to the window thread.
    // Reaction frees that copy, and a failed post frees it at once.
    auto* copy = new CUIOperation(*operation);
    if (!PostMessage(WM_OPERATE_END, reinterpret_cast<WPARAM>(copy), 0)) {
        ReleaseOperationCopy(reinterpret_cast<WPARAM>(copy), 0);
    }
}

LRESULT CMainFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case UiLib::WM_KEYDOWN:
            if (HandleKeyDown(wParam)) {
                return 0;
            }
            break;
        case UiLib::WM_CHAR:
            // Character code 8 is backspace: it steps back in the folder history and skips the
            // default handler.
            if (wParam == 8) {
                StepBack();
                return 0;
            }
            break;
        case UiLib::WM_TIMER:
            // The timer id picks which tip to hide. Killing the timer makes each tip hide once per
            // showing.
            if (wParam == kTimerErrorTip || wParam == kTimerOkTip) {
                SetVisible(wParam == kTimerErrorTip ? m_controls->wrongTip : m_controls->okTip, false);
                KillTimer(wParam);
                return 0;
            }
            break;
        case UiLib::WM_DPICHANGED:
            CLOUD_LOG << "CMainFrame WM_DPICHANGED message received.";
            // After re-centring, the message still goes on to the base handler.
            CenterWindow();
            break;
        case WM_OPERATE_END:
            // Reaction frees the copy and its records on every path, so nothing is freed here.
            Reaction(reinterpret_cast<CUIOperation*>(wParam));
            return 0;
        case WM_OPERATE_BEGIN:
            OnOperateBeginMessage(static_cast<int>(wParam));
            return 0;
        case WM_OPEN_SUBFOLDER:
            OnOpenSubFolder(OpenSubFolderTarget(wParam));
            return 0;
        case WM_SESSION_EXPIRED:
            OnSessionExpired();
            return 0;
        case WM_DROPOUT_TARGET:
            OnDropOutTarget(wParam);
            return 0;
        case WM_RENAME_RESOURCE:
            OnRenameRequest(wParam);
            return 0;
        case WM_USER_SPACE: {
            // The unique_ptr takes ownership of the posted record and frees it once it has been
            // applied.
            std::unique_ptr<stUserSpace> space(reinterpret_cast<stUserSpace*>(wParam));
            ApplyUserSpace(*space);
            return 0;
        }
        default:
            break;
    }
    return IWindowBase::HandleMessage(uMsg, wParam, lParam);
}

// True means the key was handled. The arrows and Enter are consumed even without a file view, so
// they never reach the default handling.
bool CMainFrame::HandleKeyDown(WPARAM key) {
    switch (key) {
        case UiLib::VK_DELETE:
            OnDeleteClick();
            return true;
        case UiLib::VK_LEFT:
        case UiLib::VK_UP:
        case UiLib::VK_RIGHT:
        case UiLib::VK_DOWN:
            if (m_pFileView != nullptr) {
                m_pFileView->OnNavigationKey(static_cast<UINT>(key));
            }
            return true;
        case UiLib::VK_F5:
            OnRefreshClick();
            return true;
        case UiLib::VK_RETURN:
            if (m_pFileView != nullptr) {
                m_pFileView->OpenSelected();
            }
            return true;
        case UiLib::VK_ESCAPE:
            OnEscape();
            return true;
        default:
            return false;
    }
}

void CMainFrame::OnOperateBeginMessage(int kind) {
    // Example: for a user with firstLogin or firstTask set, the first root listing shows no
    // overlay. After that, m_bFirstLoadSeen makes every later begin show it. For a user with
    // neither flag set, the flag is never set and every begin shows the overlay.
    if (kind == UIOP_LOADROOT && !m_bFirstLoadSeen) {
        const stUserInfo user = CUserModule::GetInstance()->GetUserInfo();
        if (user.firstLogin || user.firstTask) {
            m_bFirstLoadSeen = true;
            return;
        }
    }
    ShowProcessWnd(kind, true);
}

void CMainFrame::ShowProcessWnd(int kind, bool show) {
    if (show) {
        if (kind == UIOP_UPLOADDIR) {
            // g_bUserCancel is reset at the start of each folder upload.
            m_bFolderUploadRunning = true;
            g_bUserCancel = false;
        }
        m_overlay.Show(m_PaintManager, this);
        return;
    }
    if (kind == UIOP_UPLOADDIR) {
        m_bFolderUploadRunning = false;
    }
    // A hide that finds no overlay shown is only logged, together with the new-user flags that can
    // keep it from showing.
    if (!m_overlay.Hide()) {
        const stUserInfo user = CUserModule::GetInstance()->GetUserInfo();
        OutputDebugFormat(
            "[WARNING]CMainFrame::ShowProcessWnd window is not "
            "showed,utype[%d],bNewUser[%d],bShowActivity[%d].",
            kind, user.firstLogin ? 1 : 0, user.firstTask ? 1 : 0);
    }
}

void CMainFrame::Close(UINT nRet) {
    // A no to the close question keeps the window open, and the base Close is never reached.
    if (ConfirmClose()) {
        IWindowBase::Close(nRet);
    }
}

// Asks only while a transfer is unfinished in the engine: a row that ended less than a second ago still
// stands in the running list until its next poll, and closing then is no reason to ask.
bool CMainFrame::ConfirmClose() {
    // Without a tasks window there is no transfer list to check, so the window closes without
    // asking.
    if (m_pTasksWnd == nullptr) {
        return true;
    }
    CTaskList* running = m_pTasksWnd->GetRunningList();
    // A missing running list does not count as empty and leads to the question.
    if (running != nullptr && running->CountUnfinishedTasks() == 0) {
        return true;
    }
    if (ShowMsgWnd(L"MWCloseAsk.xml", "", "", 0, GetHWND()) != UiLib::IDYES) {
        return false;
    }
    // On yes, running rows are cancelled and finished rows removed before the window closes.
    if (running != nullptr) {
        running->CancelAll();
    }
    if (CTaskList* finished = m_pTasksWnd->GetFinishedList()) {
        finished->RemoveAll();
    }
    return true;
}

void CMainFrame::OnFinalMessage(HWND hWnd) {
    // Set first so the worker's callbacks stop posting. The worker is then stopped and joined, so
    // none of its callbacks is still running when the object deletes itself.
    m_bListenerClosing = true;
    if (g_pCloudManager != nullptr) {
        g_pCloudManager->StopForClose();
        g_pCloudManager->Join();
    }
    m_quotaRefresher.reset();
    EndDragDrop();
    IWindowBase::OnFinalMessage(hWnd);
    // The quit is posted before the object deletes itself, and no member is used after the delete.
    UiLib::PostQuitMessage(0);
    delete this;
}
