#include "uilib/core/ModalOwner.h"

#include "uilib/core/WindowFunctions.h"
#include "uilib/core/WindowWnd.h"

namespace UiLib {

CModalOwner::CModalOwner(HWND owner) : m_hOwner(owner), m_bDisabled(false) {
    CWindowWnd* window = FindWindowObject(owner);
    if (window != nullptr && window->IsEnabled()) {
        window->EnableWindow(false);
        m_bDisabled = true;
    }
}

CModalOwner::~CModalOwner() {
    Restore(false);
}

void CModalOwner::Restore(bool closed) {
    if (!m_bDisabled) {
        return;
    }
    m_bDisabled = false;
    // The owner may have gone while the modal loop ran: only its handle is trusted here.
    CWindowWnd* window = FindWindowObject(m_hOwner);
    if (window == nullptr) {
        return;
    }
    window->EnableWindow(true);
    if (closed && window->IsVisible()) {
        window->ShowWindow(true, true);
        SetFocus(m_hOwner);
    }
}

}  // namespace UiLib
