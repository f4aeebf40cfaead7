/*
 * Keeps the agreement page hidden until the second completed navigation, asks the page host for
 * the dialog flags, and refuses the page an external object.
 */
#include "client/ui/phone/CustomWebEventHandler.h"

void CCustomWebEventHandler::NavigateComplete2(const std::wstring& /*url*/) {
    // The count keeps rising after the page is shown, and with a null browser it rises without
    // showing anything.
    if (++m_nCompleted >= 2 && m_pWeb != nullptr) {
        m_pWeb->SetVisible(true);
    }
}

bool CCustomWebEventHandler::GetHostInfo(UiLib::DOCHOSTUIINFO* info) {
    if (info == nullptr) {
        return false;
    }
    info->cbSize = kHostInfoSize;
    info->dwFlags |= kHostFlags;
    info->dwDoubleClick = 0;
    return true;
}

bool CCustomWebEventHandler::GetExternal(void** external) {
    if (external != nullptr) {
        *external = nullptr;
    }
    return false;
}
