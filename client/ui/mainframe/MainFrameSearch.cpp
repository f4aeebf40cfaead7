// Searching the cloud for the text of the search box (its button and Enter in the box).
#include "Modules/Records/OperationRecords.h"
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/mainframe/MainFrameControls.h"
#include "common/TextConvert.h"

void CMainFrame::OnSearch() {
    if (m_controls->search == nullptr) {
        return;
    }
    const std::wstring text = m_controls->search->GetText();
    if (text.empty()) {
        return;
    }
    m_sSearchKeyword = text;
    CUIOperation search(this, true, UIOP_SEARCH);
    search.RequestAs<stSearchResReq>()->name = WStringToAnsi(text);
    PostOperation(std::move(search));
}

bool CMainFrame::OnSearchReturn(UiLib::TNotifyUI&) {
    OnSearch();
    return true;
}
