#include "downloader/DLTaskList.h"

#include "common/StringUtil.h"
#include "common/TextConvert.h"
#include "downloader/SizeText.h"
#include "engine/TotalTaskManager.h"
#include "engine/access/TotalTaskManagerAccess.h"

namespace {

// Status colours of task rows, the same in every program of the product.
constexpr std::uint32_t kFailedColour = 0xFFEA393A;
constexpr std::uint32_t kWaitingColour = 0xFFFB9200;
constexpr std::uint32_t kCompletedColour = 0xFF55C43F;
constexpr std::uint32_t kProgressColour = 0xFF373737;

template <typename Control>
Control* FindInRow(UiLib::CControlUI* row, const wchar_t* name) {
    UiLib::CPaintManagerUI* manager = row->GetManager();
    return manager == nullptr ? nullptr : dynamic_cast<Control*>(manager->FindSubControlByName(row, name));
}

}  // namespace

CDLTaskListItem::CDLTaskListItem(CDLTaskList* owner) : m_pOwner(owner) {}

void CDLTaskListItem::StartDownload(const stNewTaskInfo& info) {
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
    m_taskId = engine->AddDLtask(address, tag, folder, name, m_total, true, false);
}

void CDLTaskListItem::DoInit() {
    m_pProgressBar = FindInRow<UiLib::CProgressUI>(this, L"ProgressBar");
    m_pTxtFileName = FindInRow<UiLib::CLabelUI>(this, L"TxtFileName");
    m_pTxtProcess = FindInRow<UiLib::CLabelUI>(this, L"TxtProcess");
    m_pTxtFileSize = FindInRow<UiLib::CLabelUI>(this, L"TxtFileSize");
    m_pBtnOpt = FindInRow<UiLib::CButtonUI>(this, L"BtnOpt");
    if (!m_pProgressBar || !m_pTxtFileName || !m_pTxtProcess || !m_pTxtFileSize || !m_pBtnOpt) {
        return;
    }
    m_pTxtFileSize->SetText(StringToWString(FormatTaskSize(m_total)));
    m_pTxtFileName->SetText(StringToWString(m_name));
    m_pProgressBar->SetValue(0);
    m_pTxtProcess->SetText(L"0%");
    m_pBtnOpt->OnNotify += UiLib::MakeDelegate(this, &CDLTaskListItem::OnBtnOptClick, L"click");
}

void CDLTaskListItem::ShowProcess(std::uint32_t colour, const std::wstring& text) {
    m_pTxtProcess->SetTextColor(colour);
    m_pTxtProcess->SetText(text);
}

void CDLTaskListItem::RefreshState() {
    TotalTaskManager* engine = GetTotalTaskManager();
    if (engine == nullptr || m_pTxtProcess == nullptr) {
        return;
    }
    engine->GetTaskSizeInfo(m_taskId, m_total, m_completed, m_previous);
    m_pTxtFileSize->SetText(StringToWString(FormatPolledSize(m_total)));
    std::string statusText;
    m_state = engine->GetTaskState(m_taskId, m_errCode, statusText);
    if (m_state == TDS_FAILED || m_completed > m_total) {
        ShowProcess(kFailedColour, m_errCode == ERRCODE_TOKEN_INVALID ? L"请求更新失败" : L"下载失败");
        m_pBtnOpt->SetVisible(false);
    } else if (m_state == TDS_WAITING) {
        ShowProcess(kWaitingColour, L"等待下载");
    } else if (m_state == TDS_PAUSED) {
        ShowProcess(kWaitingColour, L"暂停下载");
    } else if (m_state == TDS_COMPLETED) {
        // A finished download shows its state on an empty bar and can no longer be cancelled, whatever
        // its sizes say (a file without a known size included).
        ShowProcess(kCompletedColour, L"下载完成");
        m_pProgressBar->SetValue(0);
        m_pBtnOpt->SetVisible(false);
    } else {
        ShowProgress();
    }
}

void CDLTaskListItem::ShowProgress() {
    if (m_total != 0 && m_completed == m_total) {
        m_pProgressBar->SetValue(0);
        m_pBtnOpt->SetVisible(false);
        return;
    }
    float percent = 0.0f;
    if (m_total != 0) {
        percent = static_cast<float>(m_completed) * 100.0f / static_cast<float>(m_total);
    }
    m_pProgressBar->SetValue(static_cast<int>(percent));
    ShowProcess(kProgressColour, StringToWString(FormatString("%0.2f%%", static_cast<double>(percent))));
}

bool CDLTaskListItem::OnBtnOptClick(UiLib::TNotifyUI& /*msg*/) {
    if (m_pBtnOpt->GetText() != L"取消") {
        return true;
    }
    if (TotalTaskManager* engine = GetTotalTaskManager()) {
        engine->CancelTask(m_taskId);
    }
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
    if (engine->IsTaskExist(address, folder, name)) {
        return;
    }
    UiLib::CDialogBuilder builder;
    UiLib::CControlUI* built = builder.Create(L"TaskListItem.xml", this, GetManager());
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
    return className == L"TaskListItem" ? new CDLTaskListItem(this) : nullptr;
}
