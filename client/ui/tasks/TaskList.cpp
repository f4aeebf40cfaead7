/*
 * Keeps the rows of one task list and links the engine, the rows and the window. Each add call
 * builds a row from a cached skin builder, lets the row start its engine task, and then appends
 * the row. RefreshTasks polls each row and hands completed rows to the linked finished list
 * through AddFinishedItem, which also updates the window's tab captions. Pause, resume and cancel
 * apply one row operation to every row, and UpdateAllButtons reads the row states to choose the
 * window's all-button. The add, poll and bulk calls check that they run on the user-interface
 * thread.
 */
#include "client/ui/tasks/TaskList.h"

#include "client/ui/tasks/MyTextUI.h"
#include "client/ui/tasks/TaskEngine.h"
#include "client/ui/tasks/TaskListItem.h"
#include "client/ui/tasks/TasksWnd.h"

namespace {

// Running rows and finished rows come from different skins, and BuildRow parses the file again
// whenever it switches between them.
constexpr wchar_t kRunningRowSkin[] = L"TaskListItem.xml";
constexpr wchar_t kFinishedRowSkin[] = L"TaskListOverItem.xml";

}  // namespace

CTaskList::CTaskList(CTasksWnd* window, ITaskEngine& engine, ITaskShell& shell)
    : m_pWindow(window), m_engine(engine), m_shell(shell) {}

CTaskList::~CTaskList() = default;

// The dialog builder calls this for each class name in a row skin. Names must match exactly, and
// any other name gets null. New rows take this list as their owner.
UiLib::CControlUI* CTaskList::CreateControl(const std::wstring& pstrClass) {
    if (pstrClass == L"TaskListItem") {
        return new CTaskListItem(this);
    }
    if (pstrClass == L"MyTextUI") {
        return new CMyTextUI;
    }
    return nullptr;
}

CTaskListItem* CTaskList::BuildRow(const std::wstring& skinFile) {
    UiLib::CControlUI* built = nullptr;
    // One builder is kept for the skin parsed last. The same skin reuses it, and a different skin
    // replaces it and parses the file. Alternating the running and finished skins therefore parses
    // on every switch.
    if (!m_rowBuilder || m_rowSkin != skinFile) {
        m_rowBuilder = std::make_unique<UiLib::CDialogBuilder>();
        m_rowSkin = skinFile;
        built = m_rowBuilder->Create(skinFile, this, m_pManager);
    } else {
        built = m_rowBuilder->Create(this, m_pManager);  // the parsed skin again
    }
    // A skin whose root is not a task row yields null. The built control belongs to no list yet,
    // so it is deleted here.
    auto* row = dynamic_cast<CTaskListItem*>(built);
    if (row == nullptr) {
        delete built;
    }
    return row;
}

CTaskListItem* CTaskList::RowAt(int index) const {
    return dynamic_cast<CTaskListItem*>(GetItemAt(index));
}

CTaskListItem* CTaskList::FindDownloadRow(const std::string& url, const std::string& folder,
                                          const std::string& name) const {
    for (int i = 0; i < GetCount(); ++i) {
        CTaskListItem* row = RowAt(i);
        if (row != nullptr && row->IsDownloadOf(url, folder, name)) {
            return row;
        }
    }
    return nullptr;
}

void CTaskList::AddDownloadTask(const stDownloadResp& response, bool openWhenFinished) {
    UI_THREAD_ONLY();
    if (m_engine.IsTaskExist(response.downloadUrl, response.localFolder, response.localFileName)) {
        // The file is downloading already: a request to open it is answered when that download is done.
        CTaskListItem* running =
            FindDownloadRow(response.downloadUrl, response.localFolder, response.localFileName);
        // The engine may know the task while no row of this list matches it; in that case nothing
        // is marked.
        if (openWhenFinished && running != nullptr) {
            running->SetOpenWhenFinished();
        }
        return;
    }
    // If no row is built, nothing is added and no engine task is started.
    if (CTaskListItem* row = BuildRow(kRunningRowSkin)) {
        row->StartDownload(response, openWhenFinished);
        Add(row);
    }
}

void CTaskList::AddUploadTask(const stUploadResp& response, stUploadSyncReq* completion, bool silent) {
    UI_THREAD_ONLY();
    // Ownership is taken at once, so the request is freed on every path that adds no row,
    // including a null BuildRow result.
    std::unique_ptr<stUploadSyncReq> owned(completion);
    if (!owned) {
        return;
    }
    if (CTaskListItem* row = BuildRow(kRunningRowSkin)) {
        row->StartUpload(response, std::move(owned), silent);
        Add(row);
    }
}

void CTaskList::AddCopyTask(const stDownloadResp& response) {
    UI_THREAD_ONLY();
    if (CTaskListItem* row = BuildRow(kRunningRowSkin)) {
        row->StartCopy(response);
        Add(row);
    }
}

void CTaskList::AddFinishedItem(const CTaskFinishedInfo& info) {
    UI_THREAD_ONLY();
    // Without a linked finished list the entry is dropped, but the captions are still updated.
    if (m_pFinishedList != nullptr) {
        m_pFinishedList->AppendFinishedRow(info);
    }
    if (m_pWindow != nullptr) {
        m_pWindow->UpdateTabCaptions();
    }
}

// The finished list builds its rows itself, so their buttons act on the list that holds them.
void CTaskList::AppendFinishedRow(const CTaskFinishedInfo& info) {
    if (CTaskListItem* row = BuildRow(kFinishedRowSkin)) {
        row->SetFinishedInfo(info);
        Add(row);
    }
}

int CTaskList::RefreshTasks() {
    UI_THREAD_ONLY();
    // The index moves on only past rows that stay, because removing a completed row shifts the
    // next one into slot i. Example: for rows A, B (completed), C, B leaves at i=1 and C is then
    // polled at i=1.
    for (int i = 0; i < GetCount();) {
        CTaskListItem* row = RowAt(i);
        if (row == nullptr) {
            ++i;
            continue;
        }
        row->Refresh();
        if (row->GetState() != TDS_COMPLETED) {
            ++i;
            continue;
        }
        // The info is taken before RemoveAt, so nothing of the row is read after it leaves the
        // list.
        const CTaskFinishedInfo finished = row->GetFinishedInfo();
        RemoveAt(i);  // the next row takes its place
        AddFinishedItem(finished);
    }
    // The count is taken after every move, so it holds only the rows still running or failed.
    return GetCount();
}

void CTaskList::PauseAll() {
    UI_THREAD_ONLY();
    for (int i = 0; i < GetCount(); ++i) {
        if (CTaskListItem* row = RowAt(i)) {
            row->Pause();
        }
    }
}

void CTaskList::ResumeAll() {
    UI_THREAD_ONLY();
    for (int i = 0; i < GetCount(); ++i) {
        if (CTaskListItem* row = RowAt(i)) {
            row->Resume();
        }
    }
}

void CTaskList::CancelAll() {
    UI_THREAD_ONLY();
    // Every engine task is cancelled while the rows can still give their task ids; all rows then
    // go at once.
    for (int i = 0; i < GetCount(); ++i) {
        if (CTaskListItem* row = RowAt(i)) {
            row->CancelTask();
        }
    }
    RemoveAll();
}

int CTaskList::CountUnfinishedTasks() const {
    UI_THREAD_ONLY();
    int unfinished = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const CTaskListItem* row = RowAt(i);
        if (row == nullptr) {
            continue;
        }
        std::uint32_t errorCode = 0;
        std::string text;
        // The error code and status text are filled only because the call needs them, and they are
        // discarded.
        switch (m_engine.GetTaskState(row->GetTaskId(), errorCode, text)) {
            case TDS_WAITING:
            case TDS_RUNNING:
            case TDS_PAUSED:
            case TDS_PRESUCCESS:
                ++unfinished;
                break;
            default:  // completed, failed, cancelled, or no longer known to the engine
                break;
        }
    }
    return unfinished;
}

void CTaskList::RemoveRow(CTaskListItem* row) {
    UI_THREAD_ONLY();
    Remove(row);
}

void CTaskList::UpdateAllButtons() {
    int active = 0;
    int paused = 0;
    const int rows = GetCount();
    // Rows that are not task rows count as TDS_NONE, which adds to neither total.
    for (int i = 0; i < rows; ++i) {
        const CTaskListItem* row = RowAt(i);
        const _TASKDOWNLOADSTATE state = row != nullptr ? row->GetState() : TDS_NONE;
        active += state == TDS_WAITING || state == TDS_RUNNING ? 1 : 0;
        paused += state == TDS_PAUSED ? 1 : 0;
    }
    if (m_pWindow == nullptr) {
        return;
    }
    // Only waiting and running rows count as active. Presuccess, failed or completed rows count as
    // neither active nor paused, so any of them in the list leaves both buttons unchanged. With no
    // rows, 0 == rows and the first branch wins. Example: 3 rows, 2 paused and 1 failed, give
    // active 0 and paused 2, so nothing changes.
    if (active == rows) {
        m_pWindow->ShowResumeAllButton(false);
    } else if (paused == rows) {
        m_pWindow->ShowResumeAllButton(true);
    }
}
