/*
 * A row is made from the skin through CreateControl, which CDLTaskList hands to the dialog builder
 * in AddTask. StartDownload then adds the engine task and fills the name and size that DoInit
 * displays; AddTask calls it before Add. Each RefreshAll polls every row: the row asks the engine
 * for its sizes and state and lets DescribeTaskRow decide what the controls show. The cancel
 * button cancels the engine task and removes the row from its owning list.
 */
#include "downloader/DLTaskList.h"

#include "common/TextConvert.h"
#include "downloader/SizeText.h"
#include "downloader/TaskRowView.h"
#include "engine/TotalTaskManager.h"
#include "engine/access/TotalTaskManagerAccess.h"

namespace {

template <typename Control>
Control* FindInRow(UiLib::CControlUI* row, const wchar_t* name) {
    UiLib::CPaintManagerUI* manager = row->GetManager();
    // Searches under this row only, so rows whose controls share names never find each other's;
    // the cast gives null when the named control has another type.
    return manager == nullptr ? nullptr : dynamic_cast<Control*>(manager->FindSubControlByName(row, name));
}

}  // namespace

CDLTaskListItem::CDLTaskListItem(CDLTaskList* owner) : m_pOwner(owner) {}

void CDLTaskListItem::StartDownload(const stNewTaskInfo& info) {
    // These fields are set even when the engine is missing, so the row can still show the name and
    // size, while m_taskId stays 0.
    m_folder = info.folder;
    m_name = info.fileName;
    m_total = info.fileSize;
    TotalTaskManager* engine = GetTotalTaskManager();
    if (engine == nullptr) {
        return;
    }
    std::string address = info.address;
    std::string tag;
    std::string folder = m_folder;
    std::string name = m_name;
    // The returned id is what RefreshState, CancelTask and GetTaskId use to address this download.
    m_taskId = engine->AddDLtask(address, tag, folder, name, m_total, true, false);
}

void CDLTaskListItem::DoInit() {
    m_pProgressBar = FindInRow<UiLib::CProgressUI>(this, L"ProgressBar");
    m_pTxtFileName = FindInRow<UiLib::CLabelUI>(this, L"TxtFileName");
    m_pTxtProcess = FindInRow<UiLib::CLabelUI>(this, L"TxtProcess");
    m_pTxtFileSize = FindInRow<UiLib::CLabelUI>(this, L"TxtFileSize");
    m_pBtnOpt = FindInRow<UiLib::CButtonUI>(this, L"BtnOpt");
    // If the skin lacks any of the five controls, the row keeps the skin's texts and the button
    // gets no click handler.
    if (!m_pProgressBar || !m_pTxtFileName || !m_pTxtProcess || !m_pTxtFileSize || !m_pBtnOpt) {
        return;
    }
    m_pTxtFileSize->SetText(StringToWString(FormatTaskSize(m_total)));
    m_pTxtFileName->SetText(StringToWString(m_name));
    m_pProgressBar->SetValue(0);
    m_pTxtProcess->SetText(L"0%");
    m_pBtnOpt->OnNotify += UiLib::MakeDelegate(this, &CDLTaskListItem::OnBtnOptClick, L"click");
}

void CDLTaskListItem::RefreshState() {
    TotalTaskManager* engine = GetTotalTaskManager();
    // Without an engine, the row keeps whatever it last showed.
    if (engine == nullptr || m_pTxtProcess == nullptr) {
        return;
    }
    // The engine overwrites m_total, m_completed and m_previous on every poll, so after the first
    // poll the size shown comes from the engine, not from the request.
    engine->GetTaskSizeInfo(m_taskId, m_total, m_completed, m_previous);
    m_pTxtFileSize->SetText(StringToWString(FormatPolledSize(m_total)));
    std::string statusText;
    m_state = engine->GetTaskState(m_taskId, m_errCode, statusText);
    // Each field of the view is optional: an absent field leaves its control as the previous poll
    // set it, and nothing here shows a hidden button again.
    const stTaskRowView view = DescribeTaskRow(m_state, m_errCode, m_total, m_completed);
    if (view.processText) {
        m_pTxtProcess->SetTextColor(view.processColour);
        m_pTxtProcess->SetText(*view.processText);
    }
    if (view.progressValue) {
        m_pProgressBar->SetValue(*view.progressValue);
    }
    if (view.hideButton) {
        m_pBtnOpt->SetVisible(false);
    }
}

bool CDLTaskListItem::OnBtnOptClick(UiLib::TNotifyUI& /*msg*/) {
    // Only a button whose text is "取消" acts; any other text makes the click do nothing, though it
    // is still reported as handled.
    if (m_pBtnOpt->GetText() != L"取消") {
        return true;
    }
    if (TotalTaskManager* engine = GetTotalTaskManager()) {
        engine->CancelTask(m_taskId);
    }
    // m_pOwner is the list that made this row in CreateControl, so the row's own index in it is
    // what gets removed.
    m_pOwner->RemoveAt(m_pOwner->GetItemIndex(this));  // the row is deleted once this click is handled
    return true;
}

void CDLTaskList::AddTask(const stNewTaskInfo& info) {
    UI_THREAD_ONLY();
    TotalTaskManager* engine = GetTotalTaskManager();
    if (engine == nullptr) {
        return;
    }
    std::string address = info.address;
    std::string folder = info.folder;
    std::string name = info.fileName;
    // A repeated request is dropped before any row is built, so it adds no second row.
    if (engine->IsTaskExist(address, folder, name)) {
        return;
    }
    UiLib::CDialogBuilder builder;
    UiLib::CControlUI* built = builder.Create(L"TaskListItem.xml", this, GetManager());
    // A skin whose root is not a task row is deleted here, because it is never handed to Add.
    auto* row = dynamic_cast<CDLTaskListItem*>(built);
    if (row == nullptr) {
        delete built;
        return;
    }
    row->StartDownload(info);
    Add(row);
}

void CDLTaskList::RefreshAll() {
    for (int index = 0; index < GetCount(); ++index) {
        if (auto* row = dynamic_cast<CDLTaskListItem*>(GetItemAt(index))) {
            row->RefreshState();
        }
    }
}

UiLib::CControlUI* CDLTaskList::CreateControl(const std::wstring& className) {
    // Rows are made only for the exact class name "TaskListItem", compared case-sensitively; every
    // other class gets null.
    return className == L"TaskListItem" ? new CDLTaskListItem(this) : nullptr;
}
