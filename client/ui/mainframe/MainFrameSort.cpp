// Sorting the file view by the list header: the column sorted by, its direction and the header's arrow.
#include "client/ui/mainframe/MainFrame.h"
#include "client/ui/mainframe/MainFrameControls.h"
#include "client/ui/mainframe/SortHeaderImages.h"
#include "client/ui/view/IconViewUI.h"
#include "client/ui/view/SortFlags.h"

namespace {

// Returns the global direction flag of a column by reference. Any column other than name or size
// shares the time flag, matching the fallback in SortBy.
int& DirectionFlagOf(int column) {
    switch (column) {
        case kSortByName:
            return g_sortNameFlag;
        case kSortBySize:
            return g_sortSizeFlag;
        default:
            return g_sortTimeFlag;
    }
}

}  // namespace

void CMainFrame::SortBy(int column, bool clicked) {
    // Unknown columns fall back to time, so m_nSortColumn always holds one of the three columns.
    m_nSortColumn = column == kSortByName || column == kSortBySize ? column : kSortByTime;
    if (clicked) {
        int& flag = DirectionFlagOf(m_nSortColumn);
        // A click toggles the flag; any nonzero value counts as set, so 1 becomes 0, 2 becomes 0
        // and 0 becomes 1.
        flag = flag != 0 ? 0 : 1;
    }
    ShowSortHeaders();
    if (m_pFileView == nullptr) {
        return;
    }
    switch (m_nSortColumn) {
        case kSortByName:
            m_pFileView->SortByName();
            break;
        case kSortBySize:
            m_pFileView->SortBySize();
            break;
        default:
            m_pFileView->SortByUpdateTime();
            break;
    }
}

void CMainFrame::ShowSortHeaders() {
    const Controls& c = *m_controls;
    // Each header's image comes from its own column, the sorted column and that column's flag;
    // headers without a button are skipped.
    const auto sortedBy = static_cast<SortColumn>(m_nSortColumn);
    const bool flagSet = DirectionFlagOf(m_nSortColumn) != 0;
    const struct {
        UiLib::CButtonUI* button;
        SortColumn column;
    } headers[] = {{c.sortName, kSortByName}, {c.sortDate, kSortByTime}, {c.sortSize, kSortBySize}};
    for (const auto& header : headers) {
        if (header.button != nullptr) {
            header.button->SetNormalImage(SortHeaderImage(header.column, sortedBy, flagSet));
        }
    }
}

// Sorts again by the current column without toggling its direction.
void CMainFrame::ApplySortColumn() {
    SortBy(m_nSortColumn, false);
}
