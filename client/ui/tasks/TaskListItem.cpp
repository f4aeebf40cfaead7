/*
 * Drives one task row. The Start calls fill the row and register its engine task, and OnInit wires
 * up whichever skin controls exist once the skin initialises the row. Refresh, called by the
 * owning list on each poll, reads the engine's sizes and state and turns them into the size text,
 * the progress bar's value, label and colour, and the button visibility. Complete then acts on the
 * state: it opens a download that asked to be opened, or posts an upload's completion request
 * through the owner's operate listener. Pause and Resume report a changed state back to the list
 * through UpdateAllButtons.
 */
#include "client/ui/tasks/TaskListItem.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Modules/CloudFolder.h"
#include "client/ui/tasks/TaskEngine.h"
#include "client/ui/tasks/TaskList.h"
#include "client/ui/tasks/TaskRowTexts.h"
#include "client/ui/tasks/TaskShell.h"
#include "client/ui/tasks/TasksWnd.h"
#include "client/ui/tasks/TransferTexts.h"
#include "client/ui/tasks/UploadCompletion.h"
#include "common/SystemInfo.h"
#include "common/TextConvert.h"

namespace {

// Controls of a row are optional. Setting an unchanged text or visibility repaints nothing.
void SetTextOf(UiLib::CControlUI* control, const std::wstring& text) {
    if (control != nullptr) {
        control->SetText(text);
    }
}

void SetVisibleOf(UiLib::CControlUI* control, bool visible) {
    if (control != nullptr) {
        control->SetVisible(visible);
    }
}

// Addresses compare with blanks read as "+", as the engine sends them.
std::string WithBlanksAsPlus(std::string url) {
    // The function works on its own copy of the address, so the row's m_url is left as it is.
    std::replace(url.begin(), url.end(), ' ', '+');
    return url;
}

bool PathExists(const std::string& path) {
    std::error_code error;
    // The error_code overload does not throw, and a path that cannot be checked counts as missing.
    return std::filesystem::exists(path, error);
}

}  // namespace

CTaskListItem::CTaskListItem(CTaskList* owner) : m_pOwner(owner) {
    // Controls are looked up only when OnInit fires. Until then every control pointer stays null
    // and the setters skip them.
    UiLib::CControlUI::OnInit += UiLib::MakeDelegate(this, &CTaskListItem::OnInit);
}

CTaskListItem::~CTaskListItem() = default;

ITaskEngine& CTaskListItem::Engine() const {
    return m_pOwner->Engine();
}

void CTaskListItem::StartDownload(const stDownloadResp& response, bool openWhenFinished) {
    UI_THREAD_ONLY();
    m_bOpenWhenFinished = openWhenFinished;
    m_tag = response.tag;
    m_url = response.downloadUrl;
    m_folder = response.localFolder;
    m_name = response.localFileName;
    // A negative size is clamped to 0, the unknown-length total. For example, -1 gives 0.
    m_total = static_cast<std::uint64_t>(std::max<std::int64_t>(response.size, 0));
    m_kind = TT_DOWNLOAD;
    m_taskId = Engine().AddDLtask(m_url, m_tag, m_folder, m_name, m_total, response.singleFile != 0, false);
}

void CTaskListItem::StartUpload(const stUploadResp& response, std::unique_ptr<stUploadSyncReq> completion,
                                bool silent) {
    UI_THREAD_ONLY();
    m_completion = std::move(completion);
    m_tag = response.initializeBody;
    // The receiving folder comes from the response when it names one, and otherwise from the
    // completion request, which must be non-null here.
    m_parentId =
        response.parentFolder != nullptr ? response.parentFolder->GetResourceId() : m_completion->parentId;
    m_folder = response.localFolder;
    m_name = response.fileName;
    m_total = static_cast<std::uint64_t>(std::max<std::int64_t>(response.fileSize, 0));
    m_kind = TT_UPLOAD;
    m_bSilent = silent;
    // The service user id is cast to unsigned and written in decimal.
    const std::string userId = std::to_string(static_cast<unsigned>(response.serviceUserId));
    // The engine gets the completion request's file size, clamped to 0, while the row's total
    // comes from the response.
    m_taskId = Engine().AddUploadtask(
        response.uploadUrl, m_tag, m_folder, m_name, response.uploadToken, userId, response.applicationText,
        response.serialNumber, static_cast<std::uint64_t>(std::max<std::int64_t>(m_completion->fileSize, 0)));
}

void CTaskListItem::StartCopy(const stDownloadResp& response) {
    UI_THREAD_ONLY();
    m_name = response.localFileName;
    m_kind = TT_COPY;
    // The source is response.localPath and the destination is the folder joined with the name.
    // m_total is not set here, so the first poll supplies it.
    m_taskId = Engine().AddCPtask(response.localPath, response.localFolder + response.localFileName, m_name);
    m_folder = response.localFolder;
}

void CTaskListItem::SetFinishedInfo(const CTaskFinishedInfo& info) {
    m_kind = info.kind;
    m_folder = info.folder;
    m_name = info.name;
    m_total = info.size;
    // Marking the row completed makes Pause and Resume return after only switching the buttons.
    m_state = TDS_COMPLETED;
}

CTaskFinishedInfo CTaskListItem::GetFinishedInfo() const {
    return {m_folder, m_name, m_total, m_kind};
}

bool CTaskListItem::IsDownloadOf(const std::string& url, const std::string& folder,
                                 const std::string& name) const {
    if (m_kind != TT_DOWNLOAD) {
        return false;
    }
    // Either match is enough. For example, "a b.zip" and "a+b.zip" match by address even when
    // their folders differ.
    return (m_folder == folder && m_name == name) || WithBlanksAsPlus(m_url) == WithBlanksAsPlus(url);
}

std::wstring CTaskListItem::GetToolTip() const {
    return ToWString(m_name);
}

bool CTaskListItem::OnInit(UiLib::CControlUI& /*row*/) {
    // FindControls must run first, because the two later steps read the pointers it sets.
    FindControls();
    ShowInitialTexts();
    BindButtons();
    return true;
}

void CTaskListItem::FindControls() {
    m_pLblDownload = FindSubControl(L"LblDownload");
    m_pLblUpload = FindSubControl(L"LblUpload");
    m_pTxtTime = FindSubControl(L"TxtTime");
    m_pTxtFileName = FindSubControl(L"TxtFileName");
    m_pTxtFileSize = FindSubControl(L"TxtFileSize");
    m_pProgressBar = dynamic_cast<UiLib::CProgressUI*>(FindSubControl(L"ProgressBar"));
    m_pBtnPause = FindSubControl(L"BtnPause");
    m_pBtnResume = FindSubControl(L"BtnResume");
    m_pBtnCancel = FindSubControl(L"BtnCancel");
    m_pBtnOpenDir = FindSubControl(L"BtnOpenDir");
}

void CTaskListItem::ShowInitialTexts() {
    SetVisibleOf(m_pLblDownload, m_kind == TT_DOWNLOAD || m_kind == TT_COPY);
    SetVisibleOf(m_pLblUpload, m_kind == TT_UPLOAD);
    SetTextOf(m_pTxtFileSize, FormatSizeText(m_total));
    SetTextOf(m_pTxtFileName, ToWString(m_name));
    if (m_pProgressBar != nullptr) {
        m_pProgressBar->SetValue(0);
        m_pProgressBar->SetText(kTextNoProgress);
    }
    SetTextOf(m_pTxtTime, ToWString(GetLocalTimeString()));
}

void CTaskListItem::BindButtons() {
    // Each button is paired with its member handler. A control missing from the skin is skipped,
    // so no handler is bound for it.
    const struct {
        UiLib::CControlUI* button;
        bool (CTaskListItem::*handler)(UiLib::TNotifyUI&);
    } bindings[] = {{m_pBtnPause, &CTaskListItem::OnBtnPause},
                    {m_pBtnResume, &CTaskListItem::OnBtnResume},
                    {m_pBtnCancel, &CTaskListItem::OnBtnCancel},
                    {m_pBtnOpenDir, &CTaskListItem::OnBtnOpenDir}};
    for (const auto& binding : bindings) {
        if (binding.button != nullptr) {
            // The delegate reacts only to the click notification.
            binding.button->OnNotify += UiLib::MakeDelegate(this, binding.handler, L"click");
        }
    }
}

void CTaskListItem::Refresh() {
    UI_THREAD_ONLY();
    ITaskEngine& engine = Engine();
    // Sizes are read first, so this poll's counts feed both the size text and the progress.
    engine.GetTaskSizeInfo(m_taskId, m_total, m_completed, m_previous);
    // Content of unknown length (a total of 0) is as large as what has arrived.
    SetTextOf(m_pTxtFileSize, FormatSizeText(m_total != 0 ? m_total : m_completed));
    std::string statusText;
    // Lost, failed, waiting and paused states return before ShowProgress, so the bar keeps its
    // last value and no speed sample is taken.
    m_state = engine.GetTaskState(m_taskId, m_errorCode, statusText);
    switch (m_state) {
        case TDS_NONE:
            ShowLost();
            return;
        case TDS_FAILED:
            ShowFailed(statusText);
            return;
        case TDS_WAITING:
            ShowStatus(kColourWaiting, kTextWaiting);
            return;
        case TDS_PAUSED:
            ShowStatus(kColourWaiting, m_kind == TT_UPLOAD ? kTextUploadPaused : kTextDownloadPaused);
            return;
        default:
            break;
    }
    ShowProgress();
    // ShowProgress has already set the bar value, and this replaces only its label.
    if (m_state == TDS_PRESUCCESS) {
        ShowStatus(kColourProgress, kTextAwaitingServer);
    }
    // Complete runs for every state that reached ShowProgress and decides for itself whether
    // anything is due.
    Complete();
}

void CTaskListItem::ShowStatus(std::uint32_t colour, const std::wstring& text) {
    if (m_pProgressBar != nullptr) {
        // The colour is set only when it differs from the current one.
        if (m_pProgressBar->GetTextColor() != colour) {
            m_pProgressBar->SetTextColor(colour);
        }
        SetTextOf(m_pProgressBar, text);
    }
}

void CTaskListItem::ShowFailed(const std::string& statusText) {
    std::wstring text = ToWString(statusText);
    if (text.empty()) {
        text = kTextRequestFailed;
    }
    // An invalid token overrides any engine text, including the generic fallback.
    if (m_errorCode == ERRCODE_TOKEN_INVALID) {
        text = kTextRequestTimedOut;
    }
    ShowStatus(kColourFailure, text);
    // Only the resume button stays visible. Resuming a failed row sets it waiting and asks the
    // engine to continue.
    ShowPauseButton(false);
}

// The engine no longer knows the task (it was never added, or it went away): nothing will change any
// more, so the row ends as failed; resuming cannot bring the task back, cancelling removes the row.
void CTaskListItem::ShowLost() {
    // The local FAILED state matters because UpdateAllButtons reads m_state. Each later poll finds
    // TDS_NONE again and repeats this step.
    m_state = TDS_FAILED;
    ShowStatus(kColourFailure, kTextRequestFailed);
    SetVisibleOf(m_pBtnPause, false);
    SetVisibleOf(m_pBtnResume, false);
}

void CTaskListItem::ShowProgress() {
    // The speed sample uses the counts just read, so each poll that reaches ShowProgress takes
    // exactly one sample.
    m_speed = NextSpeed(m_speed, m_completed, m_previous);
    const ProgressView view = MakeProgressView(m_total, m_completed, FormatSpeedText(m_speed));
    if (m_pProgressBar != nullptr) {
        m_pProgressBar->SetValue(view.value);
    }
    ShowStatus(kColourProgress, view.label);
}

void CTaskListItem::Complete() {
    if (m_kind == TT_DOWNLOAD && m_state == TDS_COMPLETED && m_bOpenWhenFinished) {
        // The flag is cleared first, so later polls of the completed row do not open the file
        // again.
        m_bOpenWhenFinished = false;
        m_pOwner->Shell().OpenDownloadedFile(LocalPath());
    } else if (m_kind == TT_UPLOAD && m_state == TDS_PRESUCCESS && Engine().NeedReqPreSuccess(m_taskId)) {
        PostUploadCompletion();
    }
    // A completed copy needs no word to the desktop: file managers watch their folders themselves.
}

void CTaskListItem::PostUploadCompletion() {
    std::string fileSid;
    std::string fileUid;
    std::string finishedFlag;
    Engine().GetTaskRefreshInfo(m_taskId, fileSid, fileUid, finishedFlag);
    // A token refresh gave the upload a new sid and uid; otherwise the initialisation's stand.
    if (!fileSid.empty()) {
        m_completion->fileSid = fileSid;
    }
    if (!fileUid.empty()) {
        m_completion->fileUid = fileUid;
    }
    // The engine's finished flag is copied into serverCode as it is, even when empty.
    m_completion->serverCode = finishedFlag;
    // The task id is narrowed to int for the request.
    m_completion->taskId = static_cast<int>(m_taskId);
    ::PostUploadCompletion(m_pOwner->GetOperateListener(), !m_bSilent, *m_completion);
}

void CTaskListItem::ShowPauseButton(bool pauseShown) {
    SetVisibleOf(m_pBtnPause, pauseShown);
    SetVisibleOf(m_pBtnResume, !pauseShown);
}

void CTaskListItem::Pause() {
    UI_THREAD_ONLY();
    // The buttons switch even when the state stays, so a click on a paused or completed row still
    // shows resume.
    ShowPauseButton(false);
    if (m_state == TDS_PAUSED || m_state == TDS_COMPLETED) {
        return;
    }
    // m_state is set before UpdateAllButtons, so the list already counts this row as paused.
    m_state = TDS_PAUSED;
    Engine().PauseTask(m_taskId);
    m_pOwner->UpdateAllButtons();
}

void CTaskListItem::Resume() {
    UI_THREAD_ONLY();
    ShowPauseButton(true);
    // Any other state, including failed, lost and paused, becomes waiting, and the engine is asked
    // to continue.
    if (m_state == TDS_WAITING || m_state == TDS_RUNNING || m_state == TDS_COMPLETED) {
        return;
    }
    m_state = TDS_WAITING;
    Engine().ContineTask(m_taskId);
    m_pOwner->UpdateAllButtons();
}

void CTaskListItem::CancelTask() {
    UI_THREAD_ONLY();
    Engine().CancelTask(m_taskId);
}

bool CTaskListItem::OnBtnPause(UiLib::TNotifyUI& /*msg*/) {
    Pause();
    return true;
}

bool CTaskListItem::OnBtnResume(UiLib::TNotifyUI& /*msg*/) {
    Resume();
    return true;
}

bool CTaskListItem::OnBtnCancel(UiLib::TNotifyUI& /*msg*/) {
    // Upload marks are cleared before the task is cancelled. A row without a window or owner frame
    // skips this.
    if (m_kind == TT_UPLOAD) {
        CTasksWnd* window = m_pOwner->GetWindow();
        if (ITaskWindowOwner* owner = window != nullptr ? window->GetOwnerFrame() : nullptr) {
            owner->ClearFileUploadingState(m_parentId, m_name);
        }
    }
    CancelTask();
    m_pOwner->RemoveRow(this);  // destroyed after this message
    return true;
}

bool CTaskListItem::OnBtnOpenDir(UiLib::TNotifyUI& /*msg*/) {
    std::string path = LocalPath();
    if (!PathExists(path)) {
        // Example: folder "/d/" and name "a.zip" check "/d/a.zip", and if that is missing,
        // "/d/a.zip.tmp" is shown without being checked.
        path += ".tmp";  // a download still in progress
    }
    m_pOwner->Shell().ShowInFileManager(path);
    return true;
}
