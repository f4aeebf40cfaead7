/*
 * Keeps a show count for one overlay control. Show adds one and builds the overlay only on the
 * first call; Hide takes one away and detaches the overlay on the last.
 */
#include "client/ui/mainframe/WorkingOverlay.h"

#include "common/Trace.h"

void* CUIProceeWnd::GetInterface(const std::wstring& name) {
    return name == L"ProcessWnd" ? this : CContainerUI::GetInterface(name);
}

void CWorkingOverlay::Show(UiLib::CPaintManagerUI& manager, UiLib::IDialogBuilderCallback* callback) {
    UI_THREAD_ONLY();
    // The count rises even when no root container exists, so a later Hide still balances it.
    if (++m_count != 1) {
        OutputDebugFormat("[WARNING]CMainFrame::ShowProcessWnd has aready existed.");
        return;
    }
    auto* root = dynamic_cast<UiLib::CContainerUI*>(manager.GetRoot());
    UiLib::CDialogBuilder builder;
    m_pOverlay = root != nullptr ? builder.Create(L"NewProcessWnd.xml", callback, &manager) : nullptr;
    // An overlay the root refuses is deleted here, leaving IsShown false.
    if (m_pOverlay != nullptr && !root->Add(m_pOverlay)) {
        delete m_pOverlay;
        m_pOverlay = nullptr;
    }
}

bool CWorkingOverlay::Hide() {
    UI_THREAD_ONLY();
    if (m_count == 0) {
        return false;
    }
    if (--m_count != 0) {
        OutputDebugFormat("[WARNING]CMainFrame::ShowProcessWnd window is showed by other task.");
        return true;
    }
    if (m_pOverlay != nullptr) {
        if (auto* parent = dynamic_cast<UiLib::CContainerUI*>(m_pOverlay->GetParent())) {
            parent->Remove(m_pOverlay);
        }
        m_pOverlay = nullptr;
    }
    return true;
}
