#pragma once
// The owner of a modal window or of one of the desktop's dialogs (the file and folder choosers) while
// that runs: the owner takes no input meanwhile. Afterwards it is enabled again and, once the modal one
// has closed, activated on the desktop as well, as a closed dialog activates its owner. Left to the
// desktop, the keyboard went to the window under the pointer, and a popup opened next (a menu under its
// button) lost its focus, and closed, as soon as it appeared.
#include "uilib/core/Win32Defs.h"

namespace UiLib {

class CModalOwner {
public:
    // Disables the owner when it is a window that takes input now; an owner of 0 is left alone.
    explicit CModalOwner(HWND owner);
    // Enables the owner again without activating it, unless Restore did already.
    ~CModalOwner();
    CModalOwner(const CModalOwner&) = delete;
    CModalOwner& operator=(const CModalOwner&) = delete;

    // Enables the owner again (when this disabled it); with closed, the modal window or dialog is gone
    // and the owner, when it is shown, is activated on the desktop and gets the keyboard focus.
    void Restore(bool closed);

private:
    HWND m_hOwner;
    bool m_bDisabled;
};

}  // namespace UiLib
