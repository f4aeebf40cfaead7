#pragma once
// Reaching the named controls of a window's skin, any of which a skin may lack: a control is found by
// name and checked for its type (null when missing or of another class), and shown, hidden, enabled or
// disabled only when it is there.
#include <string>

#include "uilib/manager/PaintManager.h"

template <typename Control>
Control* FindControlAs(const UiLib::CPaintManagerUI& manager, const std::wstring& name) {
    return dynamic_cast<Control*>(manager.FindControl(name));
}

inline void SetVisibleIfAny(UiLib::CControlUI* control, bool visible) {
    if (control != nullptr) {
        control->SetVisible(visible);
    }
}

inline void SetEnabledIfAny(UiLib::CControlUI* control, bool enabled) {
    if (control != nullptr) {
        control->SetEnabled(enabled);
    }
}
