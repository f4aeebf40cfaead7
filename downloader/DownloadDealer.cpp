#include "downloader/DownloadDealer.h"

#include "common/TextConvert.h"
#include "common/Trace.h"
#include "downloader/DLTasksWnd.h"
#include "downloader/DownloadRequest.h"
#include "uilib/core/WindowFunctions.h"

namespace {

// A decoded request as a trace may show it: an address's query (where download addresses carry their
// tokens) is left out up to the next blank, and bytes that are no printable ASCII show as "?".
std::string ForTrace(const std::string& decoded) {
    std::string text;
    bool inQuery = false;
    for (char c : decoded) {
        if (c == ' ') {
            inQuery = false;
        } else if (c == '?' && !inQuery) {
            inQuery = true;
            text += "?<hidden>";
            continue;
        }
        if (!inQuery) {
            text += (c >= 0x20 && c < 0x7F) ? c : '?';
        }
    }
    return text;
}

}  // namespace

HWND CDonwloadDealer::GetTaskWindow() const {
    return ExistingTaskWindow() != nullptr ? m_hTaskWnd : 0;
}

CDLTasksWnd* CDonwloadDealer::ExistingTaskWindow() const {
    return dynamic_cast<CDLTasksWnd*>(UiLib::FindWindowObject(m_hTaskWnd));
}

void CDonwloadDealer::DealTask(std::wstring text) {
    UI_THREAD_ONLY();
    if (text.empty()) {
        return;
    }
    if (!m_bReady) {
        if (m_waiting.size() >= kMaxWaitingRequests) {
            OutputDebugFormat("CDonwloadDealer is busy,try later.");
            return;
        }
        m_waiting.push_back(std::move(text));
        return;
    }
    m_bReady = false;
    HandleRequest(text);
    while (!m_waiting.empty()) {
        std::wstring next = std::move(m_waiting.front());
        m_waiting.pop_front();
        HandleRequest(next);
    }
    m_bReady = true;
}

void CDonwloadDealer::HandleRequest(const std::wstring& text) {
    const std::string decoded = Base64Decode(WStringToAnsi(text));
    stDownloadRequest request;
    if (!SplitRequestText(decoded, request)) {
        OutputDebugFormat("CDonwloadDealer::DealTask found invalid param[%s].", ForTrace(decoded).c_str());
        return;
    }
    CDLTasksWnd* window = ExistingTaskWindow();
    if (window == nullptr && m_hTaskWnd != 0) {
        return;  // the user closed the task window: the program is ending
    }
    if (window == nullptr) {
        window = CDLTasksWnd::CreateAndShow();
        if (window == nullptr) {
            return;
        }
        m_hTaskWnd = window->GetHWND();
    } else if (window->IsMinimized()) {
        window->Restore(false);
    }
    RunNewTaskDialog(window, request.address, request.folder, request.fileName);
}
